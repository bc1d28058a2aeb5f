#pragma once

#include "client/shell/grid/gridcolumn.h"
#include "client/shell/grid/gridmodel.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>

class GridFooter;
class QTableView;

// The shared data grid: a table view over a GridModel with a footer row ("合计：" under
// the first text column, sums or counts of the declared columns over all rows), a header
// menu to show and hide columns, and column layouts kept per user and layout name.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    // Footer figures over all rows: lower-case field name → value. A window with a list
    // statement sums in SQL; without a provider the grid reads every row of its model.
    using SummaryProvider = std::function<QVariantMap(const QStringList &sumFields, const QStringList &countFields)>;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    QTableView *view() const { return m_view; }
    GridModel *gridModel() const { return m_model; }

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_model->columns(); }
    void setSourceModel(QAbstractItemModel *source, const QStringList &fieldNames = {});
    void setSummaryProvider(SummaryProvider provider) { m_summary = std::move(provider); }
    void setRowColorRule(GridModel::RowColorRule rule);
    void setFooterVisible(bool visible);
    // Header clicks ask the owner to sort (the database sorts every row, not only the
    // fetched ones); without a listener the grid does not sort.
    void setSortingEnabled(bool on);

    // Recomputes the footer; the owner calls it after every reload.
    void refreshFooter();
    QString footerText(const QString &field) const;

    // The row under the cursor (-1 for none) and a source value of it.
    int currentRow() const;
    QVariant currentValue(const QString &field) const;

    // The layout name is LayoutFolder + window name + "MainCfg.Ini" (or "DetailCfg.Ini").
    void setLayoutName(const QString &name) { m_layoutName = name; }
    QString layoutName() const { return m_layoutName; }
    bool restoreLayout();
    void saveLayout() const;
    // The column widths, order and visibility as text, and back (what saveLayout stores).
    QByteArray layoutState() const;
    bool applyLayoutState(const QByteArray &state);

Q_SIGNALS:
    void sortRequested(const QString &field, Qt::SortOrder order);
    void rowActivated(int row);
    void currentRowChanged(int row);

private:
    void applyColumnVisibility();
    void showHeaderMenu(const QPoint &pos);

    QTableView *m_view = nullptr;
    GridModel *m_model = nullptr;
    GridFooter *m_footer = nullptr;
    SummaryProvider m_summary;
    QString m_layoutName;
    bool m_sorting = false;
};
