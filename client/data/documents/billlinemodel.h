#pragma once

#include "client/data/documents/billkind.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

// The lines of one bill as a table model. While the bill is new ("Add") the lines live
// here until the bill is saved; once it exists ("Edit") every change is written at once
// through the bill routines, which refuse it when the bill is posted. Columns are field
// names; a field the kind does not store (a goods name, a line total) is shown only.
class BillLineModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    // A field computed from others on every line: left × right, empty when either is 0.
    struct Product
    {
        QString field;
        QString left;
        QString right;
        bool stored = false; // written with the line (Area), or only shown (TotalPrice)
        // When set: (left − subtrahend) × right, shown also when it is 0 (a count's gain or loss).
        QString subtrahend = {};
    };

    BillLineModel(const BillKind &kind, const QStringList &fields, QObject *parent = nullptr);

    const BillKind &kind() const { return m_kind; }
    QStringList fields() const { return m_fields; }
    void addProduct(const Product &product);

    Mode mode() const { return m_mode; }
    QString modeText() const { return m_mode == Mode::Add ? QStringLiteral("Add") : QStringLiteral("Edit"); }
    int billId() const { return m_billId; }
    // A new bill: no lines, nothing stored.
    void startNew();
    // The stored lines of a bill, read with `statement`, which binds the bill's id as ":bill"
    // and selects the line key. Throws DbError.
    void load(const QSqlDatabase &db, int billId, const QString &statement);
    // Reads the lines again (after a picker or a save).
    void reload(const QSqlDatabase &db);
    // The bill was stored but its lines could not be read back: further changes go to
    // the stored bill all the same, never into a second one.
    void markStored(int billId, const QString &statement);

    // A posted bill: nothing can be edited. The routines refuse writes anyway; this only
    // spares the user an edit that would be refused.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Adds lines: kept in memory (Add) or stored at once (Edit, one transaction). Throws
    // DbError or Refusal; nothing changes then.
    void appendLines(const QSqlDatabase &db, const QList<QVariantMap> &lines);
    // Removes a line: from memory, or from the bill at once.
    void removeLine(const QSqlDatabase &db, int row);
    // Changes one value: in memory, or written at once. Throws like appendLines.
    void setValue(const QSqlDatabase &db, int row, const QString &field, const QVariant &value);
    // Several values of one line at once (a line dialog): one write for a stored bill.
    void setValues(const QSqlDatabase &db, int row, const QVariantMap &values);
    // Every line with all its fields (display fields and products included).
    const QList<QVariantMap> &allLines() const { return m_lines; }

    QVariant value(int row, const QString &field) const;
    // The lines as the bill routines take them: only the stored columns.
    QList<QVariantMap> storedLines() const;
    // The sum of a column over all lines, exact to the four decimals money is stored with.
    double sum(const QString &field) const;

    // The database setData writes through (Edit mode); the view's edits use it.
    void setDatabase(const QSqlDatabase &db) { m_db = db; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A refused or failed write returns false and reports through writeFailed.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A write from an edit in the grid did not happen; `refused` tells a rule's no from a failure.
    void writeFailed(const QString &message, bool refused);
    void linesChanged();
    // One field of a line was changed by setValue (an edit in the grid or a dialog).
    void valueChanged(int row, const QString &field);

private:
    void computeProducts(QVariantMap &line) const;
    QVariantMap storedPart(const QVariantMap &line) const;
    bool isStored(const QString &field) const;
    int lineKey(int row) const;

    BillKind m_kind;
    QStringList m_fields;
    QList<Product> m_products;
    QList<QVariantMap> m_lines;
    Mode m_mode = Mode::Add;
    int m_billId = 0;
    QString m_statement;
    bool m_readOnly = false;
    QSqlDatabase m_db;
};
