/*
 * Builds the printed forms of a goods move and a stock check and shows them in a preview. Both
 * share billLayout(), which places everything from lists of fields and weighted columns. A report
 * function reads the lines and the header from the database, turns them into a table model and
 * named parameters, and has ReportPrinting prepare a renderer. The print functions run it through
 * preview(), which deals with database errors before a dialog opens.
 */
#include "client/stockmoves/stockmoveprints.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/goodsmoves.h"
#include "client/data/documents/stockchecks.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/engine/reportrequests.h"
#include "client/reports/preview/reportpreview.h"
#include "client/shell/helpers/shellmessages.h"

#include <QStandardItemModel>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace StockMovePrints {

namespace {

// One column of the printed table. The weight is a share of the page width relative to the other
// columns, not a measure. Giving a sum or a number of decimals also makes the column
// right-aligned; -1 leaves the decimals unset.
struct PrintColumn
{
    QString field;
    QString caption;
    double weight;
    Aggregate summary = Aggregate::None;
    int decimals = -1;
};

ReportItem label(const QString &text, double x, double y, double width, double size = 9, bool bold = false,
                 TextAlign align = TextAlign::Left)
{
    ReportItem item;
    item.kind = ItemKind::Label;
    item.text = text;
    item.x = x;
    item.y = y;
    item.width = width;
    // The height follows the font size: the 16-point title gets 10, ordinary 9-point text gets 6.
    item.height = size > 12 ? 10 : 6;
    item.fontSize = size;
    item.bold = bold;
    item.align = align;
    return item;
}

ReportItem field(const QString &name, double x, double y, double width, TextAlign align = TextAlign::Left)
{
    // Starts from an empty label to take over its position, height and font, then turns it into a
    // field.
    ReportItem item = label({}, x, y, width);
    item.kind = ItemKind::Field;
    item.field = name;
    item.align = align;
    return item;
}

// A bill form: company and title, two header fields to a row, a table of the lines with
// sums, and the people below.
ReportLayout billLayout(const QString &title, const QList<QPair<QString, QString>> &headerFields,
                        const QList<PrintColumn> &columns, const QList<QPair<QString, QString>> &footerFields)
{
    ReportLayout layout;
    layout.title = title;
    const double width = layout.bodyWidth();
    ReportBand head{BandKind::Title, 0, {}, {}};
    ReportItem company = field(u"CorpName"_s, 0, 0, width, TextAlign::Center);
    company.fontSize = 12;
    // label() gave 6, which is meant for 9-point text; 8 fits the larger font and ends where the
    // title begins.
    company.height = 8;
    head.items << company << label(title, 0, 8, width, 16, true, TextAlign::Center);
    // The title starts at 8 and is 10 high, so the first field row begins 2 below it.
    double y = 20;
    for (int i = 0; i < headerFields.size(); ++i) {
        const double x = (i % 2) * width / 2;
        head.items << label(headerFields.at(i).first, x, y, 24) << field(headerFields.at(i).second, x + 24, y, width / 2 - 26);
        // Moves down after the right-hand field, or after the last one if it stands alone on the
        // left. Five fields start at 20, 27 and 34 and leave y at 41, which makes the band 43
        // high.
        if (i % 2 == 1 || i + 1 == headerFields.size())
            y += 7;
    }
    head.height = y + 2;

    double totalWeight = 0;
    for (const PrintColumn &c : columns)
        totalWeight += c.weight;
    ReportBand captions{BandKind::ColumnHeader, 7, {}, {}};
    ReportBand detail{BandKind::Detail, 6.5, {}, {}};
    ReportBand summary{BandKind::Summary, 22, {}, {}};
    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const PrintColumn &c = columns.at(i);
        // The weights need no fixed total. In the goods move they add up to 8.9, so the name
        // column with 2.2 takes about a quarter of the width. Without columns the loop does not
        // run and nothing is divided by zero.
        const double w = width * c.weight / totalWeight;
        const bool number = c.summary != Aggregate::None || c.decimals >= 0;
        ReportItem caption = label(c.caption, x, 0, w, 9, true, TextAlign::Center);
        caption.border = true;
        caption.height = 7;
        captions.items << caption;
        ReportItem cell = field(c.field, x, 0, w, number ? TextAlign::Right : TextAlign::Left);
        cell.border = true;
        // Equal to the height of the detail band, so the borders of one row meet those of the
        // next.
        cell.height = 6.5;
        cell.decimals = c.decimals;
        detail.items << cell;
        // The caption fills the first column of the summary, so that column should not have a sum
        // of its own: both would be drawn in the same place.
        if (i == 0)
            summary.items << label(u"合计:"_s, x, 0, w, 9, true);
        if (c.summary != Aggregate::None) {
            ReportItem total = field(c.field, x, 0, w, TextAlign::Right);
            total.aggregate = c.summary;
            total.decimals = c.decimals;
            summary.items << total;
        }
        x += w;
    }
    for (int i = 0; i < footerFields.size(); ++i) {
        // Two entries fill the width. A third would start at the right edge, since there is no
        // second row here.
        const double fx = i * width / 2;
        summary.items << label(footerFields.at(i).first, fx, 10, 20) << field(footerFields.at(i).second, fx + 20, 10, width / 2 - 22);
    }
    layout.bands << head << captions << detail << summary;
    layout.sortBands();
    return layout;
}

// Table columns follow the order of the field list, whatever the order in the maps. Names are
// matched without regard to case, and a field missing from a line leaves its cell empty. The model
// belongs to the given parent.
QStandardItemModel *modelOf(const QList<QVariantMap> &lines, const QStringList &fields, QObject *parent)
{
    auto *model = new QStandardItemModel(int(lines.size()), int(fields.size()), parent);
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            for (auto it = lines.at(r).cbegin(); it != lines.at(r).cend(); ++it)
                if (it.key().compare(fields.at(c), Qt::CaseInsensitive) == 0) {
                    model->setData(model->index(r, c), it.value());
                    break;
                }
    return model;
}

// Header values become print parameters by their field names.
QVariantMap parametersOf(const QVariantMap &header)
{
    QVariantMap parameters;
    for (auto it = header.cbegin(); it != header.cend(); ++it) {
        QVariant value = it.value();
        // Dates become text here so that they print the same on every machine; a time of day is
        // cut off. Other values pass unchanged.
        if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate)
            value = value.toDate().toString(u"yyyy-MM-dd"_s);
        parameters.insert(it.key(), value);
    }
    return parameters;
}

// Serves both as the column order of the model and as the field names of the request, so the two
// cannot drift apart. It holds more than the built-in form prints, such as GoodCode and
// TotalPrice, which keeps them available to a stored layout.
const QStringList MoveFields{u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsTypeName"_s, u"GoodsUnitName"_s,
                             u"Amount"_s, u"MoveAmount"_s, u"Price"_s, u"TotalPrice"_s, u"Remark"_s, u"RecordID"_s,
                             u"ProduceDate"_s, u"PeriodOfValidity"_s};
const QStringList CheckFields{u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsTypeName"_s, u"GoodsUnitName"_s,
                              u"Amount"_s, u"CheckAmount"_s, u"Price"_s, u"Balance"_s, u"Remark"_s, u"ProduceDate"_s};

} // namespace

ReportLayout goodsMoveLayout()
{
    return billLayout(u"调拨单"_s,
                      {{u"调拨单号:"_s, u"MoveCode"_s}, {u"原始单号:"_s, u"PaperCode"_s}, {u"调拨日期:"_s, u"MoveDate"_s},
                       {u"源仓库:"_s, u"SourceStorageName"_s}, {u"目标仓库:"_s, u"DestStorageName"_s}},
                      {{u"GoodsName"_s, u"商品名称"_s, 2.2}, {u"Spec"_s, u"商品规格"_s, 1.4}, {u"GoodsUnitName"_s, u"单位"_s, 0.7},
                       {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum}, {u"MoveAmount"_s, u"调拨数量"_s, 1, Aggregate::Sum},
                       {u"Price"_s, u"单价"_s, 1, Aggregate::None, 2}, {u"Remark"_s, u"备注"_s, 1.6}},
                      {{u"经办人:"_s, u"Manager"_s}, {u"制单人:"_s, u"UserName"_s}});
}

// Price and balance have 2 decimals, but only the balance is summed: adding up unit prices would
// mean nothing.
ReportLayout stockCheckLayout()
{
    return billLayout(u"盘点单"_s,
                      {{u"盘点单号:"_s, u"CheckCode"_s}, {u"原始单号:"_s, u"PaperCode"_s}, {u"盘点标题:"_s, u"Title"_s},
                       {u"盘点仓库:"_s, u"StorageName"_s}, {u"盘点日期:"_s, u"CheckDate"_s}},
                      {{u"GoodsName"_s, u"商品名称"_s, 2}, {u"Spec"_s, u"商品规格"_s, 1.2}, {u"GoodsUnitName"_s, u"单位"_s, 0.6},
                       {u"Amount"_s, u"数量"_s, 0.9, Aggregate::Sum}, {u"CheckAmount"_s, u"盘点数量"_s, 0.9, Aggregate::Sum},
                       {u"Price"_s, u"单价"_s, 0.9, Aggregate::None, 2}, {u"Remark"_s, u"备注"_s, 1.2},
                       {u"Balance"_s, u"盘点盈亏"_s, 1, Aggregate::Sum, 2}},
                      {{u"经办人:"_s, u"Manager"_s}, {u"制单人:"_s, u"UserName"_s}});
}

std::shared_ptr<ReportRenderer> goodsMoveReport(const QSqlDatabase &db, int moveId, QString *unreadable)
{
    int rowsPerPage = 0;
    // Asked for first because padding needs the number of rows on a page, and that depends on the
    // layout that will be used. The returned layout itself is not kept; prepare() is given the
    // same type and built-in form below.
    ReportPrinting::layoutForPrint(db, 4, -1, goodsMoveLayout(), &rowsPerPage);
    const QList<QVariantMap> lines = GoodsMoves::padLines(GoodsMoves::printLines(db, moveId), rowsPerPage);
    // Has no rows of its own. It is the parent of the model made below, which is therefore freed
    // when the function returns or throws.
    QStandardItemModel owner;
    PrintRequest request;
    request.typeId = 4;
    request.twoTypeId = -1;   // the default of any sub-kind
    request.kindName = u"调拨单"_s;
    request.builtIn = goodsMoveLayout();
    request.model = modelOf(lines, MoveFields, &owner);
    request.fieldNames = MoveFields;
    request.parameters = parametersOf(GoodsMoves::printHeader(db, moveId));
    return ReportPrinting::prepare(db, request, unreadable);
}

std::shared_ptr<ReportRenderer> stockCheckReport(const QSqlDatabase &db, int checkId)
{
    QStandardItemModel owner;
    PrintRequest request;
    request.kindName = u"盘点单"_s;
    request.builtIn = stockCheckLayout();   // kind 0: checks have no stored layouts
    // The lines are printed as they come, without the padding to full pages that a goods move
    // gets.
    request.model = modelOf(StockChecks::printLines(db, checkId), CheckFields, &owner);
    request.fieldNames = CheckFields;
    request.parameters = parametersOf(StockChecks::printHeader(db, checkId));
    return ReportPrinting::prepare(db, request);
}

namespace {
void preview(QWidget *parent, const std::function<std::shared_ptr<ReportRenderer>(QString *)> &report)
{
    std::shared_ptr<ReportRenderer> renderer;
    QString unreadable;
    try {
        // All database reading happens inside this call, so a failure shows its message and no
        // preview opens.
        renderer = report(&unreadable);
    } catch (const DbError &error) {
        ShellMessages::dbError(parent, error);
        return;
    }
    // Tests for null, not for empty: the string stays null unless the report function sets it. The
    // warning does not stop the preview, which still opens afterwards.
    if (!unreadable.isNull())
        ShellMessages::warn(parent, ReportPrinting::unreadableLayoutMessage(unreadable, true));
    ReportPreview dialog(renderer, parent);
    dialog.exec();
}
} // namespace

void printGoodsMove(QWidget *parent, int moveId)
{
    preview(parent, [moveId](QString *unreadable) { return goodsMoveReport(Database::connection(), moveId, unreadable); });
}

void printStockCheck(QWidget *parent, int checkId)
{
    // The pointer for an unreadable layout is ignored, so the warning in preview() cannot appear
    // for a stock check.
    preview(parent, [checkId](QString *) { return stockCheckReport(Database::connection(), checkId); });
}

}
