/*
 * Edits one role on two tabs, one for its name and description and one for a table of rights with
 * check boxes. The constructor fills both from the database; accept reads them back and passes
 * role and rights together to RoleAdmin::saveRole. The loaded record is the base for saving, so
 * values it holds that are not editable here go back unchanged. After a successful save roleId()
 * returns the id that saveRole gave, which the role list uses to select a new role.
 */
#include "client/shell/users/fm_roleinfo.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Item data role under which the number column carries the id of the right, apart from the serial
// number it displays.
constexpr int RightIdRole = Qt::UserRole;
// Must match the order of the header labels and of the items given to appendRow.
enum Column { NumberColumn, NameColumn, GrantColumn, PriceColumn };

QStandardItem *checkItem(bool checked)
{
    auto *item = new QStandardItem;
    item->setCheckable(true);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}
}

Fm_RoleInfo::Fm_RoleInfo(int roleId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_RoleInfo"_s);
    setWindowTitle(u"角色信息"_s);
    m_record.roleId = roleId;

    m_name = new QLineEdit;
    m_name->setMaxLength(50);
    m_description = new QPlainTextEdit;
    auto *rolePage = new QWidget;
    auto *form = new QFormLayout(rolePage);
    form->setContentsMargins(20, 16, 20, 16);
    form->addRow(u"角色名称"_s, m_name);
    form->addRow(u"角色描述"_s, m_description);

    m_rights = new QStandardItemModel(this);
    m_rights->setHorizontalHeaderLabels({u"序号"_s, u"功能"_s, u"权限"_s, u"查看进价"_s});
    auto *view = new QTableView;
    view->setModel(m_rights);
    view->verticalHeader()->hide();
    // This stops text editing only. The check boxes still react to clicks, because they depend on
    // the checkable flag and not on an edit trigger.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    auto *rightPage = new QWidget;
    auto *rightLayout = new QVBoxLayout(rightPage);
    rightLayout->addWidget(view);

    m_pages = new QTabWidget;
    m_pages->addTab(rolePage, u"角色"_s);
    m_pages->addTab(rightPage, u"权限设置"_s);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &Fm_RoleInfo::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Fm_RoleInfo::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    resize(460, 480);

    try {
        const QSqlDatabase db = Database::connection();
        if (roleId != 0) {
            m_record = RoleAdmin::loadRole(db, roleId);
            m_name->setText(m_record.roleName);
            m_description->setPlainText(m_record.description);
        }
        // Runs for a new role too, with roleId 0, so that rights can be ticked before the role is
        // first saved.
        const QList<RoleAdmin::RightChoice> rights = RoleAdmin::rightChoices(db, roleId);
        for (qsizetype i = 0; i < rights.size(); ++i) {
            // Displays the position, not the id: a right with id 17 in the first row shows 1,
            // while setRight and accept find it by 17.
            auto *number = new QStandardItem(QString::number(i + 1));
            number->setData(rights[i].rightId, RightIdRole);
            m_rights->appendRow({number, new QStandardItem(rights[i].rightName), checkItem(rights[i].isSel),
                                 checkItem(rights[i].viewPriRight)});
        }
        view->setColumnWidth(NumberColumn, 48);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

// Visits all rows, so an id that is not listed changes nothing. The two ticks are independent:
// viewPrice is set as given even when granted is false.
void Fm_RoleInfo::setRight(int rightId, bool granted, bool viewPrice)
{
    for (int r = 0; r < m_rights->rowCount(); ++r) {
        if (m_rights->item(r, NumberColumn)->data(RightIdRole).toInt() != rightId)
            continue;
        m_rights->item(r, GrantColumn)->setCheckState(granted ? Qt::Checked : Qt::Unchecked);
        m_rights->item(r, PriceColumn)->setCheckState(viewPrice ? Qt::Checked : Qt::Unchecked);
    }
}

void Fm_RoleInfo::accept()
{
    if (m_name->text().isEmpty()) {
        ShellMessages::inform(this, u"请输入角色名称!"_s);
        // The name field is on the first tab, which must be in front before the field can take the
        // focus.
        m_pages->setCurrentIndex(0);
        m_name->setFocus();
        return;
    }
    // Works on a copy, so a failed save leaves m_record, and with it roleId(), as it was.
    RoleAdmin::RoleRecord record = m_record;
    record.roleName = m_name->text();
    record.description = m_description->toPlainText();
    // Rows without a tick are included as well, so saveRole receives the full state and not just
    // the granted rights.
    QList<RoleAdmin::RightChoice> rights;
    for (int r = 0; r < m_rights->rowCount(); ++r)
        rights.append({m_rights->item(r, NumberColumn)->data(RightIdRole).toInt(), m_rights->item(r, NameColumn)->text(),
                       m_rights->item(r, GrantColumn)->checkState() == Qt::Checked,
                       m_rights->item(r, PriceColumn)->checkState() == Qt::Checked});
    try {
        // For a new role this replaces 0 with the id returned by saveRole.
        m_record.roleId = RoleAdmin::saveRole(Database::connection(), record, rights);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return;
    }
    QDialog::accept();
}
