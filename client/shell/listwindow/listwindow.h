#pragma once

#include "client/data/query/listquery.h"
#include "client/data/reporting/reportlayout.h"
#include "client/shell/grid/gridcolumn.h"

#include <QWidget>

class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QToolBar;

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

    // The date a date box holds, or a null date when it is left empty.
    static QDate dateOf(const QDateEdit *box);

public Q_SLOTS:
    // Runs the list statement again and refreshes the footer; a database error is shown.
    void reload();
    void print();
    void exportRows();
    void designReport();

Q_SIGNALS:
    void reloaded();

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

    void setColumns(const QList<GridColumn> &columns);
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
    void addFilterWidget(QWidget *widget);
    void setSearchText(const QString &text);
    // An extra toolbar button, placed before "退出(&X)".
    QAction *addToolAction(const QString &text);

    void showEvent(QShowEvent *event) override;

private:
    QString windowTitleText() const;
    QStringList sourceFields() const;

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
};
