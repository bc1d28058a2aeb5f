/*
 * Turns one shipment bill into a modal print preview, either as the stock-out bill or as its
 * delivery note. PrintShipmentBill is the entry: it has prepare read the bill, choose a layout and
 * fill the report data, then hands the finished renderer to the preview. The deliveryNote flag
 * goes along the whole path, so the query, the columns and the window title agree. prepare lets
 * DbError through and reports a bad template by an out parameter; the message boxes for both are
 * shown in PrintShipmentBill.
 */
#include "client/shipment/shipmentbillprint.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/shipmentbills.h"
#include "client/reports/engine/reportdata.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/preview/reportpreview.h"

#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace ShipmentBillPrint {

// The two column sets differ where the papers do: the delivery note has delivery price, delivery
// total and other charges, the stock-out bill has storage, price and total. Quantities, totals and
// charges are summed, unit prices are not, since their sum means nothing. A column names a line
// field and a header pair names a parameter, both filled in by prepare, so a renamed field must
// change in both places.
ReportLayout builtInLayout(const QString &title, const QString &partyLabel, bool deliveryNote)
{
    const QList<TabularColumn> columns = deliveryNote
        ? QList<TabularColumn>{{u"GoodsName"_s, u"商品名称"_s, 2.2, Aggregate::None},
                               {u"Spec"_s, u"商品规格"_s, 1.4, Aggregate::None},
                               {u"GoodsUnitName"_s, u"单位"_s, 0.7, Aggregate::None},
                               {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum},
                               {u"DeliverPrice"_s, u"送货价格"_s, 1, Aggregate::None},
                               {u"DeliverTotalPrice"_s, u"金额"_s, 1.2, Aggregate::Sum},
                               {u"OtherCharge"_s, u"其他费用"_s, 1, Aggregate::Sum},
                               {u"Remark"_s, u"备注"_s, 1.3, Aggregate::None}}
        : QList<TabularColumn>{{u"GoodsName"_s, u"商品名称"_s, 2.2, Aggregate::None},
                               {u"Spec"_s, u"商品规格"_s, 1.4, Aggregate::None},
                               {u"GoodsUnitName"_s, u"单位"_s, 0.7, Aggregate::None},
                               {u"StorageName"_s, u"出货仓库"_s, 1.1, Aggregate::None},
                               {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum},
                               {u"Price"_s, u"单价"_s, 1, Aggregate::None},
                               {u"TotalPrice"_s, u"金额"_s, 1.2, Aggregate::Sum},
                               {u"Remark"_s, u"备注"_s, 1.3, Aggregate::None}};
    return billPrintLayout(title, columns,
                           {{u"出库单号:"_s, u"ShipmentBillCode"_s},
                            {u"原始单号:"_s, u"PaperCode"_s},
                            {u"出货日期:"_s, u"ShipmentDate"_s},
                            {partyLabel, u"CustomerName"_s},
                            {u"联系电话:"_s, u"ContactPhone"_s},
                            deliveryNote ? BillPrintPair{u"送货地址:"_s, u"DeliverAddress"_s}
                                         : BillPrintPair{u"应收:"_s, u"ShouldReceive"_s}},
                           {{u"经办人:"_s, u"Manager"_s}, {u"制单人:"_s, u"UserName"_s}, {u"收货人:"_s, u"Receiver"_s}});
}

std::shared_ptr<ReportRenderer> prepare(const QSqlDatabase &db, int billId, bool deliveryNote, QString *unreadable)
{
    const ShipmentBills::BillPrint print = ShipmentBills::readBillPrint(db, billId, deliveryNote);
    // The built-in layout is set first, so a bill with no stored template, or with one that does
    // not parse, still prints.
    ReportLayout layout = builtInLayout(print.title, print.partyLabel, deliveryNote);
    if (print.storedLayout) {
        // Only a stored template that fails to parse is reported; having none is normal and leaves
        // the out parameter untouched.
        if (auto stored = ReportLayout::fromJson(*print.storedLayout))
            layout = *stored;
        else if (unreadable)
            *unreadable = deliveryNote ? u"送货单"_s : u"出库单"_s;
    }
    // Rows carry values without names, so the values of each line must stand in the order of
    // lineFields.
    ReportData data;
    data.setFieldNames(print.lineFields);
    for (const QList<QVariant> &line : print.lines)
        data.appendRow(line);
    for (auto it = print.header.cbegin(); it != print.header.cend(); ++it)
        data.setParameter(it.key(), it.value());
    // The short name held for the current user comes first; CompanyInfo is queried only when that
    // is empty.
    QString company = currentUser().CompanyShortName;
    if (company.isEmpty())
        company = QueryScalarText(db, u"Select ShortName From CompanyInfo"_s);
    data.setParameter(u"CorpName"_s, company);
    return std::make_shared<ReportRenderer>(layout, data, print.printRowCount);
}

}

void PrintShipmentBill(QWidget *parent, int billId, bool deliveryNote)
{
    try {
        QString unreadable;
        auto renderer = ShipmentBillPrint::prepare(Database::connection(), billId, deliveryNote, &unreadable);
        // The string starts out null and prepare assigns it only for an unreadable template, so
        // null means nothing to warn about. The preview still opens after the warning, with the
        // built-in layout.
        if (!unreadable.isNull())
            QMessageBox::warning(parent, u"提示"_s, ReportPrinting::unreadableLayoutMessage(unreadable, true));
        ReportPreview preview(renderer, parent);
        preview.setWindowTitle(deliveryNote ? u"送货单打印"_s : u"出库单打印"_s);
        preview.exec();
    } catch (const DbError &error) {
        // A DbError thrown in prepare lands here before a preview exists, so the user sees the
        // message alone.
        QMessageBox::critical(parent, u"错误"_s, error.message());
    }
}
