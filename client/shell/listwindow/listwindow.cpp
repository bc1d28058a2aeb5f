#include "client/shell/listwindow/listwindow.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/reports/designer/reportdesign.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrequests.h"
#include "client/reports/export/exportwizard.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QDate EmptyDate(1900, 1, 1);
}

ListWindow::ListWindow(const QString &windowName, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_grid(new DataGrid(this))
    , m_model(new QSqlQueryModel(this))
{
    setObjectName(windowName);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setIconSize(QSize(16, 16));
    connect(m_toolBar->addAction(u"打印(&P)"_s), &QAction::triggered, this, &ListWindow::print);
    connect(m_toolBar->addAction(u"导出(&E)"_s), &QAction::triggered, this, &ListWindow::exportRows);
    m_design = m_toolBar->addAction(u"报表设计"_s);
    connect(m_design, &QAction::triggered, this, &ListWindow::designReport);
    m_toolBar->addSeparator();
    m_exit = m_toolBar->addAction(u"退出(&X)"_s);
    connect(m_exit, &QAction::triggered, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });

    auto *filterFrame = new QWidget(this);
    m_filters = new QHBoxLayout(filterFrame);
    m_filters->setContentsMargins(6, 4, 6, 4);
    m_search = new QPushButton(u"检索(&F)"_s, filterFrame);
    connect(m_search, &QPushButton::clicked, this, &ListWindow::reload);
    m_filters->addWidget(m_search);
    m_filters->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(filterFrame);
    layout->addWidget(m_grid, 1);

    m_grid->setSourceModel(m_model);
    m_grid->setSortingEnabled(true);
    m_grid->setLayoutName(AppState::layoutFolder() + windowName + u"MainCfg.Ini"_s);
    m_grid->setSummaryProvider([this](const QStringList &sums, const QStringList &counts) {
        return m_lastQuery.isEmpty() ? QVariantMap() : m_lastQuery.summarize(Database::connection(), sums, counts);
    });
    connect(m_grid, &DataGrid::sortRequested, this, [this](const QString &field, Qt::SortOrder order) {
        m_sortField = field;
        m_sortOrder = order;
        reload();
    });
}

ListWindow::~ListWindow()
{
    if (m_shown)
        m_grid->saveLayout();
}

QDate ListWindow::dateOf(const QDateEdit *box)
{
    return box->date() == box->minimumDate() ? QDate() : box->date();
}

void ListWindow::setColumns(const QList<GridColumn> &columns)
{
    m_grid->setColumns(columns);
}

void ListWindow::setReportKind(int typeId, int twoTypeId, const QString &kindName)
{
    m_typeId = typeId;
    m_twoTypeId = twoTypeId;
    m_kindName = kindName;
}

void ListWindow::setDesignVisible(bool visible)
{
    m_design->setVisible(visible);
}

void ListWindow::addFilterWidget(QWidget *widget)
{
    // Filters go before the search button, which stays last before the stretch.
    m_filters->insertWidget(m_filters->indexOf(m_search), widget);
}

QDateEdit *ListWindow::addDateFilter(const QString &label, bool today)
{
    addFilterWidget(new QLabel(label, this));
    auto *box = new QDateEdit(this);
    box->setCalendarPopup(true);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    // The lowest date stands for an empty box: no bound.
    box->setMinimumDate(EmptyDate);
    box->setSpecialValueText(u" "_s);
    box->setDate(EmptyDate);
    box->setMinimumWidth(110);
    addFilterWidget(box);
    m_dateBoxes.append({box, today});
    return box;
}

QLineEdit *ListWindow::addTextFilter(const QString &label, int width)
{
    addFilterWidget(new QLabel(label, this));
    auto *edit = new QLineEdit(this);
    edit->setFixedWidth(width);
    connect(edit, &QLineEdit::returnPressed, this, &ListWindow::reload);
    addFilterWidget(edit);
    return edit;
}

QComboBox *ListWindow::addComboFilter(const QString &label, int width)
{
    addFilterWidget(new QLabel(label, this));
    auto *combo = new QComboBox(this);
    combo->setMinimumWidth(width);
    addFilterWidget(combo);
    return combo;
}

void ListWindow::setSearchText(const QString &text)
{
    m_search->setText(text);
}

QAction *ListWindow::addToolAction(const QString &text)
{
    auto *action = new QAction(text, this);
    m_toolBar->insertAction(m_exit, action);
    return action;
}

QString ListWindow::orderBy() const
{
    if (!m_sortField.isEmpty())
        return m_sortField + (m_sortOrder == Qt::DescendingOrder ? u" Desc"_s : QString());
    return m_defaultOrder;
}

void ListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    for (const auto &[box, today] : m_dateBoxes)
        if (today)
            box->setDate(QDate::currentDate());
    SetupGrid(m_grid);
    m_grid->restoreLayout();
    reload();
}

void ListWindow::reload()
{
    try {
        m_lastQuery = buildQuery();
        m_model->setQuery(m_lastQuery.run(Database::connection(), orderBy()));
        if (m_model->lastError().isValid())
            throw DbError(m_model->lastError(), m_lastQuery.statement());
        m_grid->refreshFooter();
    } catch (const DbError &error) {
        m_lastQuery = {};
        QMessageBox::critical(this, u"错误"_s, error.message());
    }
    Q_EMIT reloaded();
}

QStringList ListWindow::sourceFields() const
{
    QStringList fields;
    const QSqlRecord record = m_model->record();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    return fields;
}

QString ListWindow::windowTitleText() const
{
    return windowTitle();
}

ReportLayout ListWindow::builtInLayout() const
{
    QList<TabularColumn> columns;
    columns.append({u"RecNo"_s, u"序号"_s, 0.5, Aggregate::None});
    const QTableView *view = m_grid->view();
    for (const GridColumn &c : m_grid->columns()) {
        const int logical = m_grid->gridModel()->gridColumnOfField(c.field);
        if (view->isColumnHidden(logical))
            continue;
        Aggregate summary = Aggregate::None;
        if (c.footer == GridColumn::Footer::Sum)
            summary = Aggregate::Sum;
        else if (c.footer == GridColumn::Footer::Count)
            summary = Aggregate::Count;
        columns.append({c.field, c.caption, qMax(1.0, view->columnWidth(logical) / 80.0), summary});
    }
    return tabularLayout(windowTitleText(), columns, columns.size() > 8);
}

QString ListWindow::reportSubtitle() const
{
    QStringList dates;
    for (const auto &entry : m_dateBoxes) {
        const QDate d = dateOf(entry.first);
        if (d.isValid())
            dates << d.toString(u"yyyy-MM-dd"_s);
    }
    return dates.join(u"至"_s);
}

QString ListWindow::exportTitle() const
{
    return windowTitleText();
}

QVariantMap ListWindow::reportParameters() const
{
    return {};
}

void ListWindow::print()
{
    PrintRequest request;
    request.typeId = m_typeId;
    request.twoTypeId = m_twoTypeId;
    request.kindName = m_kindName.isEmpty() ? windowTitleText() : m_kindName;
    request.builtIn = builtInLayout();
    request.model = m_model;
    request.fieldNames = sourceFields();
    request.parameters = reportParameters();
    // The filter text goes into the report's subtitle label.
    if (!request.parameters.contains(u"Subtitle"_s))
        request.parameters.insert(u"Subtitle"_s, reportSubtitle());
    ReportPrinting::preview(this, request);
}

void ListWindow::exportRows()
{
    QStringList fieldNames{u"RecId"_s};
    QStringList captions{u"序号"_s};
    QList<int> offered{0};
    const QList<GridColumn> &columns = m_grid->columns();
    for (int i = 0; i < columns.size(); ++i) {
        fieldNames << columns.at(i).field;
        captions << columns.at(i).caption;
        // What the user hid stays out of the workbook too.
        if (!m_grid->view()->isColumnHidden(i + 1))
            offered << i + 1;
    }
    ExportDataSetToExcel(this, m_grid->gridModel(), fieldNames, captions, exportTitle(), offered);
}

void ListWindow::designReport()
{
    DesignRequest request;
    request.typeId = m_typeId;
    request.twoTypeId = m_twoTypeId < 0 ? 1 : m_twoTypeId;
    request.kindName = m_kindName.isEmpty() ? windowTitleText() : m_kindName;
    request.builtIn = builtInLayout();
    request.fieldNames << u"RecNo"_s;
    request.captions << u"序号"_s;
    for (const GridColumn &c : m_grid->columns()) {
        request.fieldNames << c.field;
        request.captions << c.caption;
    }
    request.sample = m_model;
    request.sampleFields = sourceFields();
    openReportDesigner(this, request);
}
