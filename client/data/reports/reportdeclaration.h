#pragma once

#include "client/data/query/listquery.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

class QTextStream;

// A report declared once and shown twice: by its window (filter bar, grid with footer,
// print, export, designer) and by `pelda-admin report NAME` as CSV. Both build the rows
// from the same declaration, so the two cannot drift apart.
namespace Reports {

// What the boxes of a report hold, by the box's caption as shown ("客户名称"). Dates are
// QDate (null: the box is empty), texts QString, numbers double, choices their value.
using ReportValues = QMap<QString, QVariant>;

struct ReportChoice
{
    QString text;   // as listed ("25号")
    QVariant value; // what the statement gets ("25")
};

// One filter box. Whatever it holds reaches the statement as a bound value under its
// placeholder, never as text spliced into the statement.
struct ReportFilter
{
    enum class Kind { Date, Text, Number, Choice };
    // How a filled box narrows the rows: the kit adds "<column> <test> <placeholder>" to
    // the statement's {slot}. None: the statement (or bindExtra) uses the value itself.
    //   Contains: like '%' + trimmed text + '%'     Exact: = the trimmed text or the choice
    //   From: >= the date     To: < the day after the date (the whole day counts)
    //   Day: >= the date and < the day after (one day, "<placeholder>End" for the bound)
    enum class Test { None, Contains, Exact, From, To, Day };
    // What the box holds when the window opens (and what pelda-admin uses when not told).
    enum class Start { Empty, Today, MonthStart, Initial };

    QString caption;            // as shown, and the BOX of `--set BOX=VALUE`
    Kind kind = Kind::Text;
    QString placeholder;        // ":goodsName"
    Test test = Test::None;
    QString column;             // with a test: "B.GoodsName"
    QString slot = QStringLiteral("where"); // the {slot} of the statement the condition goes in
    Start start = Start::Empty;
    QVariant initial;           // Start::Initial: the text, number or choice value
    // Start::Initial with a value that depends on the day (this year, this month).
    std::function<QVariant(const QDate &today)> startValue;
    // Choice boxes: the entries, made when the window opens (a list of years up to today,
    // the distinct brands of the catalogue).
    std::function<QList<ReportChoice>(const QSqlDatabase &db, const QDate &today)> choices;
    bool editable = false;      // a choice box the user may also type into (its text is the value)
    // A search with this box empty is refused with this message ("请选择报表日期!").
    QString requiredMessage;
    // A choice remembered in the local settings as its list position ("System/ClosingDay").
    QString settingsKey;
    int width = 110;
};

struct ReportColumn
{
    enum class Total { None, Sum, Count, Caption };
    QString field;
    QString caption;
    int width = 90;
    Total total = Total::None;
    bool hidden = false;        // hidden at first
    bool keepCaption = false;   // a goods-field caption set by the user does not replace it
    // Empty: numbers formatted by the field name's class. "date": yyyy-MM-dd. Otherwise a
    // field name whose class to borrow ("Percent" columns borrow a money field's).
    QString format;
};

// A column worked out per row from the statement's own columns: `expression` is SQL over
// the statement's row, named R ("Case When R.Amount<>0 Then R.Amount*R.AvePrice End").
struct ComputedColumn
{
    QString field;
    QString expression;
};

struct ReportDeclaration
{
    QString name;               // the window's name, "Fm_ReportSaleDaily"
    QString caption;            // the window's title, "销售日报"
    QString command;            // the main window's command that opens it, "salesDaily"
    int reportType = 0;         // print kind; 0: printing uses the built-in layout only
    int twoType = -1;           // sub-kind; negative: stored layouts looked up by kind alone
    QString kindName;           // ReportType name written when the designer first opens
    QString printTitle;         // title of the built-in layout
    QString searchCaption = QStringLiteral("汇总(&F)");

    QList<ReportFilter> filters;
    // The statement, with {slot} markers ("{where}") where the filled filters' conditions
    // go, each as " And <condition>". The kit selects "R.*" and the computed columns from it.
    QString statement;
    QList<ComputedColumn> computed;
    QList<ReportColumn> columns;
    QString orderBy;            // over the row's field names ("TotalMoney Desc")
    QString keyField;           // the rows' key, when they have one
    // Values worked out from the boxes (a period from year, month and closing day).
    std::function<void(ListQuery &query, const ReportValues &values)> bindExtra;
    // Runs before every search, in its own short transaction when it writes.
    std::function<void(const QSqlDatabase &db)> prepare;

    // Print and export texts; empty functions give the window's defaults.
    std::function<QString(const ReportValues &values)> subtitle;
    std::function<QString(const ReportValues &values)> exportTitle;
    QList<QPair<QString, QString>> exportFields; // field → caption; empty: the grid's columns

    // A second grid with the lines of the current row, when the report has one: its
    // statement binds the current row's key as ":key" and the boxes' placeholders.
    QString detailCaption;
    QString detailStatement;
    QList<ReportColumn> detailColumns;
    // The values the detail statement binds besides ":key", from the boxes of the last search.
    std::function<QVariantMap(const ReportValues &values)> detailValues;
};

// Every declared report, in menu order, and one by name (null when unknown).
const QList<ReportDeclaration> &allReports();
const ReportDeclaration *findReport(const QString &name);

// The boxes as the window opens on `today`.
ReportValues initialValues(const ReportDeclaration &report, const QSqlDatabase &db, const QDate &today);
// Sets one box from text as typed (dates as YYYY-MM-DD, a choice by its text or value).
// False with the reason when the box is unknown or the text does not fit it.
bool setValue(const ReportDeclaration &report, ReportValues &values, const QString &caption, const QString &text,
              QString *error);
// The message of the first required box left empty; empty when the search may run.
QString missingValue(const ReportDeclaration &report, const ReportValues &values);
// The date boxes `--from` and `--to` set (null when the report has none).
const ReportFilter *fromFilter(const ReportDeclaration &report);
const ReportFilter *toFilter(const ReportDeclaration &report);

// The rows' statement with every filled box bound.
ListQuery buildQuery(const ReportDeclaration &report, const ReportValues &values);
// Runs the report's preparation (see ReportDeclaration::prepare).
void prepare(const ReportDeclaration &report, const QSqlDatabase &db);

// The report as CSV: the grid's captions in grid order (序号 first), one line per row with
// the values as stored (numbers in full, dates as YYYY-MM-DD, NULL empty), and a last line
// "合计" with the footer's sums and counts. Runs prepare first. Returns the number of rows.
int writeCsv(QTextStream &out, const QSqlDatabase &db, const ReportDeclaration &report, const ReportValues &values);

// For `--list`: the name, the title and the boxes of each report, one report a line.
void writeList(QTextStream &out);

}
