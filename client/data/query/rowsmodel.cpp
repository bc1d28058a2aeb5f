/*
 * Keeps the result of a query in memory as a flat table for Qt views. load sets the field names
 * and the rows together; replaceRows later refreshes some rows under those same names, so its
 * query must return the same columns in the same order. Changes are announced to attached views as
 * they are made, which keeps their indexes in step with the rows.
 */
#include "client/data/query/rowsmodel.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

RowsModel::RowsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

QList<QVariant> RowsModel::rowOf(const QSqlQuery &query, int columns)
{
    QList<QVariant> row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c)
        row.append(query.value(c));
    return row;
}

void RowsModel::load(QSqlQuery &query)
{
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        m_fields << record.fieldName(i);
    while (query.next())
        m_rows.append(rowOf(query, int(m_fields.size())));
    endResetModel();
}

// With held keys 1, 2, 3 and keys {2, 3, 9}, a query returning 3 and 9 replaces row 3, removes row
// 2 and appends 9. The query must be limited to the same keys, since a row with another key would
// be appended as new.
void RowsModel::replaceRows(const QString &keyField, const QSet<int> &keys, QSqlQuery &query)
{
    const int key = fieldIndex(keyField);
    if (key < 0 || keys.isEmpty()) {
        while (query.next()) {}
        return;
    }
    QHash<int, QList<QVariant>> fresh;
    // The hash has no order of its own, so this list keeps the query's order for the rows to
    // append.
    QList<int> freshOrder;
    while (query.next()) {
        const int k = query.value(key).toInt();
        if (!fresh.contains(k))
            freshOrder.append(k);
        fresh.insert(k, rowOf(query, int(m_fields.size())));
    }
    // Bottom up, so the rows still to visit keep their numbers.
    for (int r = int(m_rows.size()) - 1; r >= 0; --r) {
        const int k = m_rows.at(r).at(key).toInt();
        if (!keys.contains(k))
            continue;
        if (auto it = fresh.find(k); it != fresh.end()) {
            m_rows[r] = *it;
            // What is still in fresh after this loop matched no held row and is therefore new.
            fresh.erase(it);
            Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
        } else {
            beginRemoveRows({}, r, r);
            m_rows.removeAt(r);
            endRemoveRows();
        }
    }
    for (int k : std::as_const(freshOrder)) {
        auto it = fresh.find(k);
        if (it == fresh.end())
            continue;
        const int r = int(m_rows.size());
        beginInsertRows({}, r, r);
        m_rows.append(*it);
        endInsertRows();
    }
}

// The field names stay, so the columns remain and replaceRows can still find its key field.
void RowsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int RowsModel::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows.at(index.row()).value(index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
