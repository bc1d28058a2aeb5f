#include "client/shell/users/adminlistdialog.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

AdminListDialog::AdminListDialog(const QString &caption, const QStringList &columns, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setWindowTitle(caption);
    m_toolBar = new QToolBar;
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    QAction *add = m_toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), u" 添加(&A) "_s);
    QAction *remove = m_toolBar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), u"删除(&D)"_s);
    QAction *edit = m_toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), u"修改(&E)"_s);
    m_toolBar->addSeparator();
    QAction *quit = m_toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), u"退出(&X)"_s);
    add->setObjectName(u"add"_s);
    remove->setObjectName(u"delete"_s);
    edit->setObjectName(u"edit"_s);
    connect(add, &QAction::triggered, this, [this] { addRecord(); });
    connect(remove, &QAction::triggered, this, [this] { deleteRecord(); });
    connect(edit, &QAction::triggered, this, [this] { editRecord(); });
    connect(quit, &QAction::triggered, this, &QDialog::reject);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels(QStringList{u"序号"_s} + columns);
    m_view = new QTableView;
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QTableView::doubleClicked, this, [this] { editRecord(); });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        connect(menu.addAction(u"添加"_s), &QAction::triggered, this, [this] { addRecord(); });
        connect(menu.addAction(u"删除"_s), &QAction::triggered, this, [this] { deleteRecord(); });
        connect(menu.addAction(u"修改"_s), &QAction::triggered, this, [this] { editRecord(); });
        menu.exec(m_view->viewport()->mapToGlobal(pos));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view);
    resize(560, 380);
}

void AdminListDialog::setRows(const QList<QStringList> &rows, const QList<int> &keys)
{
    const int keep = currentKey();
    m_model->removeRows(0, m_model->rowCount());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QList<QStandardItem *> items;
        auto *number = new QStandardItem(QString::number(r + 1));
        number->setData(keys.value(r), Qt::UserRole);
        number->setTextAlignment(Qt::AlignCenter);
        items << number;
        for (const QString &text : rows[r])
            items << new QStandardItem(text);
        m_model->appendRow(items);
    }
    m_view->resizeColumnsToContents();
    m_view->setColumnWidth(0, 48);
    selectKey(keep);
}

int AdminListDialog::currentKey() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return 0;
    return m_model->item(current.row(), 0)->data(Qt::UserRole).toInt();
}

void AdminListDialog::selectKey(int key)
{
    int row = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->item(r, 0)->data(Qt::UserRole).toInt() == key)
            row = r;
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(row, 0));
}
