#pragma once

#include "client/data/query/listquery.h"
#include "client/data/query/period.h"
#include "client/data/reporting/reportlayout.h"
#include "client/shell/grid/gridcolumn.h"

#include <QHash>
#include <QWidget>

#include <functional>

class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QSqlQueryModel;
class QToolBar;
class QToolButton;

// A command of a list window, declared once: it fills the tool bar and the grid's pop-up
// menu, and its enable rule is asked again whenever the current row changes.
struct ListCommand
{
    QString caption;                       // on the tool bar; empty: not there
    QString menuCaption;                   // in the pop-up menu; empty: not there
    std::function<void()> run;
    std::function<bool()> enabledWhen;     // on the current row; empty: always enabled
    // A drop-down tool button: the button runs `run`, its menu these entries.
    QList<QPair<QString, std::function<void()>>> dropDown;
};

// The list and report window: an MDI child with a filter bar, a search button, one grid
// with footer sums and a toolbar "打印(&P)", "导出(&E)", "报表设计", "退出(&X)". A concrete
// window declares its filters and columns in its constructor and says what to select in
// buildQuery(); printing, export, layouts and the footer come from here.
class ListWindow : public QWidget
{
    Q_OBJECT
public:
    // `windowName` names the grid layout ("Fm_StorageManage" → ...Fm_StorageManageMainCfg.Ini).
    ListWindow(const QString &windowName, const QString &title, QWidget *parent = nullptr);
    ~ListWindow() override;

    DataGrid *grid() const { return m_grid; }
    QSqlQueryModel *model() const { return m_model; }
    QToolBar *toolBar() const { return m_toolBar; }
    QPushButton *searchButton() const { return m_search; }
    QString windowName() const { return objectName(); }
    DataGrid *detailGrid() const { return m_detail; }
    QSqlQueryModel *detailModel() const { return m_detailModel; }
    // The key of the detail grid's current row (0 when there is none or no key field).
    int currentDetailKey() const;
    QToolBar *detailToolBar() const { return m_detailToolBar; }

    // The key of the current row (0 when there is none) and selecting a row by key (the
    // first row when no row has it).
    int currentKey() const;
    QVariant currentValue(const QString &field) const;
    void selectKey(int key);
    // The keys of the selected rows in row order (the current row's alone without a
    // multi-row selection).
    QList<int> selectedKeys() const;

    // The pop-up menu as it would open now (its actions' states follow the current row).
    QList<QAction *> menuActions() const { return m_menuActions; }

    // Selection mode: the tool bar gains "选择(&S)", which closes the window with the current
    // row's key. Shows the window modal and returns the key, or -1 when closed otherwise.
    int chooseKey();
    // Shows the window as a modal dialog (an account statement) and returns when it closes.
    void showModal();

    // The period the list is searched with; a null range when the search is without one.
    DateRange period() const;
    void applyPeriod(Period period);
    // A search without the period (Enter in a text box of a bill list).
    void searchWithoutPeriod();

    // The date a date box holds, or a null date when it is left empty.
    static QDate dateOf(const QDateEdit *box);

public Q_SLOTS:
    // Runs the list statement again and refreshes the footer; a database error is shown.
    void reload();
    void print();
    // The built-in layout, without looking for a stored default.
    void printBuiltIn();
    void exportRows();
    void designReport();

Q_SIGNALS:
    void reloaded();
    void closed();

protected:
    virtual ListQuery buildQuery() const = 0;
    // The ordering after " Order By "; a header click replaces it.
    virtual QString orderBy() const;
    // The layout printed when no default one is stored for the report kind. By default a
    // table of the visible columns under the window's title.
    virtual ReportLayout builtInLayout() const;
    // The text of the report's subtitle label (by default the date range of the filters).
    virtual QString reportSubtitle() const;
    // By default the window's title, followed by the dates of the filters in brackets.
    virtual QString exportTitle() const;
    // Values a layout's fields and labels may name besides the rows.
    virtual QVariantMap reportParameters() const;
    // Whether printing and exporting may run now: asked by every route (tool bar, pop-up,
    // shortcut, a direct call), so a window can refuse them for a user without a right.
    virtual bool mayPrint() const { return true; }
    virtual bool mayExport() const { return true; }

    void setColumns(const QList<GridColumn> &columns);
    // The fields "导出(&E)" offers, in this order with these captions, in place of the
    // grid's shown columns; an empty caption keeps the grid's (a field the rows lack is left out).
    void setExportFields(const QList<QPair<QString, QString>> &fieldsAndCaptions) { m_exportFields = fieldsAndCaptions; }
    void setDefaultOrder(const QString &orderBy) { m_defaultOrder = orderBy; }
    // The report kind (ReportType) that stored layouts are looked up under; a negative
    // sub-kind looks up by kind alone.
    void setReportKind(int typeId, int twoTypeId, const QString &kindName = {});
    // A window without stored layouts hides "报表设计".
    void setDesignVisible(bool visible);

    // Filter bar. Dates start as today (or empty) when the window is first shown.
    QDateEdit *addDateFilter(const QString &label, bool today = true);
    QLineEdit *addTextFilter(const QString &label, int width = 120);
    QComboBox *addComboFilter(const QString &label, int width = 120);
    // A drop-down over a table (FillPickList): a blank first entry keyed -99, then the rows.
    QComboBox *addPickListFilter(const QString &label, const QString &table, const QString &keyColumn,
                                 const QString &textColumn, int width = 120);
    void addFilterWidget(QWidget *widget);
    void setSearchText(const QString &text);
    // An extra toolbar button, placed before "退出(&X)".
    QAction *addToolAction(const QString &text);

    // The key field of the rows (UserID, StockBillID).
    void setKeyField(const QString &field) { m_keyField = field; }
    // Commands go on the tool bar before the print, export and design buttons, and into
    // the pop-up menu in the order declared. Returns the tool bar action (or the menu's).
    QAction *addCommand(const ListCommand &command);
    void addMenuSeparator();
    // What a double click on a row does.
    void setRowActivated(std::function<void()> run) { m_activated = std::move(run); }
    // Which of "打印(&P)", "导出(&E)", "报表设计" the window has.
    void setStandardCommands(bool print, bool exportRows, bool design);
    // Enables the commands by their rules (after the row changed or the data did).
    void refreshCommands();

    // A second grid below the first with the lines of the current row: `statement` binds
    // the current key as ":key". Its layout is kept under "...DetailCfg.Ini".
    void setDetail(const QString &caption, const QList<GridColumn> &columns, const QString &statement);
    // Further values the detail statement binds besides ":key" (the bounds of the search).
    void setDetailValues(std::function<QVariantMap()> values) { m_detailValues = std::move(values); }
    void reloadDetail();
    // After setDetail: the detail rows' key field (currentDetailKey()), and commands on a
    // tool bar of their own above them, whose enable rules follow the detail's current row.
    void setDetailKeyField(const QString &field) { m_detailKeyField = field; }
    QAction *addDetailCommand(const ListCommand &command);
    void setDetailRowActivated(std::function<void()> run) { m_detailActivated = std::move(run); }

    // The "检索(&S)" button with the period menu: the button searches with the last
    // period, each entry sets its period and searches; the list starts with `initial`.
    // The dates reach the statement through period() (the window's buildQuery applies
    // them to its own date column).
    void addPeriodSearch(const QList<PeriodEntry> &entries = billListPeriods(), Period initial = Period::ThisMonth);
    // The period menu writes its dates into these two filter boxes ("all" empties them)
    // and the boxes bound the search; the user may change them before searching again.
    void setPeriodBoxes(QDateEdit *from, QDateEdit *to);
    // Called after a period entry set its dates, before the search (to clear other filters).
    virtual void periodApplied(Period) {}
    // Selection mode (see chooseKey()).
    void setSelectionMode(bool on);
    // Asked before "选择(&S)" closes the window, also on an empty list: false (after telling
    // the user why) keeps it open.
    void setChooseRule(std::function<bool()> rule) { m_chooseRule = std::move(rule); }
    // Several rows may be selected at once (selectedKeys()).
    void setMultiSelection(bool on);
    // A panel left of the grid (a group tree), in a splitter with the grid.
    void setSidePanel(QWidget *panel, int width = 180);

    // Ask → wait cursor → routine → refusal as information, failure as error → reload
    // (keeping the current row). Returns whether the routine ran through.
    bool runAction(const QString &question, const std::function<void()> &routine);
    // Reloads once per action after the data module says stock or money changed. A window
    // out of sight (hidden, minimised, or behind the maximised active child) reloads when it
    // is shown or activated again, once, however many actions came in between.
    void reloadOnStockChange();
    void reloadOnMoneyChange();
    void reloadOnPointsChange();
    // The export names this field so, where its workbook heading differs from the grid's.
    void setExportCaption(const QString &field, const QString &caption) { m_exportCaptions.insert(field, caption); }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString windowTitleText() const;
    QStringList sourceFields() const;
    void showMenu(const QPoint &pos);
    void scheduleReload();
    void catchUpReload();
    bool inView() const;
    void closeWindow();

    DataGrid *m_grid = nullptr;
    QSqlQueryModel *m_model = nullptr;
    QToolBar *m_toolBar = nullptr;
    QHBoxLayout *m_filters = nullptr;
    QPushButton *m_search = nullptr;
    QAction *m_design = nullptr;
    QAction *m_exit = nullptr;
    QList<QPair<QDateEdit *, bool>> m_dateBoxes;
    QString m_defaultOrder;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_typeId = 0;
    int m_twoTypeId = -1;
    QString m_kindName;
    bool m_shown = false;
    ListQuery m_lastQuery;

    QWidget *m_filterFrame = nullptr;
    QAction *m_print = nullptr;
    QAction *m_export = nullptr;
    QAction *m_standardStart = nullptr;
    QString m_keyField;
    struct Rule
    {
        QList<QAction *> actions;
        std::function<bool()> enabledWhen;
    };
    QList<Rule> m_rules;
    QList<QAction *> m_menuActions;
    std::function<void()> m_activated;
    bool m_hasFilters = false;

    DataGrid *m_detail = nullptr;
    QSqlQueryModel *m_detailModel = nullptr;
    QString m_detailStatement;
    QString m_detailKeyField;
    QToolBar *m_detailToolBar = nullptr;
    std::function<void()> m_detailActivated;
    std::function<QVariantMap()> m_detailValues;
    QList<Rule> m_detailRules;
    QDateEdit *m_periodFrom = nullptr;
    QDateEdit *m_periodTo = nullptr;

    QToolButton *m_periodButton = nullptr;
    Period m_period = Period::All;
    DateRange m_range;
    bool m_usePeriod = false;

    QAction *m_choose = nullptr;
    int m_chosenKey = -1;
    std::function<bool()> m_chooseRule;
    bool m_reloadPending = false;
    QHash<QString, QString> m_exportCaptions;
    bool m_stale = false; // a notice came while out of sight
    QList<QPair<QString, QString>> m_exportFields;
    void printWith(bool storedDefault);
};
