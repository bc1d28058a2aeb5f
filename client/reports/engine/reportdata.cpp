/*
 * Copies a model's cells into plain lists once and afterwards answers lookups by field name, so
 * later changes in the model do not affect the report. Names are folded to lower case both when
 * stored and when looked up. Lookups that find no cell fall back to the named parameters.
 */
#include "client/reports/engine/reportdata.h"

#include <QAbstractItemModel>
#include <QSqlQueryModel>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

ReportData::ReportData(const QAbstractItemModel *model, const QStringList &fieldNames, const QVariantMap &parameters)
{
    // Parameters are stored before the model is checked, so a report without a model still has
    // them.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        setParameter(it.key(), it.value());
    if (!model)
        return;
    QStringList names = fieldNames;
    if (names.isEmpty()) {
        if (auto *sql = qobject_cast<const QSqlQueryModel *>(model)) {
            const QSqlRecord record = sql->record();
            for (int i = 0; i < record.count(); ++i)
                names << record.fieldName(i);
        } else {
            for (int i = 0; i < model->columnCount(); ++i)
                names << model->headerData(i, Qt::Horizontal).toString();
        }
    }
    setFieldNames(names);
    // A print covers every row, not only those a grid has fetched so far.
    auto *fetching = const_cast<QAbstractItemModel *>(model);
    while (fetching->canFetchMore({}))
        fetching->fetchMore({});
    const int rows = model->rowCount();
    // Cells without a name could not be looked up, so they are not copied: five columns with three
    // names give rows of three values.
    const int columns = qMin(model->columnCount(), int(names.size()));
    m_rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << model->index(r, c).data(Qt::EditRole);
        m_rows << row;
    }
}

void ReportData::setFieldNames(const QStringList &names)
{
    // With duplicate names the first column wins: "Name", "Qty", "name" gives name → 0 and qty →
    // 1. Rows already stored are not rearranged, so their values must match the new order.
    m_fields = names;
    m_index.clear();
    for (int i = 0; i < names.size(); ++i)
        if (!m_index.contains(names.at(i).toLower()))
            m_index.insert(names.at(i).toLower(), i);
}

void ReportData::appendRow(const QList<QVariant> &values)
{
    m_rows << values;
}

void ReportData::setParameter(const QString &name, const QVariant &value)
{
    m_parameters.insert(name.toLower(), value);
}

bool ReportData::hasParameter(const QString &name) const
{
    return m_parameters.contains(name.toLower());
}

QVariant ReportData::parameter(const QString &name) const
{
    return m_parameters.value(name.toLower());
}

int ReportData::column(const QString &field) const
{
    return m_index.value(field.toLower(), -1);
}

bool ReportData::hasField(const QString &field) const
{
    return column(field) >= 0;
}

QVariant ReportData::value(int row, const QString &field) const
{
    // Row numbers are tested before the columns, so a model column called RecNo or RecId is
    // hidden. Row 0 gives 1; a negative row gives a null value.
    if (field.compare(u"RecNo"_s, Qt::CaseInsensitive) == 0 || field.compare(u"RecId"_s, Qt::CaseInsensitive) == 0)
        return row >= 0 ? QVariant(row + 1) : QVariant();
    const int c = column(field);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return parameter(field);
    // A row from appendRow() may be shorter than the field list; value() then yields an invalid
    // QVariant instead of reading past the end.
    return m_rows.at(row).value(c);
}
