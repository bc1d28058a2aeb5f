/*
 * Builds a list window from a report declaration and turns what its boxes hold into the query. The
 * constructor makes one box per filter through addBox(), which files it in m_boxes under the
 * filter's caption; values() and setValue() find it again by that caption. A search reads
 * values(), refuses if a needed one is missing, and then reload() relies on buildQuery() for the
 * statement. buildQuery() also keeps the values in m_searched, which the detail rows use. The
 * functions at the end register such windows by command.
 */
#include "client/shell/report/reportwindow.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

using Reports::ReportColumn;
using Reports::ReportFilter;

// Translates a declared column into the grid's own column type. A total of None leaves the footer
// as GridColumn initialises it.
GridColumn gridColumn(const ReportColumn &c)
{
    GridColumn g{c.field, c.caption, c.width};
    switch (c.total) {
    case ReportColumn::Total::None:
        break;
    case ReportColumn::Total::Sum:
        g.footer = GridColumn::Footer::Sum;
        break;
    case ReportColumn::Total::Count:
        g.footer = GridColumn::Footer::Count;
        break;
    case ReportColumn::Total::Caption:
        g.footer = GridColumn::Footer::Caption;
        break;
    }
    g.hidden = c.hidden;
    g.keepCaption = c.keepCaption;
    // The format "date" selects the date editor and leaves formatLike untouched; other formats
    // pass through as they are.
    if (c.format == u"date"_s)
        g.editor = GridColumn::Editor::Date;
    else
        g.formatLike = c.format;
    return g;
}

QList<GridColumn> gridColumns(const QList<ReportColumn> &columns)
{
    QList<GridColumn> result;
    for (const ReportColumn &c : columns)
        result << gridColumn(c);
    return result;
}

// "System/ClosingDay" → section and key.
QPair<QString, QString> settingOf(const QString &key)
{
    // For "System/ClosingDay" the slash is at 6, so left(6) gives "System" and mid(7) gives
    // "ClosingDay". Without a slash the index is -1 and both halves are the whole key.
    const qsizetype slash = key.indexOf(u'/');
    return {key.left(slash), key.mid(slash + 1)};
}

} // namespace

ReportWindow::ReportWindow(const Reports::ReportDeclaration &report, QWidget *parent)
    : ListWindow(report.name, report.caption, parent)
    , m_report(report)
{
    Reports::ReportValues start;
    try {
        start = Reports::initialValues(report, Database::connection(), QDate::currentDate());
    } catch (const DbError &) {
        // The boxes start empty; the first search shows what is wrong.
    }
    for (const ReportFilter &filter : report.filters)
        addBox(filter, start);
    setSearchText(report.searchCaption);
    // A box the search needs is asked for before anything runs ("请选择报表日期!").
    disconnect(searchButton(), &QPushButton::clicked, this, &ListWindow::reload);
    // This replaces the direct connection to reload(), which has to be cut first or a click would
    // run the search even when a value is missing. The boxes are read at the click, not when the
    // window is built.
    connect(searchButton(), &QPushButton::clicked, this, [this] {
        const QString missing = Reports::missingValue(m_report, values());
        if (!missing.isEmpty()) {
            ShellMessages::inform(this, missing);
            return;
        }
        reload();
    });
    setColumns(gridColumns(report.columns));
    if (!report.keyField.isEmpty())
        setKeyField(report.keyField);
    setDefaultOrder(report.orderBy);
    setReportKind(report.reportType, report.twoType, report.kindName);
    setStandardCommands(true, true, report.reportType > 0);
    if (!report.exportFields.isEmpty())
        setExportFields(report.exportFields);
    if (!report.detailStatement.isEmpty()) {
        setDetail(report.detailCaption, gridColumns(report.detailColumns), report.detailStatement);
        // The lambda reads m_searched when it is called, so it sees the values of the latest
        // search although it is set up before the first one.
        if (report.detailValues)
            setDetailValues([this] { return m_report.detailValues(m_searched); });
    }
}

// Creates the box for one filter and gives it its start value. Captions must be unique within a
// report, because a second filter with the same caption would replace the first one's entry in
// m_boxes.
void ReportWindow::addBox(const ReportFilter &filter, const Reports::ReportValues &start)
{
    const QVariant value = start.value(filter.caption);
    switch (filter.kind) {
    case ReportFilter::Kind::Date: {
        QDateEdit *box = addDateFilter(filter.caption, false);
        // Without a valid start date the box keeps the state addDateFilter() gave it.
        if (value.toDate().isValid())
            box->setDate(value.toDate());
        m_boxes.insert(filter.caption, box);
        return;
    }
    case ReportFilter::Kind::Text:
    case ReportFilter::Kind::Number: {
        QLineEdit *box = addTextFilter(filter.caption, filter.width);
        box->setText(value.toString());
        m_boxes.insert(filter.caption, box);
        return;
    }
    case ReportFilter::Kind::Choice: {
        QComboBox *box = addComboFilter(filter.caption, filter.width);
        box->setEditable(filter.editable);
        try {
            if (filter.choices)
                for (const Reports::ReportChoice &choice : filter.choices(Database::connection(), QDate::currentDate()))
                    box->addItem(choice.text, choice.value);
        } catch (const DbError &) {
            // An empty list: the box still takes what is typed.
        }
        // The start value picks the entry first, and a remembered position then overrides it. With
        // three entries a stored 2 selects the last; a stored 3, a negative number or text that is
        // no number is ignored and the start value stands.
        int position = box->findData(value);
        if (!filter.settingsKey.isEmpty()) {
            const auto [section, key] = settingOf(filter.settingsKey);
            bool ok = false;
            const int remembered = ReadLocalSetting(section, key).toInt(&ok);
            if (ok && remembered >= 0 && remembered < box->count())
                position = remembered;
        }
        // When neither gives a position, an editable box shows the start value as typed text, and
        // a fixed list stays on the entry it already shows.
        if (position >= 0)
            box->setCurrentIndex(position);
        else if (filter.editable)
            box->setEditText(value.toString());
        m_boxes.insert(filter.caption, box);
        return;
    }
    }
}

Reports::ReportValues ReportWindow::values() const
{
    Reports::ReportValues values;
    for (const ReportFilter &filter : m_report.filters) {
        QWidget *widget = m_boxes.value(filter.caption);
        if (auto *date = qobject_cast<QDateEdit *>(widget)) {
            values.insert(filter.caption, dateOf(date));
        } else if (auto *text = qobject_cast<QLineEdit *>(widget)) {
            if (filter.kind == ReportFilter::Kind::Number) {
                bool ok = false;
                // Surrounding blanks are dropped and the decimal sign is a point: " 12.5 " becomes
                // the number 12.5, while "12,5", "abc" or an empty box becomes an empty text. The
                // filter's caption is therefore present in the result either way.
                const double number = text->text().trimmed().toDouble(&ok);
                values.insert(filter.caption, ok ? QVariant(number) : QVariant(QString()));
            } else {
                values.insert(filter.caption, text->text());
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // A typed text that is no entry of the list is the value itself.
            const int index = combo->findText(combo->currentText());
            // The text match is exact and case-sensitive, and the first entry wins if two share a
            // text.
            values.insert(filter.caption, index >= 0 ? combo->itemData(index) : QVariant(combo->currentText()));
        }
    }
    return values;
}

// Returns false when no box has this caption, or when a fixed list has no entry with this value or
// text.
bool ReportWindow::setValue(const QString &caption, const QVariant &value)
{
    QWidget *widget = m_boxes.value(caption);
    if (auto *date = qobject_cast<QDateEdit *>(widget)) {
        // QDateEdit ignores an invalid date, so the minimum date is set instead; otherwise the
        // previous date would stay in the box.
        date->setDate(value.toDate().isValid() ? value.toDate() : date->minimumDate());
        return true;
    }
    if (auto *text = qobject_cast<QLineEdit *>(widget)) {
        text->setText(value.toString());
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // The entry's data is tried before its text, so a caller may pass either the stored value
        // or what the user sees.
        int index = combo->findData(value);
        if (index < 0)
            index = combo->findText(value.toString());
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setEditText(value.toString());
        return index >= 0 || combo->isEditable();
    }
    return false;
}

// Saves the position of each choice that has a settings key, not its value. Reordering a filter's
// choices therefore changes which entry a saved number selects in addBox().
void ReportWindow::rememberChoices() const
{
    for (const ReportFilter &filter : m_report.filters) {
        if (filter.settingsKey.isEmpty())
            continue;
        if (auto *combo = qobject_cast<QComboBox *>(m_boxes.value(filter.caption))) {
            const auto [section, key] = settingOf(filter.settingsKey);
            WriteLocalSetting(section, key, QString::number(combo->currentIndex()));
        }
    }
}

ListQuery ReportWindow::buildQuery() const
{
    const Reports::ReportValues current = values();
    // The button's handler has already tested this, but a reload started another way arrives here
    // directly. Throwing before the next steps means that a refused search neither saves choices
    // nor changes m_searched.
    const QString missing = Reports::missingValue(m_report, current);
    if (!missing.isEmpty())
        throw DbError(missing);
    rememberChoices();
    m_searched = current;
    // Preparation runs on the connection before the query is built, so its failure ends the search
    // here.
    Reports::prepare(m_report, Database::connection());
    return Reports::buildQuery(m_report, current);
}

ReportLayout ReportWindow::builtInLayout() const
{
    ReportLayout layout = ListWindow::builtInLayout();
    if (!m_report.printTitle.isEmpty())
        layout.title = m_report.printTitle;
    return layout;
}

QString ReportWindow::reportSubtitle() const
{
    // The subtitle is made from the boxes as they stand at this call, not from m_searched.
    if (m_report.subtitle)
        return m_report.subtitle(values());
    return ListWindow::reportSubtitle();
}

QString ReportWindow::exportTitle() const
{
    if (m_report.exportTitle)
        return m_report.exportTitle(values());
    return ListWindow::exportTitle();
}

// The factory captures the report's name and looks the declaration up again on opening. An unknown
// name yields an empty command and a factory that returns null.
QPair<QString, WindowFactory> reportWindowRegistration(const QString &reportName)
{
    const Reports::ReportDeclaration *report = Reports::findReport(reportName);
    const QString command = report ? report->command : QString();
    return {command, {WindowKind::Mdi, [reportName](QWidget *parent) -> QWidget * {
                          const Reports::ReportDeclaration *found = Reports::findReport(reportName);
                          return found ? new ReportWindow(*found, parent) : nullptr;
                      }}};
}

WindowRegistrations reportWindowRegistrations(const QStringList &commands)
{
    WindowRegistrations registrations;
    // The result follows the order of allReports(), not of the commands passed in, and a command
    // listed twice there adds nothing twice. Reports without a command are skipped even if the
    // list holds an empty text.
    for (const Reports::ReportDeclaration &report : Reports::allReports())
        if (!report.command.isEmpty() && commands.contains(report.command))
            registrations << reportWindowRegistration(report.name);
    return registrations;
}
