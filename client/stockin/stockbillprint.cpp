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

namespace {

ReportItem label(const QString &text, double x, double y, double width, const QString &name = {})
{
    ReportItem item;
    item.name = name;
    item.text = text;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = 6;
    return item;
}

ReportItem field(const QString &name, double x, double y, double width)
{
    ReportItem item;
    item.kind = ItemKind::Field;
    item.field = name;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = 6;
    return item;
}

} // namespace

ReportLayout builtInLayout(int stockTypeId, const QString &typeName)
{
    ReportLayout layout = tabularLayout(typeName,
                                        {{u"GoodsName"_s, u"商品名称"_s, 2.2, Aggregate::None},
                                         {u"Spec"_s, u"商品规格"_s, 1.4, Aggregate::None},
                                         {u"GoodsUnitName"_s, u"单位"_s, 0.7, Aggregate::None},
                                         {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum},
                                         {u"Price"_s, u"单价"_s, 1, Aggregate::None},
                                         {u"TotalPrice"_s, u"金额"_s, 1.2, Aggregate::Sum},
                                         {u"Remark"_s, u"备注"_s, 1.5, Aggregate::None}});
    const double width = layout.bodyWidth();
    ReportBand *title = layout.band(BandKind::Title);
    title->height = 38;
    // Company name above the title, then the header of the bill in two rows.
    ReportItem company;
    company.kind = ItemKind::System;
    company.system = SystemField::CompanyName;
    company.width = width;
    company.height = 7;
    company.fontSize = 12;
    company.align = TextAlign::Center;
    QList<ReportItem> items{company};
    for (ReportItem item : std::as_const(title->items))
        if (item.name == u"Title"_s) {
            item.y = 8;
            items << item;
        }
    const double col = width / 3;
    items << label(u"入库单号:"_s, 0, 20, 18) << field(u"StockBillCode"_s, 18, 20, col - 18)
          << label(u"原始单号:"_s, col, 20, 18) << field(u"PaperCode"_s, col + 18, 20, col - 18)
          << label(u"收货日期:"_s, 2 * col, 20, 18) << field(u"StockDate"_s, 2 * col + 18, 20, col - 18)
          << label(StockInList::partyLabel(stockTypeId) + u':', 0, 28, 18, u"PartyLabel"_s)
          << field(u"CustomerName"_s, 18, 28, 2 * col - 18) << label(u"收货仓库:"_s, 2 * col, 28, 18)
          << field(u"StorageName"_s, 2 * col + 18, 28, col - 18);
    title->items = items;

    ReportBand *summary = layout.band(BandKind::Summary);
    if (summary) {
        summary->height = 15;
        for (ReportItem &item : summary->items)
            if (item.kind == ItemKind::Label)
                item.text = u"合计:"_s;
        summary->items << label(u"经办人:"_s, 0, 8.5, 15) << field(u"Manager"_s, 15, 8.5, col - 15)
                       << label(u"制单人:"_s, col, 8.5, 15) << field(u"UserName"_s, col + 15, 8.5, col - 15);
    }
    return layout;
}

std::shared_ptr<ReportRenderer> prepare(const QSqlDatabase &db, int billId, QString *unreadable)
{
    const StockInList::BillPrint print = StockInList::readBillPrint(db, billId);
    const int typeId = fieldOf(print.header, u"StockTypeID"_s).toInt();
    ReportLayout layout = builtInLayout(typeId, fieldOf(print.header, u"StockTypeName"_s).toString());
    if (print.storedLayout) {
        if (auto stored = ReportLayout::fromJson(*print.storedLayout))
            layout = *stored;
        else if (unreadable)
            *unreadable = u"入库单"_s;
    }
    ReportData data;
    data.setFieldNames(print.lineFields);
    for (const QList<QVariant> &line : print.lines)
        data.appendRow(line);
    for (auto it = print.header.cbegin(); it != print.header.cend(); ++it)
        data.setParameter(it.key(), it.value());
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
        if (!unreadable.isNull())
            QMessageBox::warning(parent, u"提示"_s, ReportPrinting::unreadableLayoutMessage(unreadable, true));
        ReportPreview preview(renderer, parent);
        preview.setWindowTitle(u"入库单打印"_s);
        preview.exec();
    } catch (const DbError &error) {
        QMessageBox::critical(parent, u"错误"_s, error.message());
    }
}
