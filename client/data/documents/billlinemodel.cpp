/*
 * Holds the lines of one bill as maps and shows them as a table whose columns are the declared
 * fields. In Add mode changes stay in memory until storedLines() hands them over; in Edit mode an
 * append, edit or removal goes through Bills first and reaches m_lines only if that did not throw,
 * so the grid does not run ahead of the database. load() or markStored() enters Edit mode and
 * startNew() leaves it. Computed products are refreshed on load, append and edit, and linesChanged
 * follows so that totals can be read again.
 */
#include "client/data/documents/billlinemodel.h"

#include "client/data/db/dberror.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billstore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
QVariant fieldOf(const QVariantMap &line, const QString &field)
{
    const auto it = line.constFind(field);
    if (it != line.cend())
        return it.value();
    for (auto i = line.cbegin(); i != line.cend(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return i.value();
    return {};
}

// Money and quantities are stored with four decimals; summing them as whole ten-thousandths
// keeps a long bill's footer exact.
qint64 tenThousandths(double value)
{
    // 0.1 and 0.2 become 1000 and 2000, which add to exactly 3000. Rounding rather than truncating
    // matters because the scaled double may fall just under the whole number.
    return std::llround(value * 10000.0);
}
} // namespace

BillLineModel::BillLineModel(const BillKind &kind, const QStringList &fields, QObject *parent)
    : QAbstractTableModel(parent), m_kind(kind), m_fields(fields)
{
}

void BillLineModel::addProduct(const Product &product)
{
    // Products are computed in the order added, so one that uses another's result must come after
    // it.
    m_products << product;
}

void BillLineModel::startNew()
{
    beginResetModel();
    m_lines.clear();
    m_mode = Mode::Add;
    m_billId = 0;
    m_statement.clear();
    endResetModel();
    Q_EMIT linesChanged();
}

void BillLineModel::load(const QSqlDatabase &db, int billId, const QString &statement)
{
    // Rows are gathered before the model reset, so a query that fails to run throws with the old
    // lines, mode and bill still in place.
    QList<QVariantMap> lines;
    QSqlQuery q = runForward(db, statement, {{u":bill"_s, billId}});
    while (q.next()) {
        const QSqlRecord record = q.record();
        QVariantMap line;
        for (int i = 0; i < record.count(); ++i) {
            // PostgreSQL folds names to lower case: keep the spelling the window declared.
            QString name = record.fieldName(i);
            for (const QString &f : m_fields)
                if (f.compare(name, Qt::CaseInsensitive) == 0)
                    name = f;
            if (name.compare(m_kind.lineKey, Qt::CaseInsensitive) == 0)
                name = m_kind.lineKey;
            line.insert(name, q.value(i));
        }
        computeProducts(line);
        lines << line;
    }
    beginResetModel();
    m_lines = lines;
    m_mode = Mode::Edit;
    m_billId = billId;
    m_statement = statement;
    m_db = db;
    endResetModel();
    Q_EMIT linesChanged();
}

void BillLineModel::reload(const QSqlDatabase &db)
{
    if (m_mode == Mode::Edit)
        load(db, m_billId, m_statement);
}

void BillLineModel::markStored(int billId, const QString &statement)
{
    // Only the mode, bill and statement change; no line is read again until reload() runs the
    // statement.
    m_mode = Mode::Edit;
    m_billId = billId;
    m_statement = statement;
}

void BillLineModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (!m_lines.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void BillLineModel::computeProducts(QVariantMap &line) const
{
    for (const Product &p : m_products) {
        // With a subtrahend the result is (left - subtrahend) * right and a zero is kept: (8 - 10)
        // * 2.5 gives -5.
        if (!p.subtrahend.isEmpty()) {
            const double difference = fieldOf(line, p.left).toDouble() - fieldOf(line, p.subtrahend).toDouble();
            line.insert(p.field, roundMoney(difference * fieldOf(line, p.right).toDouble()) + 0.0);
            continue;
        }
        const double left = fieldOf(line, p.left).toDouble();
        const double right = fieldOf(line, p.right).toDouble();
        // A plain product with a zero or missing factor becomes null rather than 0; 3 * 1.23456 is
        // 3.70368 and is kept as 3.7037.
        line.insert(p.field, left == 0.0 || right == 0.0 ? QVariant() : QVariant(roundMoney(left * right)));
    }
}

bool BillLineModel::isStored(const QString &field) const
{
    for (const QString &c : m_kind.lineColumns)
        if (c.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Drops fields a line carries only for display, such as GoodsName, so that just the kind's own
// columns reach Bills.
QVariantMap BillLineModel::storedPart(const QVariantMap &line) const
{
    QVariantMap stored;
    for (auto it = line.cbegin(); it != line.cend(); ++it)
        if (isStored(it.key()))
            stored.insert(it.key(), it.value());
    return stored;
}

int BillLineModel::lineKey(int row) const
{
    return fieldOf(m_lines.at(row), m_kind.lineKey).toInt();
}

void BillLineModel::appendLines(const QSqlDatabase &db, const QList<QVariantMap> &lines)
{
    if (lines.isEmpty())
        return;
    QList<QVariantMap> added;
    for (QVariantMap line : lines) {
        computeProducts(line);
        added << line;
    }
    if (m_mode == Mode::Edit) {
        QList<QVariantMap> stored;
        for (const QVariantMap &line : std::as_const(added))
            stored << storedPart(line);
        // Keys are matched to lines by position; each line needs its key for later updates and
        // deletes.
        const QList<int> ids = Bills::insertLines(db, m_kind, m_billId, stored);
        for (int i = 0; i < added.size(); ++i)
            added[i].insert(m_kind.lineKey, ids.value(i));
    }
    // Qt takes the last row inclusively: two lines added to three give 3 and 4.
    beginInsertRows({}, rowCount(), rowCount() + int(added.size()) - 1);
    m_lines << added;
    endInsertRows();
    Q_EMIT linesChanged();
}

void BillLineModel::removeLine(const QSqlDatabase &db, int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    if (m_mode == Mode::Edit)
        Bills::deleteLine(db, m_kind, m_billId, lineKey(row));
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    Q_EMIT linesChanged();
}

void BillLineModel::setValue(const QSqlDatabase &db, int row, const QString &field, const QVariant &value)
{
    setValues(db, row, {{field, value}});
}

void BillLineModel::setValues(const QSqlDatabase &db, int row, const QVariantMap &values)
{
    if (row < 0 || row >= m_lines.size() || values.isEmpty())
        return;
    // The work is done on a copy, so a throw from the rule check or the database write leaves the
    // row as it was.
    QVariantMap line = m_lines.at(row);
    QStringList names;
    QStringList changedNames;
    // A new bill's line is held to the kind's rules as it is typed, not only when saved.
    if (m_mode == Mode::Add && m_kind.checkLine)
        m_kind.checkLine(values, false);
    for (auto v = values.cbegin(); v != values.cend(); ++v) {
        // The key already in the line wins over the caller's spelling; otherwise the
        // case-sensitive map could hold "Amount" and "amount" side by side.
        QString name = v.key();
        for (auto it = line.cbegin(); it != line.cend(); ++it)
            if (it.key().compare(v.key(), Qt::CaseInsensitive) == 0)
                name = it.key();
        if (line.value(name) != v.value())
            changedNames << name;
        line.insert(name, v.value());
        names << name;
    }
    // Runs after the edits, so a value given for a product field is replaced by the computed one.
    computeProducts(line);
    if (m_mode == Mode::Edit) {
        QVariantMap changed;
        for (const QString &name : std::as_const(names))
            if (isStored(name))
                changed.insert(name, line.value(name));
        // Stored products go out with the edited fields even when the caller did not name them, so
        // the saved amounts agree with their factors.
        for (const Product &p : std::as_const(m_products))
            if (p.stored && isStored(p.field))
                changed.insert(p.field, line.value(p.field));
        Bills::updateLine(db, m_kind, m_billId, lineKey(row), changed);
    }
    m_lines[row] = line;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    // Sent once the row is in place, so a handler reading value() gets the new figures. A field
    // set to the value it already had is not announced, nor is a product that only the
    // recomputation changed.
    for (const QString &name : std::as_const(changedNames))
        Q_EMIT valueChanged(row, name);
    Q_EMIT linesChanged();
}

QVariant BillLineModel::value(int row, const QString &field) const
{
    return row < 0 || row >= m_lines.size() ? QVariant() : fieldOf(m_lines.at(row), field);
}

QList<QVariantMap> BillLineModel::storedLines() const
{
    QList<QVariantMap> lines;
    for (const QVariantMap &line : m_lines)
        lines << storedPart(line);
    return lines;
}

double BillLineModel::sum(const QString &field) const
{
    qint64 total = 0;
    for (const QVariantMap &line : m_lines)
        total += tenThousandths(fieldOf(line, field).toDouble());
    return double(total) / 10000.0;
}

int BillLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int BillLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant BillLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return fieldOf(m_lines.at(index.row()), m_fields.at(index.column()));
}

QVariant BillLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_fields.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags BillLineModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && !m_readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool BillLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_readOnly)
        return false;
    // Database errors become a signal here instead of passing up into the view that called.
    // Refusal derives from DbError, so it has to be caught first or a rule's refusal would be
    // reported as a failure.
    try {
        setValue(m_db, index.row(), m_fields.at(index.column()), value);
        return true;
    } catch (const Refusal &refusal) {
        Q_EMIT writeFailed(refusal.message(), true);
    } catch (const DbError &error) {
        Q_EMIT writeFailed(error.message(), false);
    }
    return false;
}
