/*
 * Turns a report declaration and the values of its filter boxes into one SQL query, and writes the
 * result as CSV with a totals line. Values start from initialValues, may be changed one box at a
 * time by setValue, and are then read by caption in buildQuery. Each filled box adds a condition
 * to a slot of the statement and a bound value under its placeholder, so testCondition and
 * boundValue must agree on what each test means. writeCsv runs the report's preparation first,
 * then the rows, then the sums and counts from the same query.
 */
#include "client/data/reports/reportdeclaration.h"

#include "client/data/db/database.h"
#include "client/data/db/dbdate.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/query/csvtext.h"
#include "client/data/reports/businessreports.h"
#include "client/data/reports/salesreports.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace Reports {

namespace {

using Kind = ReportFilter::Kind;
using Test = ReportFilter::Test;

// A filter without a choices function gives an empty list, which setValue treats as having nothing
// to check the typed text against.
QList<ReportChoice> choicesOf(const ReportFilter &filter, const QSqlDatabase &db, const QDate &today)
{
    return filter.choices ? filter.choices(db, today) : QList<ReportChoice>();
}

// Decides whether a box takes part in the search at all. Both missingValue and buildQuery rely on
// it, so a box that counts as missing also adds no condition.
bool isFilled(const ReportFilter &filter, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (filter.kind) {
    case Kind::Date:
        return value.toDate().isValid();
    case Kind::Text:
        return !value.toString().trimmed().isEmpty();
    // Text that does not parse counts as empty, so it is dropped instead of being bound as 0. A
    // real 0 is a filled box.
    case Kind::Number: {
        bool ok = false;
        value.toString().trimmed().toDouble(&ok);
        return ok;
    }
    case Kind::Choice:
        return !value.toString().trimmed().isEmpty();
    }
    return false;
}

// The text holds only the column, the operator and placeholder names. Column and placeholder come
// from the declaration, and what the user typed travels separately through boundValue.
QString testCondition(const ReportFilter &filter)
{
    switch (filter.test) {
    case Test::Contains:
        return filter.column + u" like "_s + filter.placeholder;
    case Test::Exact:
        return filter.column + u" = "_s + filter.placeholder;
    case Test::From:
        return filter.column + u" >= "_s + filter.placeholder;
    case Test::To:
        return filter.column + u" < "_s + filter.placeholder;
    // With column B.BillDate and placeholder ":day" this gives "B.BillDate >= :day And B.BillDate
    // < :dayEnd". buildQuery must therefore bind the second name as well.
    case Test::Day:
        return filter.column + u" >= "_s + filter.placeholder + u" And "_s + filter.column + u" < "_s
               + filter.placeholder + u"End"_s;
    case Test::None:
        break;
    }
    return {};
}

// The value a box binds: a typed text trimmed (contained: between '%'), a date in the one
// stored form, the upper bound of a day as the next day.
QVariant boundValue(const ReportFilter &filter, const QVariant &value)
{
    if (filter.test == Test::Contains)
        return QVariant(u'%' + value.toString().trimmed() + u'%');
    switch (filter.kind) {
    case Kind::Date:
        // Goes with the "<" of Test::To: for 2024-03-31 the bound is 2024-04-01, so rows with a
        // time during the 31st are still included.
        return DbDate::value(filter.test == Test::To ? value.toDate().addDays(1) : value.toDate());
    case Kind::Text:
        return value.toString().trimmed();
    case Kind::Number:
        return value.toDouble();
    case Kind::Choice:
        return value;
    }
    return value;
}

// Numbers in full without separators: the shortest text that reads back as the same double.
QString valueText(const QVariant &value, bool dateOnly)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (dateOnly) {
        const QDateTime at = DbDate::read(value);
        // A value that cannot be read as a date is written as it is stored, so odd data stays
        // visible in the output.
        return at.isValid() ? at.date().toString(u"yyyy-MM-dd"_s) : value.toString();
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    // Real date types lose their time part even in columns not declared as dates; a date held as
    // text gets this treatment only through dateOnly.
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return DbDate::read(value).date().toString(u"yyyy-MM-dd"_s);
    default:
        return value.toString();
    }
}

// Guards the alias of a computed column, which is spliced into the statement unquoted. A name with
// a space, a sign or a leading digit fails, and buildQuery then leaves that column out.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return plain.match(name).hasMatch();
}

} // namespace

const QList<ReportDeclaration> &allReports()
{
    // Built on the first call and kept until the program ends, so the pointers findReport hands
    // out stay usable. The sales reports come first, which fixes the order of the listing.
    static const QList<ReportDeclaration> reports = salesReports() + businessReports();
    return reports;
}

// Upper and lower case are treated alike; if two reports shared a name, the earlier one in the
// list would be returned.
const ReportDeclaration *findReport(const QString &name)
{
    for (const ReportDeclaration &report : allReports())
        if (report.name.compare(name, Qt::CaseInsensitive) == 0)
            return &report;
    return nullptr;
}

ReportValues initialValues(const ReportDeclaration &report, const QSqlDatabase &db, const QDate &today)
{
    ReportValues values;
    for (const ReportFilter &filter : report.filters) {
        QVariant value;
        switch (filter.start) {
        case ReportFilter::Start::Empty:
            value = filter.kind == Kind::Date ? QVariant(QDate()) : QVariant(QString());
            break;
        case ReportFilter::Start::Today:
            value = today;
            break;
        case ReportFilter::Start::MonthStart:
            value = QDate(today.year(), today.month(), 1);
            break;
        case ReportFilter::Start::Initial:
            // A start function takes precedence over the fixed initial value, which is ignored
            // when both are given.
            value = filter.startValue ? filter.startValue(today) : filter.initial;
            break;
        }
        // A choice box without a given start shows its first entry.
        if (filter.kind == Kind::Choice && !value.isValid()) {
            const QList<ReportChoice> choices = choicesOf(filter, db, today);
            if (!choices.isEmpty())
                value = choices.first().value;
        }
        // The caption is the key, so captions must differ within a report or one box would
        // overwrite another's value.
        values.insert(filter.caption, value);
    }
    return values;
}

// The failures that give a reason write through error without testing it, so callers must pass a
// real string. The values are left unchanged whenever the result is false.
bool setValue(const ReportDeclaration &report, ReportValues &values, const QString &caption, const QString &text,
              QString *error)
{
    const ReportFilter *found = nullptr;
    for (const ReportFilter &filter : report.filters)
        if (filter.caption == caption)
            found = &filter;
    if (!found) {
        QStringList boxes;
        for (const ReportFilter &filter : report.filters)
            boxes << filter.caption;
        *error = u"报表 %1 没有条件框 %2 (%3)"_s.arg(report.name, caption, boxes.join(u", "_s));
        return false;
    }
    const QString typed = text.trimmed();
    switch (found->kind) {
    case Kind::Date: {
        // Empty text clears a date box and succeeds, while an empty number box is refused below
        // because the text does not parse.
        if (typed.isEmpty()) {
            values.insert(caption, QDate());
            return true;
        }
        const QDate date = QDate::fromString(typed, u"yyyy-MM-dd"_s);
        if (!date.isValid()) {
            *error = u"%1 不是日期 (YYYY-MM-DD): %2"_s.arg(caption, text);
            return false;
        }
        values.insert(caption, date);
        return true;
    }
    case Kind::Number: {
        bool ok = false;
        const double number = typed.toDouble(&ok);
        if (!ok) {
            *error = u"%1 不是数字: %2"_s.arg(caption, text);
            return false;
        }
        values.insert(caption, number);
        return true;
    }
    case Kind::Text:
        // Stored as typed, spaces included; trimming happens when the value is tested or bound.
        values.insert(caption, text);
        return true;
    case Kind::Choice: {
        QList<ReportChoice> choices;
        try {
            choices = choicesOf(*found, Database::connection(), QDate::currentDate());
        } catch (const DbError &) {
            // Without the list the text is taken as typed.
        }
        // Either form selects the entry, but its value is what gets stored: for an entry "25号"
        // with the value "25", both texts store "25".
        for (const ReportChoice &choice : choices)
            if (choice.text == typed || choice.value.toString() == typed) {
                values.insert(caption, choice.value);
                return true;
            }
        // Text outside the list is accepted for an editable box, and also when the list is empty,
        // since there is then nothing to compare with.
        if (found->editable || choices.isEmpty()) {
            values.insert(caption, typed);
            return true;
        }
        QStringList texts;
        for (const ReportChoice &choice : choices)
            texts << choice.text;
        *error = u"%1 只能是: %2"_s.arg(caption, texts.join(u", "_s));
        return false;
    }
    }
    return false;
}

QString missingValue(const ReportDeclaration &report, const ReportValues &values)
{
    for (const ReportFilter &filter : report.filters)
        if (!filter.requiredMessage.isEmpty() && !isFilled(filter, values.value(filter.caption)))
            return filter.requiredMessage;
    return {};
}

// A Test::Day box is returned here and by toFilter too, so in a one-day report both bounds lead to
// the same box.
const ReportFilter *fromFilter(const ReportDeclaration &report)
{
    for (const ReportFilter &filter : report.filters)
        if (filter.kind == Kind::Date && (filter.test == Test::From || filter.test == Test::Day))
            return &filter;
    return nullptr;
}

const ReportFilter *toFilter(const ReportDeclaration &report)
{
    for (const ReportFilter &filter : report.filters)
        if (filter.kind == Kind::Date && (filter.test == Test::To || filter.test == Test::Day))
            return &filter;
    return nullptr;
}

// Boxes that are not filled leave no trace in the query, neither a condition nor a bound value, so
// an empty box means no restriction.
ListQuery buildQuery(const ReportDeclaration &report, const ReportValues &values)
{
    QString statement = report.statement;
    QMap<QString, QString> slotConditions;
    QVariantMap bound;
    for (const ReportFilter &filter : report.filters) {
        const QVariant value = values.value(filter.caption);
        if (!isFilled(filter, value))
            continue;
        if (filter.test == Test::None) {
            // Used by the statement itself: bound only when it names the placeholder.
            if (statement.contains(filter.placeholder))
                bound.insert(filter.placeholder, boundValue(filter, value));
            continue;
        }
        // Conditions for the same slot are joined in filter order, for example " And D >=
        // :dateFrom And D < :dateTo". Each begins with And, so the statement needs a condition
        // standing before its marker.
        slotConditions[filter.slot] += u" And "_s + testCondition(filter);
        bound.insert(filter.placeholder, boundValue(filter, value));
        if (filter.test == Test::Day)
            bound.insert(filter.placeholder + u"End"_s, DbDate::value(value.toDate().addDays(1)));
    }
    static const QRegularExpression slotMarker(u"\\{(\\w+)\\}"_s);
    QString filled;
    qsizetype last = 0;
    // Copies the text between markers and puts the collected conditions in their place. A slot
    // without conditions becomes empty text, and inserted conditions are not scanned for markers
    // again.
    for (auto it = slotMarker.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        filled += statement.mid(last, m.capturedStart() - last) + slotConditions.value(m.captured(1));
        last = m.capturedEnd();
    }
    filled += statement.mid(last);

    QString select = u"Select R.*"_s;
    for (const ComputedColumn &c : report.computed)
        if (isPlainName(c.field))
            select += u", "_s + c.expression + u" As "_s + c.field;
    // The alias R is what computed expressions refer to. The condition 2>1 is true for every row,
    // so it filters nothing.
    ListQuery query(select + u" From ("_s + filled + u") R Where 2>1"_s);
    for (auto it = bound.cbegin(); it != bound.cend(); ++it)
        query.bind(it.key(), it.value());
    // Called after the boxes are bound and given all values, including those of empty boxes, so it
    // can derive further values from them.
    if (report.bindExtra)
        report.bindExtra(query, values);
    return query;
}

void prepare(const ReportDeclaration &report, const QSqlDatabase &db)
{
    if (report.prepare)
        report.prepare(db);
}

int writeCsv(QTextStream &out, const QSqlDatabase &db, const ReportDeclaration &report, const ReportValues &values)
{
    // Must come before the rows are read, because the preparation may write data the statement
    // depends on.
    prepare(report, db);
    const ListQuery query = buildQuery(report, values);
    QStringList line{u"序号"_s};
    QStringList sums;
    QStringList counts;
    // The columns shown when the window opens; hidden ones stay out as they do on screen.
    QList<ReportColumn> columns = report.columns;
    columns.removeIf([](const ReportColumn &c) { return c.hidden; });
    for (const ReportColumn &c : columns) {
        line << CsvText::field(c.caption);
        if (c.total == ReportColumn::Total::Sum)
            sums << c.field;
        else if (c.total == ReportColumn::Total::Count)
            counts << c.field;
    }
    out << line.join(u',') << "\r\n";
    int rows = 0;
    QSqlQuery q = runForward(db, query.statement(report.orderBy), query.values());
    const QSqlRecord record = q.record();
    // Column positions are looked up once before the loop. A declared field the result lacks gets
    // -1 and an empty cell, which keeps later cells under their captions.
    QList<int> positions;
    for (const ReportColumn &c : columns)
        positions << record.indexOf(c.field);
    while (q.next()) {
        ++rows;
        line = QStringList{QString::number(rows)};
        for (qsizetype i = 0; i < columns.size(); ++i)
            line << (positions[i] < 0 ? QString()
                                      : CsvText::field(valueText(q.value(positions[i]), columns[i].format == u"date"_s)));
        out << line.join(u',') << "\r\n";
    }
    // Ends the row query before the totals are queried on the same connection.
    q.finish();
    // The footer as the grid shows it: figures over all rows, summed by the database.
    const QVariantMap totals = query.summarize(db, sums, counts);
    line = QStringList{u"合计"_s};
    for (const ReportColumn &c : columns) {
        // Totals are looked up by the field name in lower case. Columns without a sum or count
        // still add an empty cell, so the footer stays aligned with the header.
        if (c.total == ReportColumn::Total::Sum || c.total == ReportColumn::Total::Count)
            line << valueText(totals.value(c.field.toLower()), false);
        else
            line << QString();
    }
    out << line.join(u',') << "\r\n";
    return rows;
}

// The three parts of a line are separated by tabs, and the box captions within the last part by
// commas.
void writeList(QTextStream &out)
{
    for (const ReportDeclaration &report : allReports()) {
        QStringList boxes;
        for (const ReportFilter &filter : report.filters)
            boxes << filter.caption;
        out << report.name << '\t' << report.caption << '\t' << boxes.join(u", "_s) << "\n";
    }
}

}
