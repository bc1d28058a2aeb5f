#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The rows of a list held in memory, so that some of them can be read again alone: a
// posting that touched three goods replaces those three rows of a summary of thousands
// instead of grouping the whole ledger again. Header data names each column's field.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RowsModel(QObject *parent = nullptr);

    // Every row of the query (read to the end), replacing what was held.
    void load(QSqlQuery &query);
    // The rows whose `keyField` is one of `keys` become what the query returns for them:
    // a row it returns is replaced in place or appended, a held row it no longer returns
    // is removed. Rows of other keys stay as they are.
    void replaceRows(const QString &keyField, const QSet<int> &keys, QSqlQuery &query);
    void clear();

    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static QList<QVariant> rowOf(const QSqlQuery &query, int columns);

    QStringList m_fields;
    QList<QList<QVariant>> m_rows;
};
