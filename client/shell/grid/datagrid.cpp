/*
 * Joins a table view, its model and a footer into one widget and turns header and row actions into
 * signals for the owner. Grid column 0 holds the row numbers, so declared column i is logical
 * section i + 1 throughout, wherever the user has dragged it. Columns must be set before a layout
 * is restored, because stored entries are matched to declared fields and setColumns resets widths
 * and visibility. Footer figures are computed only when refreshFooter is called, and layouts are
 * stored only when saveLayout is called.
 */
#include "client/shell/grid/datagrid.h"

#include "client/shell/grid/gridfooter.h"
#include "client/shell/grid/numberdelegate.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// Grid layouts live in the user's own settings, under the layout name as key path.
QString settingsKey(const QString &layoutName)
{
    return u"Layouts/"_s + layoutName + u"/Columns"_s;
}

// Negative decimals mean that the column has no fixed format: a whole total such as 12 then shows
// no decimals, and 12.5 shows two.
QString footerNumber(double value, int decimals)
{
    if (decimals < 0)
        decimals = std::floor(value) == value ? 0 : 2;
    return formatNumber(value, decimals);
}
} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_view(new QTableView(this))
    , m_model(new GridModel(this))
{
    // The model must be set before the currentRowChanged connection below, because setModel gives
    // the view a new selection model. Setting another model on the view later would leave that
    // connection on the old one.
    m_view->setModel(m_model);
    m_view->setItemDelegate(new NumberDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(false);
    m_view->setWordWrap(false);
    // No user action starts an edit, even in a column flagged editable, until an owner sets other
    // triggers through view().
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // Fixed row heights keep scrolling through long lists cheap: no row is measured.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_footer = new GridFooter(m_view, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    connect(m_view->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    // The section is a logical index, so section - 1 finds the right field even after columns were
    // moved. Section 0 has no declared column and would index at -1.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_sorting || section == 0)
            return;
        QHeaderView *header = m_view->horizontalHeader();
        const Qt::SortOrder order = header->sortIndicatorSection() == section && header->sortIndicatorOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder : Qt::AscendingOrder;
        header->setSortIndicator(section, order);
        Q_EMIT sortRequested(m_model->columns().at(section - 1).field, order);
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { Q_EMIT rowActivated(index.row()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.row()); });
}

DataGrid::~DataGrid() = default;

// The model takes the columns first so that the header has sections to size. Widths and visibility
// go back to the declared ones, so a stored layout has to be applied afterwards.
void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    m_view->setColumnWidth(0, 48);
    for (int i = 0; i < columns.size(); ++i)
        m_view->setColumnWidth(i + 1, columns.at(i).width);
    applyColumnVisibility();
}

// An empty name list leaves the model's present field names untouched.
void DataGrid::setSourceModel(QAbstractItemModel *source, const QStringList &fieldNames)
{
    if (!fieldNames.isEmpty())
        m_model->setSourceFieldNames(fieldNames);
    m_model->setSourceModel(source);
}

void DataGrid::setRowColorRule(GridModel::RowColorRule rule)
{
    m_model->setRowColorRule(std::move(rule));
    m_view->viewport()->update();
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

void DataGrid::setSortingEnabled(bool on)
{
    m_sorting = on;
    // No arrow until the user sorts: the list comes in the window's own order.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->horizontalHeader()->setSortIndicatorShown(on);
}

// Applies the declared flags only, so it overrides what the user chose in the header menu.
void DataGrid::applyColumnVisibility()
{
    const QList<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i)
        m_view->setColumnHidden(i + 1, cols.at(i).hidden || cols.at(i).lockedHidden);
}

// Works in three steps: collect the fields to sum or count, get their figures from the provider or
// by reading the rows, then place the formatted texts by grid column. Without a provider or a
// source model the figures stay empty, and each sum or count column shows zero.
void DataGrid::refreshFooter()
{
    const QList<GridColumn> &cols = m_model->columns();
    QStringList sums, counts;
    for (const GridColumn &c : cols) {
        if (c.footer == GridColumn::Footer::Sum)
            sums << c.field;
        else if (c.footer == GridColumn::Footer::Count)
            counts << c.field;
    }
    QVariantMap figures;
    if (!sums.isEmpty() || !counts.isEmpty()) {
        if (m_summary) {
            figures = m_summary(sums, counts);
        } else if (QAbstractItemModel *source = m_model->sourceModel()) {
            // Models that load in portions are read to the end first; otherwise the totals would
            // cover only the rows fetched so far. The row count is taken after this for the same
            // reason. On a long list this is the costly path that a provider avoids.
            while (source->canFetchMore({}))
                source->fetchMore({});
            const int rows = m_model->rowCount();
            for (const QString &f : sums) {
                double total = 0;
                for (int r = 0; r < rows; ++r)
                    total += m_model->value(r, f).toDouble();
                // Keys are lower case because the lookup below lowers the field name too; a
                // provider has to return its keys the same way.
                figures.insert(f.toLower(), total);
            }
            for (const QString &f : counts) {
                int n = 0;
                // Counts the rows whose value is not null, so a count can be smaller than the
                // number of rows.
                for (int r = 0; r < rows; ++r)
                    n += m_model->value(r, f).isNull() ? 0 : 1;
                figures.insert(f.toLower(), n);
            }
        }
    }

    QHash<int, QString> texts;
    QHash<int, Qt::Alignment> alignment;
    int captionColumn = -1;
    // There is no break, so the last column declared as Caption wins.
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).footer == GridColumn::Footer::Caption)
            captionColumn = i + 1;
    // Otherwise the caption goes to the first declared column that has no footer, is not declared
    // hidden and has no number class. The declared flags decide, not what the user has hidden
    // since.
    if (captionColumn < 0)
        for (int i = 0; i < cols.size(); ++i) {
            const GridColumn &c = cols.at(i);
            if (c.footer == GridColumn::Footer::None && !c.hidden && !c.lockedHidden
                && classifyField(c.field) == FieldClass::None) {
                captionColumn = i + 1;
                break;
            }
        }
    if (captionColumn > 0 && (!sums.isEmpty() || !counts.isEmpty()))
        texts.insert(captionColumn, u"合计："_s);
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn &c = cols.at(i);
        const QVariant v = figures.value(c.field.toLower());
        if (c.footer == GridColumn::Footer::Sum) {
            texts.insert(i + 1, footerNumber(v.toDouble(), m_model->decimals(i + 1)));
            alignment.insert(i + 1, Qt::AlignRight);
        } else if (c.footer == GridColumn::Footer::Count) {
            texts.insert(i + 1, QString::number(v.toLongLong()));
            alignment.insert(i + 1, Qt::AlignRight);
        }
    }
    m_footer->setTexts(texts, alignment);
}

QString DataGrid::footerText(const QString &field) const
{
    return m_footer->text(m_model->gridColumnOfField(field));
}

int DataGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QVariant DataGrid::currentValue(const QString &field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->value(row, field);
}

// Entries are in declared order; "position" is the visual index, counted with the row-number
// column, so the first declared column in its original place has position 1. A hidden section
// reports width 0.
QByteArray DataGrid::layoutState() const
{
    const QHeaderView *header = m_view->horizontalHeader();
    QJsonArray columns;
    const QList<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i)
        columns.append(QJsonObject{{u"field"_s, cols.at(i).field},
                                   {u"width"_s, header->sectionSize(i + 1)},
                                   {u"position"_s, header->visualIndex(i + 1)},
                                   {u"hidden"_s, header->isSectionHidden(i + 1)}});
    return QJsonDocument(QJsonObject{{u"columns"_s, columns}, {u"rowNumberWidth"_s, header->sectionSize(0)}})
        .toJson(QJsonDocument::Compact);
}

// Returns false only when the text is not a JSON object. An object without columns counts as
// applied and changes nothing in their order.
bool DataGrid::applyLayoutState(const QByteArray &state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(state);
    if (!doc.isObject())
        return false;
    QHeaderView *header = m_view->horizontalHeader();
    const QList<GridColumn> &cols = m_model->columns();
    // Positions are applied in order so that earlier moves do not disturb later ones;
    // columns the stored layout does not know keep their place at the end.
    QList<QPair<int, int>> positions; // visual position, logical column
    for (const QJsonValue &v : doc.object()[u"columns"_s].toArray()) {
        const QJsonObject o = v.toObject();
        const int logical = m_model->gridColumnOfField(o[u"field"_s].toString());
        // Skips stored fields that the window no longer declares.
        if (logical < 1)
            continue;
        const GridColumn &c = cols.at(logical - 1);
        const int width = o[u"width"_s].toInt();
        // Width 0 comes from a column that was hidden when saved. Skipping it keeps the present
        // width, so the column is visible when the user shows it again.
        if (width > 0)
            header->resizeSection(logical, width);
        // lockedHidden outranks the stored state, so an older layout cannot bring such a column
        // back.
        header->setSectionHidden(logical, c.lockedHidden || o[u"hidden"_s].toBool());
        positions.append({o[u"position"_s].toInt(), logical});
    }
    std::sort(positions.begin(), positions.end());
    // Each move fills the next place from the left. For a stored order 3, 1, 2, column 3 moves to
    // place 1 and pushes the others right, after which 1 and 2 already stand at places 2 and 3.
    // Position 0, which a missing entry also reads as, is skipped to leave the row-number column's
    // place alone.
    for (const auto &[position, logical] : positions)
        if (position > 0 && position < header->count())
            header->moveSection(header->visualIndex(logical), position);
    const int rowNumberWidth = doc.object()[u"rowNumberWidth"_s].toInt();
    if (rowNumberWidth > 0)
        header->resizeSection(0, rowNumberWidth);
    return true;
}

bool DataGrid::restoreLayout()
{
    if (m_layoutName.isEmpty())
        return false;
    // The two names given to QSettings must match those in saveLayout, or stored layouts are not
    // found.
    QSettings settings(u"TOVREL"_s, u"PELDANET"_s);
    const QByteArray state = settings.value(settingsKey(m_layoutName)).toByteArray();
    return !state.isEmpty() && applyLayoutState(state);
}

void DataGrid::saveLayout() const
{
    if (m_layoutName.isEmpty())
        return;
    QSettings settings(u"TOVREL"_s, u"PELDANET"_s);
    settings.setValue(settingsKey(m_layoutName), layoutState());
}

void DataGrid::showHeaderMenu(const QPoint &pos)
{
    QMenu menu(this);
    const QList<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i).lockedHidden)
            continue;
        // The menu lists columns in declared order, not in the order on screen.
        QAction *action = menu.addAction(cols.at(i).caption);
        action->setCheckable(true);
        action->setChecked(!m_view->isColumnHidden(i + 1));
        // Connected after setChecked, so only the user's clicks reach the view. The choice changes
        // the view but not the declared hidden flag, and lasts beyond this grid only if the owner
        // calls saveLayout.
        connect(action, &QAction::toggled, this, [this, i](bool shown) { m_view->setColumnHidden(i + 1, !shown); });
    }
    menu.exec(m_view->horizontalHeader()->mapToGlobal(pos));
}
