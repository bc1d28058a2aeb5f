/*
 * Builds the tool bar, grid and pop-up menu of a list dialog and routes add, edit and delete to
 * virtual methods of the subclass. A subclass gives its fields and columns to the constructor and
 * then hands its data to setRows, which refills the model and selects the earlier key again. The
 * first source field serves as that key. The grid layout is restored in the constructor and saved
 * in the destructor.
 */
#include "client/shell/users/adminlistdialog.h"

#include "client/data/db/dberror.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/shellmessages.h"

#include <QAction>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

AdminListDialog::AdminListDialog(const QString &formName, const QString &caption, const QStringList &sourceFields,
                                 const QList<GridColumn> &columns, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_keyField(sourceFields.value(0))
{
    setObjectName(formName);
    setWindowTitle(caption);
    m_toolBar = new QToolBar;
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    QAction *add = m_toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), u" 添加(&A) "_s);
    QAction *remove = m_toolBar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), u"删除(&D)"_s);
    QAction *edit = m_toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), u"修改(&E)"_s);
    m_toolBar->addSeparator();
    QAction *quit = m_toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), u"退出(&X)"_s);
    // The lambdas run on a click, when the subclass is fully built, so the pure virtual methods
    // reach their overrides.
    connect(add, &QAction::triggered, this, [this] { addRecord(); });
    connect(remove, &QAction::triggered, this, [this] { deleteRecord(); });
    connect(edit, &QAction::triggered, this, [this] { editRecord(); });
    connect(quit, &QAction::triggered, this, &QDialog::reject);

    // Has a column for each source field, shown or not: the role list keeps RoleID here without
    // defining a grid column for it.
    m_model = new QStandardItemModel(0, int(sourceFields.size()), this);
    m_grid = new DataGrid;
    m_grid->setColumns(columns);
    m_grid->setSourceModel(m_model, sourceFields);
    m_grid->setFooterVisible(false);
    // The form name is part of the file name, which gives each list its own layout: Fm_User uses
    // Fm_UserMainCfg.Ini.
    m_grid->setLayoutName(AppState::layoutFolder() + formName + u"MainCfg.Ini"_s);
    m_grid->restoreLayout();
    QTableView *table = m_grid->view();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &DataGrid::rowActivated, this, [this] { editRecord(); });
    connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint &pos) {
        QMenu menu(this);
        connect(menu.addAction(u"添加"_s), &QAction::triggered, this, [this] { addRecord(); });
        connect(menu.addAction(u"删除"_s), &QAction::triggered, this, [this] { deleteRecord(); });
        connect(menu.addAction(u"修改"_s), &QAction::triggered, this, [this] { editRecord(); });
        // A table view reports the position relative to its viewport, so the viewport must do the
        // mapping; mapping from the table would shift the menu by the size of the headers.
        menu.exec(table->viewport()->mapToGlobal(pos));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid);
    resize(580, 400);
}

AdminListDialog::~AdminListDialog()
{
    m_grid->saveLayout();
}

QTableView *AdminListDialog::view() const
{
    return m_grid->view();
}

void AdminListDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_setUp)
        return;
    // Set before the attempt, so a database failure is reported once and not at each later show.
    m_setUp = true;
    try {
        SetupGrid(m_grid);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

void AdminListDialog::setRows(const QList<QVariantList> &rows)
{
    // Must be read before the rows go, because removing them also removes the current row.
    const int keep = currentKey();
    m_model->removeRows(0, m_model->rowCount());
    for (const QVariantList &row : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &value : row) {
            auto *item = new QStandardItem;
            // Stores the value as it is: an ID remains a number and a null remains null, which a
            // text item would lose.
            item->setData(value, Qt::DisplayRole);
            items << item;
        }
        m_model->appendRow(items);
    }
    selectKey(keep);
}

QVariant AdminListDialog::currentValue(const QString &field) const
{
    return m_grid->currentValue(field);
}

int AdminListDialog::currentKey() const
{
    // toInt yields 0 for a missing value, and the subclasses take 0 as "no row", so a real key
    // must not be 0.
    return currentValue(m_keyField).toInt();
}

void AdminListDialog::selectKey(int key)
{
    if (m_model->rowCount() == 0)
        return;
    // Stays 0 when the key is not found, for instance after its record was deleted; the first row
    // is then selected.
    int row = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->item(r, 0)->data(Qt::DisplayRole).toInt() == key)
            row = r;
    QTableView *table = m_grid->view();
    table->setCurrentIndex(table->model()->index(row, 1));
}
