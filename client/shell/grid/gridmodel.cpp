/*
 * Translates cell requests from grid coordinates to a source model and works out text, colour,
 * alignment and check state on the way back. remap() fills m_sourceColumn and m_classes in step
 * with m_columns, so data(), flags() and setData() reach a source cell by position without
 * searching names again. A change of source, field names, columns or formatting therefore runs
 * remap() between beginResetModel() and endResetModel(). Source signals are passed on as the
 * grid's own, with rows keeping their numbers and only columns being translated. The RowColors
 * rules are closures that data() calls with the source and a row.
 */
#include "client/shell/grid/gridmodel.h"

#include "client/data/db/dbdate.h"

#include <QDate>
#include <QSqlQueryModel>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// Replaces the source inside one reset, so views drop their old indexes before the new mapping is
// in use. The source is not owned: m_source is a QPointer and turns null if the source is
// destroyed. A null source is allowed and leaves a grid with headers but no rows.
void GridModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // Without this, setting the same source again would connect it twice and pass on each signal
    // twice.
    if (m_source)
        m_source->disconnect(this);
    m_source = source;
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        // The mapping is rebuilt before the reset ends, because views ask for columns and data as
        // soon as endResetModel() is called. A new query may have other fields in another order.
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            remap();
            endResetModel();
        });
        // Row numbers need no translation, since grid row n is source row n. The begin and end
        // calls must stay paired with the source's two signals.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { Q_EMIT layoutAboutToBeChanged(); });
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { Q_EMIT layoutChanged(); });
        // New source columns can shift the positions of the old ones, so the mapping is rebuilt
        // under a full reset.
        connect(source, &QAbstractItemModel::columnsInserted, this, [this] {
            beginResetModel();
            remap();
            endResetModel();
        });
        // The change is widened to the whole row: source columns may stand in another order in the
        // grid, and a row colour can depend on a field other than the changed one.
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br) {
                    Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
                });
    }
    remap();
    endResetModel();
}

void GridModel::setSourceFieldNames(const QStringList &names)
{
    beginResetModel();
    m_sourceFields = names;
    remap();
    endResetModel();
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    remap();
    endResetModel();
}

// Column numbers are grid columns, so 1 is the first declared column; 0, the row number, and
// numbers past the end are ignored. The mapping does not depend on captions, so a header signal is
// enough and no reset is needed.
void GridModel::setCaption(int column, const QString &caption)
{
    if (column < 1 || column > m_columns.size())
        return;
    m_columns[column - 1].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setFormatByField(bool on)
{
    beginResetModel();
    m_formatByField = on;
    remap();
    endResetModel();
}

// Matches the declared columns to source positions by name, ignoring case, with the first match
// winning. For source fields id, Name, qty and declared columns qty, name, foo, m_sourceColumn
// becomes 2, 1, -1. Callers must hold a model reset, since this can also change the number of
// columns.
void GridModel::remap()
{
    QStringList fields = m_sourceFields;
    // Names given by the caller win. Otherwise a query supplies them from its record and another
    // model from its horizontal header texts.
    if (fields.isEmpty() && m_source) {
        if (auto *sql = qobject_cast<QSqlQueryModel *>(m_source.data())) {
            const QSqlRecord record = sql->record();
            for (int i = 0; i < record.count(); ++i)
                fields << record.fieldName(i);
        } else {
            for (int i = 0; i < m_source->columnCount(); ++i)
                fields << m_source->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    }
    // With no declared columns the grid shows every source column under its field name.
    if (m_columns.isEmpty())
        for (const QString &f : fields)
            m_columns << GridColumn{f, f};
    m_sourceColumn.clear();
    m_classes.clear();
    for (const GridColumn &c : m_columns) {
        int found = -1;
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).compare(c.field, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        m_sourceColumn << found;
        // formatLike lets a column borrow the number format of another field name; when it is
        // empty the column's own field decides. One entry is added per column even with formatting
        // off, which keeps the lists the same length.
        m_classes << (m_formatByField ? classifyField(c.formatLike.isEmpty() ? c.field : c.formatLike) : FieldClass::None);
    }
}

// Returns a grid column, so a match is at least 1, and -1 means that the grid does not declare the
// field.
int GridModel::gridColumnOfField(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i + 1;
    return -1;
}

// Grid column 0 asks for list position -1, which is out of range and gives the default -1, so the
// row number column never maps to the source.
int GridModel::sourceColumn(int gridColumn) const
{
    return m_sourceColumn.value(gridColumn - 1, -1);
}

FieldClass GridModel::fieldClass(int gridColumn) const
{
    return m_classes.value(gridColumn - 1, FieldClass::None);
}

int GridModel::decimals(int gridColumn) const
{
    const FieldClass c = fieldClass(gridColumn);
    return c == FieldClass::None ? -1 : decimalsFor(c);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    return m_source->rowCount();
}

// The extra column is the row number: three declared columns give 4. A valid parent has no columns
// because the model is a flat table.
int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

// An invalid result means that there is no source or that it lacks the field; callers test for
// this before they read or write.
QModelIndex GridModel::sourceIndex(const QModelIndex &index) const
{
    const int column = sourceColumn(index.column());
    if (!m_source || column < 0)
        return {};
    return m_source->index(index.row(), column);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Handled before column 0 so that the row number takes the row's colour too. While a rule is
    // set it alone decides: with no colour from it, the view's default is used and the source is
    // not asked.
    if (role == Qt::ForegroundRole && m_rowColor) {
        if (const auto color = m_rowColor(m_source, index.row()))
            return *color;
        return {};
    }
    if (index.column() == 0) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return index.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    const QModelIndex source = sourceIndex(index);
    const FieldClass cls = fieldClass(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (!source.isValid())
            return {};
        const QVariant v = source.data(Qt::DisplayRole);
        const GridColumn &column = m_columns.at(index.column() - 1);
        // The choice is looked up by the raw key from the edit role, not by the source's display
        // text.
        if (column.editor == GridColumn::Editor::Lookup)
            return column.choiceText(source.data(Qt::EditRole));
        // A check column shows no text; its state is given under CheckStateRole.
        if (column.editor == GridColumn::Editor::Check)
            return {};
        if (column.editor == GridColumn::Editor::Date && !v.isNull()) {
            // Stored dates come back as text on SQLite and as timestamps on PostgreSQL.
            const QDateTime stored = DbDate::read(v);
            return (stored.isValid() ? stored.date() : v.toDate()).toString(u"yyyy-MM-dd"_s);
        }
        // A null stays empty here; converted to a number it would be shown as a formatted 0.
        if (cls == FieldClass::None || v.isNull())
            return v;
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A value that does not parse as a number is shown as it came, even in a column with a
        // number class.
        return ok ? QVariant(formatNumber(d, decimalsFor(cls))) : v;
    }
    case Qt::CheckStateRole:
        // Only the value 1 counts as checked; 0, null and any other number are unchecked.
        if (source.isValid() && m_columns.at(index.column() - 1).editor == GridColumn::Editor::Check)
            return source.data(Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        // The number class is tested first, so such a column is right-aligned even when the source
        // lacks its field.
        if (cls != FieldClass::None)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        const GridColumn::Editor editor = m_columns.at(index.column() - 1).editor;
        if (!source.isValid() || editor == GridColumn::Editor::Lookup || editor == GridColumn::Editor::Check)
            return source.isValid() ? source.data(role) : QVariant();
        // Whole numbers without a number class (points, days) still line up on the right.
        switch (source.data(Qt::EditRole).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return source.data(role);
        }
    }
    default:
        return source.isValid() ? source.data(role) : QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QString::fromUtf16(RowNumberCaption);
    return m_columns.value(section - 1).caption;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (index.column() == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QModelIndex source = sourceIndex(index);
    if (!source.isValid())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    Qt::ItemFlags f = m_source->flags(source);
    // Only the columns a window declares editable can be edited, whatever the source allows.
    if (!m_columns.at(index.column() - 1).editable)
        f &= ~Qt::ItemIsEditable;
    return f;
}

// Returns false for the row number column and for a field that the source lacks. Other values go
// to the source unchanged, and its dataChanged signal brings the repaint.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QModelIndex source = sourceIndex(index);
    return source.isValid() && m_source->setData(source, value, role);
}

// Fetching on demand is left to the source; the rows it adds reach the views through the insert
// signals connected in setSourceModel().
bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_source && m_source->canFetchMore({});
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_source)
        m_source->fetchMore({});
}

// Tries the declared columns first, then the source's own names, so an action can read a key that
// the grid does not show. The result is the edit role value, free of number formatting and lookup
// texts; an unknown field gives an invalid QVariant.
QVariant GridModel::value(int row, const QString &field) const
{
    if (!m_source)
        return {};
    const int gridColumn = gridColumnOfField(field);
    int column = gridColumn > 0 ? sourceColumn(gridColumn) : -1;
    if (column < 0) {
        // A field the grid does not show may still be in the source.
        if (auto *sql = qobject_cast<QSqlQueryModel *>(m_source.data()))
            column = sql->record().indexOf(field);
        if (column < 0)
            for (int i = 0; i < m_sourceFields.size(); ++i)
                if (m_sourceFields.at(i).compare(field, Qt::CaseInsensitive) == 0)
                    column = i;
        // An in-memory source names its fields in its header.
        for (int i = 0; column < 0 && m_sourceFields.isEmpty() && i < m_source->columnCount(); ++i)
            if (m_source->headerData(i, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
                column = i;
    }
    return column < 0 ? QVariant() : m_source->index(row, column).data(Qt::EditRole);
}

namespace RowColors {

namespace {
// Finds the field in the source alone, because a rule is handed the source model and not the grid.
// A missing field gives an invalid QVariant, which the rules read as 0 or as no limit.
QVariant sourceValue(const QAbstractItemModel *source, int row, const QString &field)
{
    if (!source)
        return {};
    if (auto *sql = qobject_cast<const QSqlQueryModel *>(source)) {
        const int column = sql->record().indexOf(field);
        return column < 0 ? QVariant() : source->index(row, column).data(Qt::EditRole);
    }
    for (int c = 0; c < source->columnCount(); ++c)
        if (source->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return source->index(row, c).data(Qt::EditRole);
    return {};
}
} // namespace

// The field name is captured by value, so the rule can outlive the argument. A null or missing
// flag converts to 0 and leaves the row uncoloured.
GridModel::RowColorRule postedWhen(const QString &flagField)
{
    return [flagField](const QAbstractItemModel *source, int row) -> std::optional<QColor> {
        if (sourceValue(source, row, flagField).toInt() == 1)
            return QColor(0, 102, 0);
        return std::nullopt;
    };
}

// Both comparisons are strict: with limits 10 and 50, amounts 10 and 50 get no colour, 9 is olive
// and 51 is red. A missing or null amount counts as 0, so it falls below any positive lower limit.
GridModel::RowColorRule stockWarning(const QString &amountField, const QString &lowerField, const QString &upperField)
{
    return [=](const QAbstractItemModel *source, int row) -> std::optional<QColor> {
        const double amount = sourceValue(source, row, amountField).toDouble();
        const QVariant lower = sourceValue(source, row, lowerField);
        const QVariant upper = sourceValue(source, row, upperField);
        // Below the minimum: olive (it wins when both hold); above the maximum: red. An
        // empty limit never counts; a maximum of 0 does.
        if (!lower.isNull() && amount < lower.toDouble())
            return QColor(128, 128, 0);
        if (!upper.isNull() && amount > upper.toDouble())
            return QColor(Qt::red);
        return std::nullopt;
    };
}

} // namespace RowColors
