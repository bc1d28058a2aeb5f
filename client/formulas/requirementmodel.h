#pragma once

#include "client/data/production/materialrequirement.h"
#include "client/shell/grid/gridcolumn.h"

#include <QAbstractTableModel>

// The requirement rows a budget or viewer window computed, as a table whose columns are
// the rows' fields (requirementFields() without RecId: rows are numbered by the grid).
class RequirementModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RequirementModel(QObject *parent = nullptr);

    void setRows(const QList<RequirementRow> &rows);
    const QList<RequirementRow> &rows() const { return m_rows; }
    // The model's column fields, in order.
    static QStringList fields();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<RequirementRow> m_rows;
};

// The requirement grid's columns; the viewer adds "备注".
QList<GridColumn> requirementColumns(bool withRemark);
