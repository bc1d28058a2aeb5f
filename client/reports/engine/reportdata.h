#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QAbstractItemModel;

// The rows and values a report prints: a snapshot of a model taken by field name, plus
// named parameters (subtitle, company name, bill header values). "RecNo" is the row number.
class ReportData
{
public:
    ReportData() = default;
    // Reads every row of the model (fetching the rest first when it fetches on demand).
    // `fieldNames` name the model's columns; empty: the model's own names.
    ReportData(const QAbstractItemModel *model, const QStringList &fieldNames, const QVariantMap &parameters = {});

    void setParameter(const QString &name, const QVariant &value);
    bool hasParameter(const QString &name) const;
    QVariant parameter(const QString &name) const;

    int rowCount() const { return int(m_rows.size()); }
    // A row's value by field name (case-insensitive); a parameter of that name outside rows.
    QVariant value(int row, const QString &field) const;
    bool hasField(const QString &field) const;
    void appendRow(const QList<QVariant> &values);
    void setFieldNames(const QStringList &names);

private:
    int column(const QString &field) const;

    QStringList m_fields;
    QHash<QString, int> m_index;   // lower-case field → column
    QList<QList<QVariant>> m_rows;
    QVariantMap m_parameters;      // keys in lower case
};
