#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A banded report layout: what the engine prints, the designer edits and ReportList keeps
// (as JSON in ReportContent). Positions and sizes are millimetres from the band's top left.
// Kept free of GUI types so that storage and tests need no widgets.

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
enum class ItemKind { Label, Field, System, Line, Box };
enum class SystemField { PageNumber, PageCount, PageOfPages, Date, DateTime, CompanyName };
enum class Aggregate { None, Sum, Count };
// Horizontal alignment of a text item; text is always centred vertically.
enum class TextAlign { Left, Center, Right };

struct ReportItem
{
    ItemKind kind = ItemKind::Label;
    QString name;          // a label named like a print parameter ("Subtitle") takes its text
    double x = 0, y = 0, width = 30, height = 6;
    QString text;          // label text
    QString field;         // data field (case-insensitive) or print parameter
    SystemField system = SystemField::PageNumber;
    Aggregate aggregate = Aggregate::None;
    QString fontFamily;    // empty: the report's font
    double fontSize = 9;   // points
    bool bold = false;
    bool italic = false;
    TextAlign align = TextAlign::Left;
    int tag = 0;           // 1001..1010: the caption of a goods field chosen by the user
    int decimals = -1;     // -1: by the field's class (money, price, quantity)
    bool border = false;   // a thin frame around a text item
    double lineWidth = 0.2; // millimetres, lines and boxes

    bool operator==(const ReportItem &) const = default;
};

struct ReportBand
{
    BandKind kind = BandKind::Detail;
    double height = 8;
    QString groupField;    // group header and footer: the rows are grouped by this field
    QList<ReportItem> items;

    bool operator==(const ReportBand &) const = default;
};

struct ReportLayout
{
    QString title;
    double pageWidth = 210, pageHeight = 297; // A4 portrait
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    QList<ReportBand> bands;

    bool operator==(const ReportLayout &) const = default;

    double bodyWidth() const { return pageWidth - marginLeft - marginRight; }
    double bodyHeight() const { return pageHeight - marginTop - marginBottom; }
    // The first band of a kind, or nullptr.
    const ReportBand *band(BandKind kind) const;
    ReportBand *band(BandKind kind);
    // Keeps the bands in print order (title first, page footer last).
    void sortBands();

    QByteArray toJson() const;
    // Nothing when the bytes are not a layout of this engine (another program's template,
    // a damaged row): the caller then keeps its built-in layout.
    static std::optional<ReportLayout> fromJson(const QByteArray &json, QString *error = nullptr);
};

QString bandKindName(BandKind kind);   // "标题", "页眉", ...
// Why a layout cannot be printed or loaded again (a negative size, a band taller than the
// page's printable height); empty when it can.
QString layoutProblem(const ReportLayout &layout);

// The caption text a goods field label (tag 1001..1010) takes, by tag; "" for other tags.
QString goodsFieldForTag(int tag);

// A plain list layout: title, subtitle, a header row of captions, one detail row per record,
// a summary "合计：" with sums of the given fields, and page numbers. Widths are shared out in
// proportion to `weights` (1 each when empty) across the printable width.
struct TabularColumn
{
    QString field;
    QString caption;
    double weight = 1;
    Aggregate summary = Aggregate::None;
};
ReportLayout tabularLayout(const QString &title, const QList<TabularColumn> &columns, bool landscape = false);

// A bill's print: the tabular layout with the company name above the title, the bill's
// header under it as label and field pairs, three to a row over two rows (a pair may span
// two places), and its signatures ("经办人:" ...) three to a row below the "合计:".
struct BillPrintPair
{
    QString label;
    QString field;
    int span = 1;
    QString labelName = {};   // names the label item, for a designer or a caller to find it
};
ReportLayout billPrintLayout(const QString &title, const QList<TabularColumn> &columns,
                             const QList<BillPrintPair> &header, const QList<BillPrintPair> &signatures);
