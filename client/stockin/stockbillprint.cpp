/*
 * Prints one stock-in bill through a preview window. PrintStockBill has prepare read the bill,
 * choose a layout and fill the report data, and then hands the finished renderer to the preview.
 * The lines become rows of the report and the header fields become its parameters, so a layout
 * refers to both by field name. A database error at any step ends in one message.
 */
#include "client/stockin/stockbillprint.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/rowvalues.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/stockinlist.h"
#include "client/reports/engine/reportdata.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/preview/reportpreview.h"
#include "client/shell/helpers/dataaction.h"

#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace StockBillPrint {

// The form used when the bill comes without a usable layout of its own. Only the party's label
// depends on the type; its value is read from CustomerName in each case. Field names here must
// match those readBillPrint delivers.
ReportLayout builtInLayout(int stockTypeId, const QString &typeName)
{
    return billPrintLayout(typeName,
                           {{u"GoodsName"_s, u"商品名称"_s, 2.2, Aggregate::None},
                            {u"Spec"_s, u"商品规格"_s, 1.4, Aggregate::None},
                            {u"GoodsUnitName"_s, u"单位"_s, 0.7, Aggregate::None},
                            {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum},
                            {u"Price"_s, u"单价"_s, 1, Aggregate::None},
                            {u"TotalPrice"_s, u"金额"_s, 1.2, Aggregate::Sum},
                            {u"Remark"_s, u"备注"_s, 1.5, Aggregate::None}},
                           {{u"入库单号:"_s, u"StockBillCode"_s},
                            {u"原始单号:"_s, u"PaperCode"_s},
                            {u"收货日期:"_s, u"StockDate"_s},
                            {StockInList::partyLabel(stockTypeId) + u':', u"CustomerName"_s, 2, u"PartyLabel"_s},
                            {u"收货仓库:"_s, u"StorageName"_s}},
                           {{u"经办人:"_s, u"Manager"_s}, {u"制单人:"_s, u"UserName"_s}});
}

std::shared_ptr<ReportRenderer> prepare(const QSqlDatabase &db, int billId, QString *unreadable)
{
    const StockInList::BillPrint print = StockInList::readBillPrint(db, billId);
    const int typeId = fieldOf(print.header, u"StockTypeID"_s).toInt();
    ReportLayout layout = builtInLayout(typeId, fieldOf(print.header, u"StockTypeName"_s).toString());
    if (print.storedLayout) {
        // A stored layout replaces the built-in one only if it can be parsed. Otherwise the
        // built-in form stays, and the caller learns of it through unreadable, which may be null
        // when nobody asks.
        if (auto stored = ReportLayout::fromJson(*print.storedLayout))
            layout = *stored;
        else if (unreadable)
            *unreadable = u"入库单"_s;
    }
    ReportData data;
    // Names and row values belong together by position, so both must come from the same read.
    data.setFieldNames(print.lineFields);
    for (const QList<QVariant> &line : print.lines)
        data.appendRow(line);
    for (auto it = print.header.cbegin(); it != print.header.cend(); ++it)
        data.setParameter(it.key(), it.value());
    // The user's company name comes first; the database is asked only when that is empty.
    QString company = currentUser().CompanyShortName;
    if (company.isEmpty())
        company = QueryScalarText(db, u"Select ShortName From CompanyInfo"_s);
    data.setParameter(u"CorpName"_s, company);
    // The padded rows fill exactly one form; more lines than the form holds go on.
    return std::make_shared<ReportRenderer>(layout, data, print.printRowCount);
}

}

void PrintStockBill(QWidget *parent, int billId)
{
    try {
        QString unreadable;
        auto renderer = StockBillPrint::prepare(Database::connection(), billId, &unreadable);
        // prepare writes to this string only when a stored layout could not be read, so a null one
        // means no warning. After the warning the preview still opens, with the built-in form.
        if (!unreadable.isNull())
            QMessageBox::warning(parent, u"提示"_s, ReportPrinting::unreadableLayoutMessage(unreadable, true));
        ReportPreview preview(renderer, parent);
        preview.setWindowTitle(u"入库单打印"_s);
        preview.exec();
    } catch (const DbError &error) {
        QMessageBox::critical(parent, u"错误"_s, error.message());
    }
}
