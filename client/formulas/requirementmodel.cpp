/*
 * Presents computed requirement rows as a flat, read-only table and defines the grid columns that
 * show them. setRows() swaps the whole content at once. Columns have no fixed numbers: fields()
 * gives their order, and counting, cell lookup and raw headers all go by it.
 */
#include "client/formulas/requirementmodel.h"

using namespace Qt::Literals::StringLiterals;

RequirementModel::RequirementModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

QStringList RequirementModel::fields()
{
    QStringList list = requirementFields();
    list.removeAll(u"RecId"_s);
    return list;
}

void RequirementModel::setRows(const QList<RequirementRow> &rows)
{
    // The reset pair tells attached views to drop their indexes and read everything again; the
    // rows may change only between the two calls.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int RequirementModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RequirementModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fields().size());
}

QVariant RequirementModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // The column number is turned into a field name, and the row is asked for that name.
    return m_rows.at(index.row()).value(fields().value(index.column()));
}

QVariant RequirementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return fields().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QList<GridColumn> requirementColumns(bool withRemark)
{
    QList<GridColumn> columns{
        column(u"GoodsName"_s, u"商品名称"_s, 100),       column(u"GoodsCode"_s, u"商品编码"_s, 70),
        column(u"ProduceAmount"_s, u"计划生产数量"_s, 86), column(u"SourceGoodsName"_s, u"产品原料"_s, 100),
        column(u"SourceGoodCode"_s, u"原料编码"_s, 70),     column(u"SourceGoodsSpec"_s, u"原料规格"_s, 70),
        column(u"SourceGoodsModal"_s, u"原料型号"_s, 70),   column(u"IsProduce"_s, u"可否生产"_s, 60),
        column(u"SourcePercent"_s, u"添加量(%)"_s, 66),     column(u"SourceAmount"_s, u"需要原料数量"_s, 86),
        column(u"StockAmount"_s, u"仓库原料数量"_s, 86),    column(u"SourceRetainAmount"_s, u"剩余原料数"_s, 76),
    };
    for (GridColumn &c : columns) {
        // Matches ProduceAmount, SourceAmount, StockAmount and SourceRetainAmount, which then
        // share the format of Amount; SourcePercent does not match.
        if (c.field.endsWith(u"Amount"_s))
            c.formatLike = u"Amount"_s;
        c.keepCaption = true; // the product's and the material's names, not the catalogue's
    }
    if (withRemark)
        columns << column(u"Remark"_s, u"备注"_s, 120);
    return columns;
}
