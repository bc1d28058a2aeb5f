/*
 * Converts banded report layouts to and from JSON, checks them for printing, and builds ready-made
 * ones for lists and bills. toJson writes what the layout holds without checking it, while
 * fromJson gives up at the first bad value and sorts the bands before returning. One set of key
 * lists serves both directions, so their order ties the stored text to the enums. billPrintLayout
 * starts from the result of tabularLayout and rearranges its title and summary bands, so a change
 * to those bands or to the item names there carries over to bills.
 */
#include "client/data/reporting/reportlayout.h"

#include "client/data/format/fieldformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The position of a key is the integer value of its enumerator, here and in the lists below:
// "detail" is at index 4 because BandKind::Detail is 4. Adding or moving an enumerator needs the
// same change here, and renaming a key makes layouts already stored under it unreadable.
const QStringList BandKeys = {u"title"_s, u"pageHeader"_s, u"columnHeader"_s, u"groupHeader"_s,
                              u"detail"_s, u"groupFooter"_s, u"summary"_s, u"pageFooter"_s};
const QStringList ItemKeys = {u"label"_s, u"field"_s, u"system"_s, u"line"_s, u"box"_s};
const QStringList SystemKeys = {u"page"_s, u"pageCount"_s, u"pageOfPages"_s, u"date"_s, u"dateTime"_s, u"company"_s};
const QStringList AggregateKeys = {u"none"_s, u"sum"_s, u"count"_s};
const QStringList AlignKeys = {u"left"_s, u"center"_s, u"right"_s};
constexpr int FormatVersion = 1;
const auto FormatName = u"pelda-report"_s;

// An index outside the list gives an empty string, as QStringList::value does not fail on it.
template <typename E>
QString key(const QStringList &keys, E value) { return keys.value(int(value)); }

// Has three outcomes: an absent key gives the fallback, a known key its enumerator, and anything
// else nothing. A value that is not a string reads as "" and so counts as unknown.
template <typename E>
std::optional<E> fromKey(const QStringList &keys, const QJsonValue &value, E fallback)
{
    if (value.isUndefined())
        return fallback;
    const int i = keys.indexOf(value.toString());
    if (i < 0)
        return std::nullopt;
    return E(i);
}

// Writes only what matters to the item's kind and leaves out several values that equal the
// defaults, which itemFromJson then restores. Attributes foreign to the kind are dropped: text set
// on a line item does not survive a save and reload.
QJsonObject itemToJson(const ReportItem &item)
{
    QJsonObject o;
    o[u"kind"_s] = key(ItemKeys, item.kind);
    if (!item.name.isEmpty())
        o[u"name"_s] = item.name;
    o[u"x"_s] = item.x;
    o[u"y"_s] = item.y;
    o[u"w"_s] = item.width;
    o[u"h"_s] = item.height;
    switch (item.kind) {
    case ItemKind::Label:
        o[u"text"_s] = item.text;
        if (item.tag)
            o[u"tag"_s] = item.tag;
        break;
    case ItemKind::Field:
        o[u"field"_s] = item.field;
        if (item.aggregate != Aggregate::None)
            o[u"aggregate"_s] = key(AggregateKeys, item.aggregate);
        // Zero decimals is a real setting and is written; only a negative value, meaning "by the
        // field's class", is left out and read back as -1.
        if (item.decimals >= 0)
            o[u"decimals"_s] = item.decimals;
        break;
    case ItemKind::System:
        o[u"system"_s] = key(SystemKeys, item.system);
        break;
    case ItemKind::Line:
    case ItemKind::Box:
        // Lines and boxes return here, so they carry no font, border or alignment keys.
        o[u"lineWidth"_s] = item.lineWidth;
        return o;
    }
    if (!item.fontFamily.isEmpty())
        o[u"font"_s] = item.fontFamily;
    o[u"size"_s] = item.fontSize;
    if (item.bold)
        o[u"bold"_s] = true;
    if (item.italic)
        o[u"italic"_s] = true;
    if (item.border)
        o[u"border"_s] = true;
    o[u"align"_s] = key(AlignKeys, item.align);
    return o;
}

// Reads every key whatever the kind, so the result does not depend on which ones itemToJson chose
// to write. Nothing is returned when an enum key is unknown or a size is out of range, and
// fromJson then rejects the whole layout.
std::optional<ReportItem> itemFromJson(const QJsonObject &o)
{
    ReportItem item;
    const auto kind = fromKey(ItemKeys, o[u"kind"_s], ItemKind::Label);
    const auto system = fromKey(SystemKeys, o[u"system"_s], SystemField::PageNumber);
    const auto aggregate = fromKey(AggregateKeys, o[u"aggregate"_s], Aggregate::None);
    const auto align = fromKey(AlignKeys, o[u"align"_s], TextAlign::Left);
    if (!kind || !system || !aggregate || !align)
        return std::nullopt;
    item.kind = *kind;
    item.system = *system;
    item.aggregate = *aggregate;
    item.align = *align;
    item.name = o[u"name"_s].toString();
    item.x = o[u"x"_s].toDouble();
    item.y = o[u"y"_s].toDouble();
    // Passing the member as the default keeps the struct's own value when the key is absent or not
    // a number: a missing "w" leaves the width at 30.
    item.width = o[u"w"_s].toDouble(item.width);
    item.height = o[u"h"_s].toDouble(item.height);
    item.text = o[u"text"_s].toString();
    item.field = o[u"field"_s].toString();
    item.fontFamily = o[u"font"_s].toString();
    item.fontSize = o[u"size"_s].toDouble(item.fontSize);
    item.bold = o[u"bold"_s].toBool();
    item.italic = o[u"italic"_s].toBool();
    item.border = o[u"border"_s].toBool();
    item.tag = o[u"tag"_s].toInt();
    item.decimals = o[u"decimals"_s].toInt(-1);
    item.lineWidth = o[u"lineWidth"_s].toDouble(item.lineWidth);
    // Zero width or height is allowed, as for a straight line; the font size must be above 0 and
    // at most 200 points.
    if (item.width < 0 || item.height < 0 || item.fontSize <= 0 || item.fontSize > 200)
        return std::nullopt;
    return item;
}

int bandOrder(BandKind kind)
{
    // Page footer is last in the designer, although it prints at each page's bottom.
    return int(kind);
}

} // namespace

const ReportBand *ReportLayout::band(BandKind kind) const
{
    for (const ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// The pointer leads into `bands`, so adding, removing or sorting bands can invalidate it or make
// it point at another band. Looping over the non-const list detaches shared data first, so a write
// through the pointer does not reach copies of the layout.
ReportBand *ReportLayout::band(BandKind kind)
{
    for (ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

void ReportLayout::sortBands()
{
    // The sort is stable so that bands of the same kind, such as two group headers, keep their
    // order relative to each other.
    std::stable_sort(bands.begin(), bands.end(), [](const ReportBand &a, const ReportBand &b) {
        return bandOrder(a.kind) < bandOrder(b.kind);
    });
}

QByteArray ReportLayout::toJson() const
{
    QJsonObject root;
    root[u"format"_s] = FormatName;
    root[u"version"_s] = FormatVersion;
    root[u"title"_s] = title;
    root[u"page"_s] = QJsonObject{{u"width"_s, pageWidth}, {u"height"_s, pageHeight},
                                  {u"left"_s, marginLeft}, {u"top"_s, marginTop},
                                  {u"right"_s, marginRight}, {u"bottom"_s, marginBottom}};
    root[u"font"_s] = fontFamily;
    QJsonArray bandArray;
    for (const ReportBand &b : bands) {
        QJsonObject o;
        o[u"kind"_s] = key(BandKeys, b.kind);
        o[u"height"_s] = b.height;
        if (!b.groupField.isEmpty())
            o[u"groupField"_s] = b.groupField;
        QJsonArray items;
        for (const ReportItem &item : b.items)
            items.append(itemToJson(item));
        o[u"items"_s] = items;
        bandArray.append(o);
    }
    root[u"bands"_s] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportLayout> ReportLayout::fromJson(const QByteArray &json, QString *error)
{
    // Every refusal goes through here, so `error` is written only on failure, and only when the
    // caller passed one.
    auto fail = [error](const QString &why) -> std::optional<ReportLayout> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject())
        return fail(u"报表格式无法识别"_s);
    const QJsonObject root = doc.object();
    if (root[u"format"_s].toString() != FormatName)
        return fail(u"报表格式无法识别"_s);
    // A missing version reads as 0 and is accepted; only a number above the current one is
    // refused.
    if (root[u"version"_s].toInt() > FormatVersion)
        return fail(u"报表格式版本过新"_s);
    ReportLayout layout;
    layout.title = root[u"title"_s].toString();
    const QJsonObject page = root[u"page"_s].toObject();
    layout.pageWidth = page[u"width"_s].toDouble(layout.pageWidth);
    layout.pageHeight = page[u"height"_s].toDouble(layout.pageHeight);
    layout.marginLeft = page[u"left"_s].toDouble(layout.marginLeft);
    layout.marginTop = page[u"top"_s].toDouble(layout.marginTop);
    layout.marginRight = page[u"right"_s].toDouble(layout.marginRight);
    layout.marginBottom = page[u"bottom"_s].toDouble(layout.marginBottom);
    // Checked before the bands are read, because their heights are measured against bodyHeight().
    // With the default page the body is 210 - 20 = 190 wide and 297 - 20 = 277 high.
    if (layout.pageWidth < 50 || layout.pageHeight < 50 || layout.bodyWidth() <= 0 || layout.bodyHeight() <= 20)
        return fail(u"报表页面尺寸无效"_s);
    layout.fontFamily = root[u"font"_s].toString(layout.fontFamily);
    // A missing "bands" key reads as an empty array, so a layout without bands loads successfully.
    for (const QJsonValue &bv : root[u"bands"_s].toArray()) {
        const QJsonObject o = bv.toObject();
        const auto kind = fromKey(BandKeys, o[u"kind"_s], BandKind::Detail);
        if (!kind)
            return fail(u"报表格式无法识别"_s);
        ReportBand band;
        band.kind = *kind;
        band.height = o[u"height"_s].toDouble(band.height);
        if (band.height < 0 || band.height > layout.bodyHeight())
            return fail(u"报表区域高度无效"_s);
        band.groupField = o[u"groupField"_s].toString();
        for (const QJsonValue &iv : o[u"items"_s].toArray()) {
            const auto item = itemFromJson(iv.toObject());
            if (!item)
                return fail(u"报表格式无法识别"_s);
            band.items.append(*item);
        }
        layout.bands.append(band);
    }
    // The stored order of the bands is not relied on; later code can expect them in print order.
    layout.sortBands();
    return layout;
}

QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return u"标题"_s;
    case BandKind::PageHeader: return u"页眉"_s;
    case BandKind::ColumnHeader: return u"列标题"_s;
    case BandKind::GroupHeader: return u"分组头"_s;
    case BandKind::Detail: return u"明细"_s;
    case BandKind::GroupFooter: return u"分组尾"_s;
    case BandKind::Summary: return u"汇总"_s;
    case BandKind::PageFooter: return u"页脚"_s;
    }
    return {};
}

// Returns the first problem found, worded for the user and naming the band concerned. The
// printable area is tested first because the band heights are compared with it.
QString layoutProblem(const ReportLayout &layout)
{
    if (layout.bodyWidth() <= 0 || layout.bodyHeight() <= 20)
        return u"页边距太大,纸张上没有可打印的区域。"_s;
    for (const ReportBand &band : layout.bands) {
        if (band.height < 0)
            return u"“%1”区域的高度不能为负数。"_s.arg(bandKindName(band.kind));
        // Both heights are shown with one decimal: a 300 mm title on the default page is reported
        // as 300.0 against 277.0.
        if (band.height > layout.bodyHeight())
            return u"“%1”区域高 %2 mm,超过了纸张的可打印高度 %3 mm。"_s.arg(bandKindName(band.kind))
                .arg(band.height, 0, 'f', 1)
                .arg(layout.bodyHeight(), 0, 'f', 1);
        for (const ReportItem &item : band.items)
            if (item.width < 0 || item.height < 0)
                return u"“%1”区域中项目的宽度和高度不能为负数。"_s.arg(bandKindName(band.kind));
    }
    return {};
}

QString goodsFieldForTag(int tag)
{
    static const QStringList fields = {u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"Color"_s,
                                       u"Manufacturer"_s, u"Brand"_s, u"ProduceDate"_s, u"ProducingArea"_s,
                                       u"KeepQualityTerm"_s};
    // The range matches the ten entries above, which keeps at() within bounds: 1001 gives index 0,
    // GoodsName, and 1010 gives index 9, KeepQualityTerm. Adding a field means moving the upper
    // limit too.
    if (tag < 1001 || tag > 1010)
        return {};
    return fields.at(tag - 1001);
}

ReportLayout tabularLayout(const QString &title, const QList<TabularColumn> &columns, bool landscape)
{
    ReportLayout layout;
    layout.title = title;
    // The swap has to come before bodyWidth() is read: landscape gives 297 - 20 = 277 to share
    // out, portrait 190.
    if (landscape)
        std::swap(layout.pageWidth, layout.pageHeight);
    const double width = layout.bodyWidth();
    double totalWeight = 0;
    // A weight of zero or less counts as 1. The column loop below applies the same rule, so the
    // widths add up to the full width: weights 2, 1 and 0 on 190 mm total 4 and give 95, 47.5 and
    // 47.5.
    for (const TabularColumn &c : columns)
        totalWeight += c.weight > 0 ? c.weight : 1;
    if (totalWeight <= 0)
        totalWeight = 1;

    ReportBand titleBand{BandKind::Title, 20, {}, {}};
    ReportItem titleLabel;
    titleLabel.name = u"Title"_s;
    titleLabel.text = title;
    titleLabel.width = width;
    titleLabel.height = 10;
    titleLabel.fontSize = 16;
    titleLabel.bold = true;
    titleLabel.align = TextAlign::Center;
    ReportItem subtitle;
    // Left without text: the name is what lets a print parameter supply it. It shares its line
    // with the company name, 60 to 40, so 114 mm and 76 mm on a portrait page.
    subtitle.name = u"Subtitle"_s;
    subtitle.y = 11;
    subtitle.width = width * 0.6;
    subtitle.height = 6;
    ReportItem company;
    company.kind = ItemKind::System;
    company.system = SystemField::CompanyName;
    company.x = width * 0.6;
    company.y = 11;
    company.width = width * 0.4;
    company.height = 6;
    company.align = TextAlign::Right;
    titleBand.items = {titleLabel, subtitle, company};

    ReportBand header{BandKind::ColumnHeader, 7, {}, {}};
    ReportBand detail{BandKind::Detail, 6.5, {}, {}};
    ReportBand summary{BandKind::Summary, 7, {}, {}};
    double x = 0;
    bool captionPlaced = false;
    for (const TabularColumn &c : columns) {
        const double w = width * (c.weight > 0 ? c.weight : 1) / totalWeight;
        ReportItem caption;
        caption.text = c.caption;
        caption.x = x;
        caption.width = w;
        caption.height = 7;
        caption.bold = true;
        caption.border = true;
        caption.align = TextAlign::Center;
        header.items << caption;

        ReportItem cell;
        cell.kind = ItemKind::Field;
        cell.field = c.field;
        cell.x = x;
        cell.width = w;
        cell.height = 6.5;
        cell.border = true;
        // Fields that classifyField puts in some class are aligned right, the others stay left;
        // their captions are centred either way.
        if (classifyField(c.field) != FieldClass::None)
            cell.align = TextAlign::Right;
        detail.items << cell;

        if (c.summary != Aggregate::None) {
            // Starts as a copy of the detail cell, so the total keeps its field, position, width
            // and frame and lines up under its column.
            ReportItem sum = cell;
            sum.aggregate = c.summary;
            sum.align = TextAlign::Right;
            sum.height = 7;
            sum.bold = true;
            summary.items << sum;
        } else if (!captionPlaced) {
            // The caption goes under the first column that has no aggregate, and later ones
            // without an aggregate stay blank. For name, specification and a summed quantity, the
            // caption stands under name, nothing under specification and the sum under quantity.
            // When every column has an aggregate there is no caption.
            ReportItem total;
            total.text = u"合计："_s;
            total.x = x;
            total.width = w;
            total.height = 7;
            total.bold = true;
            total.border = true;
            summary.items << total;
            captionPlaced = true;
        }
        x += w;
    }
    ReportBand footer{BandKind::PageFooter, 8, {}, {}};
    ReportItem printed;
    printed.kind = ItemKind::System;
    printed.system = SystemField::DateTime;
    printed.y = 2;
    printed.width = width / 2;
    printed.fontSize = 8;
    ReportItem pages;
    pages.kind = ItemKind::System;
    pages.system = SystemField::PageOfPages;
    pages.x = width / 2;
    pages.y = 2;
    pages.width = width / 2;
    pages.fontSize = 8;
    pages.align = TextAlign::Right;
    footer.items = {printed, pages};

    layout.bands = {titleBand, header, detail};
    // Each column adds a total or the caption until the caption is placed, so the summary is empty
    // only when there are no columns.
    if (!summary.items.isEmpty())
        layout.bands << summary;
    layout.bands << footer;
    return layout;
}

namespace {
ReportItem printLabel(const QString &text, double x, double y, double width, const QString &name = {})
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

ReportItem printField(const QString &name, double x, double y, double width)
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

// Pairs laid out three places to a row from `y`, a row every `step`.
QList<ReportItem> pairItems(const QList<BillPrintPair> &pairs, double place, double labelWidth, double y, double step)
{
    QList<ReportItem> items;
    int at = 0;
    for (const BillPrintPair &pair : pairs) {
        // `at` counts places, not pairs, so a wide pair pushes the next one along: spans 1, 2, 1
        // start at places 0, 1 and 3, the last opening the second row. Nothing wraps a pair, so a
        // span must fit in what is left of its row.
        const double x = (at % 3) * place;
        const double top = y + (at / 3) * step;
        // The field takes what the label leaves of the span: with places of 63.3 mm and an 18 mm
        // label, about 45.3 mm for one place and 108.7 mm for two.
        items << printLabel(pair.label, x, top, labelWidth, pair.labelName)
              << printField(pair.field, x + labelWidth, top, pair.span * place - labelWidth);
        at += pair.span;
    }
    return items;
}
} // namespace

ReportLayout billPrintLayout(const QString &title, const QList<TabularColumn> &columns,
                             const QList<BillPrintPair> &header, const QList<BillPrintPair> &signatures)
{
    ReportLayout layout = tabularLayout(title, columns);
    const double width = layout.bodyWidth();
    const double place = width / 3;
    // Needs no null check, since tabularLayout puts a title band in every layout.
    ReportBand *band = layout.band(BandKind::Title);
    // Room for two header rows: they start at 20 and 28 and are 6 high, ending at 34. A third
    // would run from 36 to 42, past the band.
    band->height = 38;
    ReportItem company;
    company.kind = ItemKind::System;
    company.system = SystemField::CompanyName;
    company.width = width;
    company.height = 7;
    company.fontSize = 12;
    company.align = TextAlign::Center;
    QList<ReportItem> items{company};
    // Only the item named "Title" is carried over, moved below the company name; the subtitle and
    // the small company item are dropped. Renaming that item in tabularLayout would lose the
    // bill's title.
    for (ReportItem item : std::as_const(band->items))
        if (item.name == QLatin1String("Title")) {
            item.y = 8;
            items << item;
        }
    band->items = items + pairItems(header, place, 18, 20, 8);
    // Without columns there is no summary band, and the signatures are then not placed at all.
    if (ReportBand *summary = layout.band(BandKind::Summary)) {
        // One row of signatures starts at 8.5, under the 7 mm total row, and ends at 14.5. A
        // second would start at 16.5, below the band.
        summary->height = 15;
        // Must run before the signatures are added, because it gives every label in the band the
        // total caption and would overwrite theirs.
        for (ReportItem &item : summary->items)
            if (item.kind == ItemKind::Label)
                item.text = QStringLiteral("合计:");
        summary->items << pairItems(signatures, place, 15, 8.5, 8);
    }
    return layout;
}
