#pragma once

#include "client/data/format/fieldformat.h"
#include "client/shell/grid/gridcolumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>

// What a grid shows over any source model (a QSqlQueryModel that fetches on demand, or an
// in-memory model): the row number "序号" first, then the declared columns picked from the
// source by field name, numbers formatted by their field's class and row colours by rule.
// No per-row objects: everything is computed when a cell is painted.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using RowColorRule = std::function<std::optional<QColor>(const QAbstractItemModel *source, int row)>;
    static constexpr const char16_t *RowNumberCaption = u"序号";

    explicit GridModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source);
    QAbstractItemModel *sourceModel() const { return m_source; }
    // The field name of each source column (the caller knows them; QSqlQueryModel's record
    // is used when none are given).
    void setSourceFieldNames(const QStringList &names);
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setCaption(int column, const QString &caption);
    void setRowColorRule(RowColorRule rule) { m_rowColor = std::move(rule); }
    // Formats numbers by field class; SetupGrid turns it on.
    void setFormatByField(bool on);

    // Grid column 0 is "序号"; declared column i is grid column i + 1.
    int gridColumnOfField(const QString &field) const;
    int sourceColumn(int gridColumn) const;
    FieldClass fieldClass(int gridColumn) const;
    int decimals(int gridColumn) const; // -1: not a formatted number

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The raw value of a cell of the source by field name (for rules and actions).
    QVariant value(int row, const QString &field) const;

private:
    void remap();
    QModelIndex sourceIndex(const QModelIndex &index) const;

    QPointer<QAbstractItemModel> m_source;
    QStringList m_sourceFields;
    QList<GridColumn> m_columns;
    QList<int> m_sourceColumn;      // per declared column; -1 when the source lacks the field
    QList<FieldClass> m_classes;
    RowColorRule m_rowColor;
    bool m_formatByField = true;
};

// Row colour rules that bill and stock windows share.
namespace RowColors {
// Posted bills are drawn dark green.
GridModel::RowColorRule postedWhen(const QString &flagField);
// Forewarning: olive below the lower limit, red above the upper limit.
GridModel::RowColorRule stockWarning(const QString &amountField, const QString &lowerField, const QString &upperField);
}
