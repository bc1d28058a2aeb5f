/*
 * Base window for lists: a tool bar, a filter panel, a main grid and, if asked for, a detail grid
 * or a side panel. A subclass adds filters and commands and supplies buildQuery; the first showing
 * restores the grid layouts and runs the first search. From then on searching, sorting, period
 * choices, finished actions and change notices lead to reload, which runs the query, puts the
 * cursor back on its former key and refreshes commands and detail lines. Printing, export and
 * design work from the same model and columns. Set up detail, period and commands before the
 * window is shown.
 */
#include "client/shell/listwindow/listwindow.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/finance/financenotifier.h"
#include "client/data/ledger/ledgernotifier.h"
#include "client/data/query/picklist.h"
#include "client/reports/designer/reportdesign.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrequests.h"
#include "client/reports/export/exportwizard.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/listwindow/perioddialog.h"
#include "client/shell/helpers/shellmessages.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Serves both as the lowest date of the filter boxes and as the mark of an empty one, so this day
// itself cannot be used as a bound.
const QDate EmptyDate(1900, 1, 1);
}

// Builds the frame without reading any data: buildQuery belongs to the subclass, which is not
// constructed yet, so the first search waits for showEvent.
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
    m_print = m_toolBar->addAction(u"打印(&P)"_s);
    // Marks the place for addCommand: declared commands go in before the standard ones, in the
    // order they are added.
    m_standardStart = m_print;
    connect(m_print, &QAction::triggered, this, &ListWindow::print);
    m_export = m_toolBar->addAction(u"导出(&E)"_s);
    connect(m_export, &QAction::triggered, this, &ListWindow::exportRows);
    m_design = m_toolBar->addAction(u"报表设计"_s);
    connect(m_design, &QAction::triggered, this, &ListWindow::designReport);
    m_toolBar->addSeparator();
    m_exit = m_toolBar->addAction(u"退出(&X)"_s);
    connect(m_exit, &QAction::triggered, this, &ListWindow::closeWindow);

    auto *filterFrame = new QWidget(this);
    m_filterFrame = filterFrame;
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
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this, &ListWindow::showMenu);
    // The callback is looked up at each activation, so a subclass may set it after this
    // constructor has run.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (m_activated)
            m_activated();
    });
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        refreshCommands();
        reloadDetail();
    });

    m_grid->setSourceModel(m_model);
    m_grid->setSortingEnabled(true);
    // A window named "Fm_Depositing" keeps its layout in "Fm_DepositingMainCfg.Ini" in the layout
    // folder; the detail grid uses a different ending.
    m_grid->setLayoutName(AppState::layoutFolder() + windowName + u"MainCfg.Ini"_s);
    // Footer totals come from the database and not from the model, which may have read just the
    // first pages. After a failed search the last query is empty and so are the totals.
    m_grid->setSummaryProvider([this](const QStringList &sums, const QStringList &counts) {
        return m_lastQuery.isEmpty() ? QVariantMap() : m_lastQuery.summarize(Database::connection(), sums, counts);
    });
    // Sorting runs the query again in the new order, because sorting the rows read so far would
    // leave out those not fetched yet.
    connect(m_grid, &DataGrid::sortRequested, this, [this](const QString &field, Qt::SortOrder order) {
        m_sortField = field;
        m_sortOrder = order;
        reload();
    });
}

ListWindow::~ListWindow()
{
    // A window that was never shown has not restored its layout either, and saving here would
    // overwrite the user's stored one with the defaults.
    if (m_shown) {
        m_grid->saveLayout();
        if (m_detail)
            m_detail->saveLayout();
    }
}

// Turns the lowest date back into a null date, which the callers take as "no bound".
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
    // Remembered for showEvent, which hides the whole panel if it has neither filters nor a period
    // button.
    m_hasFilters = true;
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
    // Qt shows this text in place of the lowest date. It has to be a blank, since an empty string
    // would switch the feature off.
    box->setSpecialValueText(u" "_s);
    box->setDate(EmptyDate);
    box->setMinimumWidth(110);
    addFilterWidget(box);
    // The flag is acted on in showEvent, so "today" is the day of the first showing.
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

QComboBox *ListWindow::addPickListFilter(const QString &label, const QString &table, const QString &keyColumn,
                                         const QString &textColumn, int width)
{
    QComboBox *combo = addComboFilter(label, width);
    // A failed read is reported here and the box is still returned, without entries, so callers
    // need no null check.
    try {
        for (const PickEntry &entry : FillPickList(Database::connection(), table, keyColumn, textColumn))
            combo->addItem(entry.text, entry.key);
    } catch (const DbError &error) {
        QMessageBox::critical(this, u"错误"_s, error.message());
    }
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

// A column the user sorted by wins over the default order; "PaperCode" sorted downwards gives
// "PaperCode Desc".
QString ListWindow::orderBy() const
{
    if (!m_sortField.isEmpty())
        return m_sortField + (m_sortOrder == Qt::DescendingOrder ? u" Desc"_s : QString());
    return m_defaultOrder;
}

void ListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // From the second showing on, the rows are read again just when a change was announced while
    // the window was out of sight.
    if (m_shown) {
        catchUpReload();
        return;
    }
    m_shown = true;
    m_filterFrame->setVisible(m_hasFilters || m_periodButton);
    for (const auto &[box, today] : m_dateBoxes)
        if (today)
            box->setDate(QDate::currentDate());
    // The general set-up comes first, so that the user's stored layout has the last word.
    SetupGrid(m_grid);
    m_grid->restoreLayout();
    if (m_detail) {
        SetupGrid(m_detail);
        m_detail->restoreLayout();
    }
    reload();
}

void ListWindow::reload()
{
    // Cleared at the start: a queued reload that fires after this one finds nothing pending and
    // does no second read.
    m_reloadPending = false;
    m_stale = false;
    // Must be read before setQuery replaces the rows, since the current row is lost with them.
    const int keep = m_keyField.isEmpty() ? 0 : currentKey();
    try {
        m_lastQuery = buildQuery();
        m_model->setQuery(m_lastQuery.run(Database::connection(), orderBy()));
        // setQuery reports trouble through lastError and does not throw, so the error is raised
        // here to reach the same handler as the others.
        if (m_model->lastError().isValid())
            throw DbError(m_model->lastError(), m_lastQuery.statement());
        m_grid->refreshFooter();
    } catch (const DbError &error) {
        // Emptied so that the footer provider does not sum up a query that has failed.
        m_lastQuery = {};
        if (error.isLockTimeout()) // another client's upgrade held the table
            ShellMessages::dbError(this, error);
        else
            QMessageBox::critical(this, u"错误"_s, error.message());
    }
    if (!m_keyField.isEmpty())
        selectKey(keep);
    // Called outright, because an empty list or one without a key field may bring no change of row
    // to trigger them. This part runs after a failed read as well.
    refreshCommands();
    reloadDetail();
    Q_EMIT reloaded();
}

// 0 stands for "no row" and for "no key field", so real keys must not be 0.
int ListWindow::currentKey() const
{
    return m_keyField.isEmpty() ? 0 : m_grid->currentValue(m_keyField).toInt();
}

QList<int> ListWindow::selectedKeys() const
{
    QList<int> keys;
    if (m_keyField.isEmpty())
        return keys;
    QList<int> rows;
    if (QItemSelectionModel *selection = m_grid->view()->selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            rows << index.row();
    // The selection model need not give rows from top to bottom, so they are sorted to return the
    // keys in list order.
    std::sort(rows.begin(), rows.end());
    for (int row : std::as_const(rows))
        keys << m_grid->gridModel()->value(row, m_keyField).toInt();
    // A current row counts as the selection when no row is marked.
    if (keys.isEmpty() && m_grid->currentRow() >= 0)
        keys << currentKey();
    return keys;
}

void ListWindow::setMultiSelection(bool on)
{
    m_grid->view()->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListWindow::setSidePanel(QWidget *panel, int width)
{
    // The grid must still sit directly in the window's layout, so a window takes either this side
    // panel or setDetail, which moves the grid in the same way.
    auto *outer = qobject_cast<QVBoxLayout *>(layout());
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    outer->replaceWidget(m_grid, splitter);
    splitter->addWidget(panel);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    // With a panel of 200 in a window 900 wide the parts get 200 and 700. In a window still only
    // 300 wide the grid gets 200 and not 100.
    splitter->setSizes({width, qMax(width, this->width() - width)});
}

QVariant ListWindow::currentValue(const QString &field) const
{
    return m_grid->currentValue(field);
}

// Makes the row with this key current, or the first row when the key has gone, for instance after
// a deletion.
void ListWindow::selectKey(int key)
{
    QTableView *view = m_grid->view();
    if (m_grid->gridModel()->rowCount() == 0 || m_keyField.isEmpty())
        return;
    int row = 0;
    // Rows arrive in pages; the key may be on a later one. Key 0 is no row: the first one.
    for (int r = 0; key != 0; ++r) {
        if (r >= m_grid->gridModel()->rowCount()) {
            if (!m_model->canFetchMore())
                break;
            m_model->fetchMore();
            // Cancels the loop's own increment, so the same index is tested again after the fetch.
            // With 255 rows read, r = 255 fetches a page, drops to 254 and comes round to 255.
            --r;
            continue;
        }
        if (m_grid->gridModel()->value(r, m_keyField).toInt() == key) {
            row = r;
            break;
        }
    }
    // The declared columns start at grid column 1.
    view->setCurrentIndex(view->model()->index(row, 1));
}

// One command can give two actions, a button and a pop-up entry, which share one rule and so go on
// and off together. The button is returned if there is one, otherwise the menu entry, or null when
// both captions are empty.
QAction *ListWindow::addCommand(const ListCommand &command)
{
    Rule rule{{}, command.enabledWhen};
    QAction *first = nullptr;
    if (!command.caption.isEmpty()) {
        auto *action = new QAction(command.caption, this);
        if (command.run)
            connect(action, &QAction::triggered, this, command.run);
        m_toolBar->insertAction(m_standardStart, action);
        if (!command.dropDown.isEmpty()) {
            auto *menu = new QMenu(this);
            for (const auto &[text, run] : command.dropDown)
                connect(menu->addAction(text), &QAction::triggered, this, run);
            action->setMenu(menu);
            // The tool bar creates the button when the action is inserted, so its popup mode can
            // be set only after that. In this mode a click runs the command and the arrow opens
            // the menu.
            if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        rule.actions << action;
        first = action;
    }
    if (!command.menuCaption.isEmpty()) {
        auto *action = new QAction(command.menuCaption, this);
        if (command.run)
            connect(action, &QAction::triggered, this, command.run);
        m_menuActions << action;
        rule.actions << action;
        if (!first)
            first = action;
    }
    // The rule is first asked at the next refreshCommands, not here.
    m_rules << rule;
    return first;
}

void ListWindow::addMenuSeparator()
{
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_menuActions << separator;
}

void ListWindow::setStandardCommands(bool print, bool exportRows, bool design)
{
    // A command taken away is off for its shortcut too, not only out of sight.
    m_print->setVisible(print);
    m_print->setEnabled(print);
    m_export->setVisible(exportRows);
    m_export->setEnabled(exportRows);
    m_design->setVisible(design);
    m_design->setEnabled(design);
}

void ListWindow::refreshCommands()
{
    for (const Rule &rule : std::as_const(m_rules)) {
        // A command without a rule is always on.
        const bool on = !rule.enabledWhen || rule.enabledWhen();
        for (QAction *action : rule.actions)
            action->setEnabled(on);
    }
    for (const Rule &rule : std::as_const(m_detailRules)) {
        const bool on = !rule.enabledWhen || rule.enabledWhen();
        for (QAction *action : rule.actions)
            action->setEnabled(on);
    }
    // The choose action exists in selection mode alone.
    if (m_choose)
        m_choose->setEnabled(m_chooseRule || m_grid->currentRow() >= 0); // a rule may explain an empty list
}

void ListWindow::showMenu(const QPoint &pos)
{
    if (m_menuActions.isEmpty())
        return;
    // The rules are asked again right before the menu opens, because what they depend on may have
    // changed without a change of row.
    refreshCommands();
    QMenu menu(this);
    menu.addActions(m_menuActions);
    menu.exec(m_grid->view()->viewport()->mapToGlobal(pos));
}

// Puts the main grid and a detail grid into a vertical splitter. The statement runs for the
// current row, whose key it receives as ":key".
void ListWindow::setDetail(const QString &caption, const QList<GridColumn> &columns, const QString &statement)
{
    m_detailStatement = statement;
    m_detailModel = new QSqlQueryModel(this);
    m_detail = new DataGrid(this);
    m_detail->setColumns(columns);
    m_detail->setSourceModel(m_detailModel);
    m_detail->setLayoutName(AppState::layoutFolder() + objectName() + u"DetailCfg.Ini"_s);
    auto *box = new QWidget(this);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    if (!caption.isEmpty()) {
        auto *title = new QLabel(caption, box);
        title->setContentsMargins(6, 3, 6, 3);
        boxLayout->addWidget(title);
    }
    m_detailToolBar = new QToolBar(box);
    m_detailToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_detailToolBar->hide(); // until a detail command is declared
    boxLayout->addWidget(m_detailToolBar);
    boxLayout->addWidget(m_detail);
    connect(m_detail, &DataGrid::rowActivated, this, [this] {
        if (m_detailActivated)
            m_detailActivated();
    });
    // Detail commands depend on the current detail row, so a move there has to refresh them too.
    connect(m_detail, &DataGrid::currentRowChanged, this, &ListWindow::refreshCommands);
    auto *split = new QSplitter(Qt::Vertical, this);
    auto *outer = static_cast<QVBoxLayout *>(layout());
    outer->replaceWidget(m_grid, split);
    split->addWidget(m_grid);
    split->addWidget(box);
    // Spare height is shared 3 to 2 between the list and its detail.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
}

QAction *ListWindow::addDetailCommand(const ListCommand &command)
{
    // setDetail must have been called before, since it creates this tool bar.
    auto *action = m_detailToolBar->addAction(command.caption);
    if (command.run)
        connect(action, &QAction::triggered, this, command.run);
    m_detailToolBar->show();
    m_detailRules << Rule{{action}, command.enabledWhen};
    return action;
}

int ListWindow::currentDetailKey() const
{
    return m_detail && !m_detailKeyField.isEmpty() ? m_detail->currentValue(m_detailKeyField).toInt() : 0;
}

void ListWindow::reloadDetail()
{
    if (!m_detail)
        return;
    const int key = currentKey();
    // Read before the new query replaces the detail rows, like the main key in reload.
    const int keepDetail = currentDetailKey();
    try {
        // With no current row the grid is emptied, otherwise the lines of the bill shown before
        // would stay on screen.
        if (m_grid->currentRow() < 0) {
            m_detailModel->clear();
        } else {
            QVariantMap values = m_detailValues ? m_detailValues() : QVariantMap();
            // Inserted last, so the current key replaces any ":key" among the extra values.
            values.insert(u":key"_s, key);
            m_detailModel->setQuery(runBound(Database::connection(), m_detailStatement, values));
            if (m_detailModel->lastError().isValid())
                throw DbError(m_detailModel->lastError(), m_detailStatement);
            // The registration that was current stays current after a refresh.
            if (!m_detailKeyField.isEmpty() && m_detail->gridModel()->rowCount() > 0) {
                // Row 0 is the fallback when there was no current line before or when it no longer
                // exists.
                int row = 0;
                for (int r = 0; keepDetail != 0 && r < m_detail->gridModel()->rowCount(); ++r)
                    if (m_detail->gridModel()->value(r, m_detailKeyField).toInt() == keepDetail) {
                        row = r;
                        break;
                    }
                m_detail->view()->setCurrentIndex(m_detail->view()->model()->index(row, 1));
            }
        }
        m_detail->refreshFooter();
    } catch (const DbError &error) {
        QMessageBox::critical(this, u"错误"_s, error.message());
    }
}

void ListWindow::addPeriodSearch(const QList<PeriodEntry> &entries, Period initial)
{
    // Hidden but not removed: it still marks the place where filters and the period button are
    // inserted.
    m_search->hide();
    m_periodButton = new QToolButton(m_filterFrame);
    m_periodButton->setText(u"检索(&S)"_s);
    m_periodButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_periodButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(m_periodButton);
    for (const PeriodEntry &entry : entries) {
        // A copy for the lambda, which outlives the loop variable.
        const Period period = entry.period;
        connect(menu->addAction(entry.caption), &QAction::triggered, this, [this, period] {
            if (period != Period::Chosen) {
                applyPeriod(period);
                return;
            }
            // A cancelled dialog leaves the period and the listed rows as they were.
            PeriodDialog dialog(this);
            if (dialog.exec() != QDialog::Accepted)
                return;
            m_period = Period::Chosen;
            m_range = dialog.range();
            m_usePeriod = true;
            reload();
        });
    }
    m_periodButton->setMenu(menu);
    // Brings the period back after a search that left it out.
    connect(m_periodButton, &QToolButton::clicked, this, [this] {
        m_usePeriod = true;
        reload();
    });
    m_filters->insertWidget(m_filters->indexOf(m_search), m_periodButton);
    m_period = initial;
    // The starting range is set without a reload, since the first showing will search with it.
    m_range = periodRange(initial, QDate::currentDate());
    m_usePeriod = true;
}

void ListWindow::applyPeriod(Period period)
{
    m_period = period;
    // For a chosen period there is nothing to work out: the range stored before is kept.
    if (period != Period::Chosen)
        m_range = periodRange(period, QDate::currentDate());
    m_usePeriod = true;
    if (m_periodFrom) {
        // Where date boxes are in use, period() reads them and not m_range, so they must be filled
        // before the reload. An open end is written as the lowest date and read back as "no
        // bound".
        m_periodFrom->setDate(m_range.from.isValid() ? m_range.from : m_periodFrom->minimumDate());
        m_periodTo->setDate(m_range.to.isValid() ? m_range.to : m_periodTo->minimumDate());
        periodApplied(period);
    }
    reload();
}

void ListWindow::setPeriodBoxes(QDateEdit *from, QDateEdit *to)
{
    // Call this after addPeriodSearch, which sets the range shown here. The "today" mark of both
    // boxes is taken off, otherwise the first showing would put today's date over the starting
    // period.
    m_periodFrom = from;
    m_periodTo = to;
    // The boxes show the starting period at once (before the first search).
    for (auto &entry : m_dateBoxes)
        if (entry.first == from || entry.first == to)
            entry.second = false;
    from->setDate(m_range.from.isValid() ? m_range.from : from->minimumDate());
    to->setDate(m_range.to.isValid() ? m_range.to : to->minimumDate());
}

DateRange ListWindow::period() const
{
    // Once boxes are tied in, what they show is the range, and m_usePeriod is not consulted.
    if (m_periodFrom)
        return {dateOf(m_periodFrom), dateOf(m_periodTo)};
    return m_usePeriod ? m_range : DateRange{};
}

void ListWindow::searchWithoutPeriod()
{
    // The range itself is kept, so the period button can use it again.
    m_usePeriod = false;
    reload();
}

void ListWindow::setSelectionMode(bool on)
{
    // Choosing can be switched on once; a second call, or a call with false, changes nothing.
    if (!on || m_choose)
        return;
    m_choose = new QAction(u"选择(&S)"_s, this);
    m_toolBar->insertAction(m_exit, m_choose);
    connect(m_choose, &QAction::triggered, this, [this] {
        // The rule is asked on an empty list as well, so it can say why nothing was chosen.
        if (m_chooseRule && !m_chooseRule())
            return;
        if (m_grid->currentRow() < 0)
            return;
        // The key is stored before closing, because closing ends the loop in showModal and
        // chooseKey then returns it.
        m_chosenKey = currentKey();
        closeWindow();
    });
}

void ListWindow::showModal()
{
    // The window must outlive its closing, as chooseKey still reads the chosen key from it;
    // deleting it is then up to the caller.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::Window, true);
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    connect(this, &ListWindow::closed, &loop, &QEventLoop::quit);
    // If the window was closed while being shown, the closed signal has already gone by and the
    // loop would never be told to quit.
    if (isVisible())
        loop.exec();
}

int ListWindow::chooseKey()
{
    setSelectionMode(true);
    // Stays -1 when the window is closed without a choice.
    m_chosenKey = -1;
    showModal();
    return m_chosenKey;
}

void ListWindow::closeWindow()
{
    // Inside an MDI area the frame is closed, since closing the inner widget would not be the same
    // as closing its subwindow.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void ListWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A refused close must stay silent, because showModal takes the signal as the end of the
    // dialog.
    if (event->isAccepted())
        Q_EMIT closed();
}

bool ListWindow::runAction(const QString &question, const std::function<void()> &routine)
{
    // Asks the question and runs the routine; the outcome decides about the reload. It comes
    // before the return, so a caller's message appears over current rows.
    const DataAction::Outcome outcome = DataAction::run(this, question, routine);
    // A refusal may mean another client changed the row: show what is there now.
    if (outcome == DataAction::Outcome::Done || outcome == DataAction::Outcome::Refused)
        reload();
    return DataAction::succeeded(outcome);
}

// Tells whether the user can see the list now; scheduleReload uses it to put off work.
bool ListWindow::inView() const
{
    if (!isVisible())
        return false;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (sub->isMinimized())
            return false;
        // Behind a maximised active child a child is out of sight until it is activated.
        const QMdiArea *area = sub->mdiArea();
        const QMdiSubWindow *active = area ? area->activeSubWindow() : nullptr;
        if (active && active != sub && active->isMaximized())
            return false;
    }
    return true;
}

void ListWindow::catchUpReload()
{
    // Runs at showings and at changes of the subwindow's state, most of which have nothing to
    // catch up with.
    if (m_stale && inView())
        scheduleReload();
}

void ListWindow::scheduleReload()
{
    // A large list out of sight is not read again after every posting: once, when seen.
    if (!inView()) {
        m_stale = true;
        // The state change is what later tells that the window can be seen again. The unique
        // connection keeps repeated notices from stacking up calls.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            connect(sub, &QMdiSubWindow::windowStateChanged, this, &ListWindow::catchUpReload, Qt::UniqueConnection);
        return;
    }
    // One action may say "stock changed" and "money changed" and more: one reload for all.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    // A zero timer waits until control is back in the event loop, so notices sent during one
    // action collapse into one reload. The flag is tested again because a direct reload may have
    // done the work meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (m_reloadPending)
            reload();
    });
}

void ListWindow::reloadOnStockChange()
{
    // The unique connection makes a repeated call harmless.
    connect(LedgerNotifier::instance(), &LedgerNotifier::stockChanged, this, &ListWindow::scheduleReload, Qt::UniqueConnection);
}

void ListWindow::reloadOnMoneyChange()
{
    connect(LedgerNotifier::instance(), &LedgerNotifier::moneyChanged, this, &ListWindow::scheduleReload, Qt::UniqueConnection);
    // The money routines announce through their own notifier, once per committed action.
    connect(FinanceNotifier::instance(), &FinanceNotifier::moneyChanged, this, &ListWindow::scheduleReload,
            Qt::UniqueConnection);
}

void ListWindow::reloadOnPointsChange()
{
    connect(FinanceNotifier::instance(), &FinanceNotifier::pointsChanged, this, &ListWindow::scheduleReload, Qt::UniqueConnection);
}

// Names of the fields the query returned, in its order, including those without a grid column.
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
        // Columns are looked up by field, and those the user has hidden stay off the print.
        const int logical = m_grid->gridModel()->gridColumnOfField(c.field);
        if (view->isColumnHidden(logical))
            continue;
        Aggregate summary = Aggregate::None;
        if (c.footer == GridColumn::Footer::Sum)
            summary = Aggregate::Sum;
        else if (c.footer == GridColumn::Footer::Count)
            summary = Aggregate::Count;
        // 80 pixels on screen make one unit of width: 200 pixels give 2.5, while 40 pixels are
        // raised to the minimum of 1.
        columns.append({c.field, c.caption, qMax(1.0, view->columnWidth(logical) / 80.0), summary});
    }
    // The count includes the number column, so eight visible fields already make nine and pass
    // true.
    return tabularLayout(windowTitleText(), columns, columns.size() > 8);
}

// Two filled date boxes give both dates joined by "至", one gives its date alone, and empty boxes
// are left out.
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
    // A dated report says which day or days it covers, as "销售日报(2026-12-14)".
    const QString dates = reportSubtitle();
    if (m_dateBoxes.isEmpty() || dates.isEmpty())
        return windowTitleText();
    return windowTitleText() + u'(' + dates + u')';
}

QVariantMap ListWindow::reportParameters() const
{
    return {};
}

void ListWindow::print()
{
    printWith(true);
}

void ListWindow::printBuiltIn()
{
    printWith(false);
}

void ListWindow::printWith(bool storedDefault)
{
    if (!mayPrint())
        return;
    PrintRequest request;
    request.typeId = storedDefault ? m_typeId : 0; // kind 0: the built-in layout
    request.twoTypeId = m_twoTypeId;
    request.kindName = m_kindName.isEmpty() ? windowTitleText() : m_kindName;
    request.builtIn = builtInLayout();
    request.model = m_model;
    request.fieldNames = sourceFields();
    // Read first, so a subtitle supplied by the subclass is kept and the dates fill in only where
    // there is none.
    request.parameters = reportParameters();
    // The filter text goes into the report's subtitle label.
    if (!request.parameters.contains(u"Subtitle"_s))
        request.parameters.insert(u"Subtitle"_s, reportSubtitle());
    ReportPrinting::preview(this, request);
}

void ListWindow::exportRows()
{
    if (!mayExport())
        return;
    // The number column takes index 0 in these parallel lists, so grid column i stands at i + 1
    // throughout.
    QStringList fieldNames{u"RecId"_s};
    QStringList captions{u"序号"_s};
    QList<int> offered{0};

    const QList<GridColumn> &columns = m_grid->columns();
    for (int i = 0; i < columns.size(); ++i) {
        fieldNames << columns.at(i).field;
        // A caption set for the export wins over the grid's own.
        captions << m_exportCaptions.value(columns.at(i).field, columns.at(i).caption);
        // What the user hid stays out of the workbook too.
        if (m_exportFields.isEmpty() && !m_grid->view()->isColumnHidden(i + 1))
            offered << i + 1;
    }
    // Declared export fields alone, shown or not, in their order.
    for (const auto &[field, caption] : std::as_const(m_exportFields))
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0) {
                // Fields are matched without regard to case, and one that has no grid column is
                // passed over. The caption is replaced at the same shifted index.
                offered << i + 1;
                if (!caption.isEmpty())
                    captions[i + 1] = caption;
            }
    ExportDataSetToExcel(this, m_grid->gridModel(), fieldNames, captions, exportTitle(), offered);
}

void ListWindow::designReport()
{
    DesignRequest request;
    request.typeId = m_typeId;
    // A negative sub-kind is designed as 1, while printWith passes it on unchanged.
    request.twoTypeId = m_twoTypeId < 0 ? 1 : m_twoTypeId;
    request.kindName = m_kindName.isEmpty() ? windowTitleText() : m_kindName;
    request.builtIn = builtInLayout();
    request.fieldNames << u"RecNo"_s;
    request.captions << u"序号"_s;
    // Hidden columns are offered to the designer too, though the built-in layout leaves them out.
    for (const GridColumn &c : m_grid->columns()) {
        request.fieldNames << c.field;
        request.captions << c.caption;
    }
    // The listed rows go along as sample data, with the field names of the query and not those of
    // the grid.
    request.sample = m_model;
    request.sampleFields = sourceFields();
    openReportDesigner(this, request);
}
