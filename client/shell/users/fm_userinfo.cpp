/*
 * Edits one user on two tabs, the personal data on one and the assigned roles on the other. The
 * constructor loads departments, user and roles in that order; accept copies the fields into a
 * record and saves it together with the role ticks and the password entry. For a new user, id 0,
 * no record is loaded, but departments and roles are still offered. After a successful save
 * m_record holds the id returned by saveUser.
 */
#include "client/shell/users/fm_userinfo.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Item data role under which the number column carries the role id, apart from the serial number
// it displays.
constexpr int RoleIdRole = Qt::UserRole;
}

Fm_UserInfo::Fm_UserInfo(int userId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_UserInfo"_s);
    setWindowTitle(u"用户信息"_s);
    m_record.userId = userId;

    m_userName = new QLineEdit;
    m_userName->setMaxLength(50);
    m_loginName = new QLineEdit;
    m_loginName->setMaxLength(50);
    // Not filled when a user is loaded: the note beside it says that it may stay blank if the
    // password is not to change.
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    m_dept = new QComboBox;
    // The empty first entry carries a null value and means that no department is chosen.
    m_dept->addItem(QString(), QVariant());
    auto *note = new QLabel(u"如不修改,可不添写"_s);
    note->setStyleSheet(u"color: gray;"_s);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(note);

    auto *infoPage = new QWidget;
    auto *form = new QFormLayout(infoPage);
    form->setContentsMargins(20, 16, 20, 16);
    form->setVerticalSpacing(10);
    form->addRow(u"用户姓名"_s, m_userName);
    form->addRow(u"登录名"_s, m_loginName);
    form->addRow(u"密码"_s, passwordRow);
    form->addRow(u"所在部门"_s, m_dept);

    m_roles = new QStandardItemModel(this);
    m_roles->setHorizontalHeaderLabels({u"序号"_s, u"角色名称"_s, u"选择"_s});
    m_roleView = new QTableView;
    m_roleView->setModel(m_roles);
    m_roleView->verticalHeader()->hide();
    m_roleView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The check boxes still react to clicks, as they do not need an edit trigger.
    m_roleView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *rolePage = new QWidget;
    auto *roleLayout = new QVBoxLayout(rolePage);
    roleLayout->addWidget(m_roleView);

    m_pages = new QTabWidget;
    m_pages->addTab(infoPage, u"用户信息"_s);
    m_pages->addTab(rolePage, u"角色设置"_s);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &Fm_UserInfo::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Fm_UserInfo::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    resize(440, 340);

    try {
        const QSqlDatabase db = Database::connection();
        // The departments must be in the box before the user's own can be looked up below.
        for (const UserAdmin::Department &dept : UserAdmin::departments(db))
            m_dept->addItem(dept.deptName, dept.deptId);
        if (userId != 0) {
            m_record = UserAdmin::loadUser(db, userId);
            m_userName->setText(m_record.userName);
            m_loginName->setText(m_record.loginName);
            // findData returns -1 for a department that is not in the list; qMax turns this into
            // 0, the empty entry. A department found at index 3 stays 3.
            m_dept->setCurrentIndex(qMax(0, m_dept->findData(m_record.deptId)));
        }
        const QList<UserAdmin::RoleChoice> roles = UserAdmin::roleChoices(db, userId);
        for (qsizetype i = 0; i < roles.size(); ++i) {
            // The number counts from 1 for display, while the role id goes into the item's data,
            // where setRoleChecked and accept look for it.
            auto *number = new QStandardItem(QString::number(i + 1));
            number->setData(roles[i].roleId, RoleIdRole);
            auto *choice = new QStandardItem;
            choice->setCheckable(true);
            choice->setCheckState(roles[i].isSel ? Qt::Checked : Qt::Unchecked);
            m_roles->appendRow({number, new QStandardItem(roles[i].roleName), choice});
        }
        m_roleView->setColumnWidth(0, 48);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

// Compares the stored role id and not the displayed number. An id that is not in the table leaves
// all ticks as they are.
void Fm_UserInfo::setRoleChecked(int roleId, bool checked)
{
    for (int r = 0; r < m_roles->rowCount(); ++r)
        if (m_roles->item(r, 0)->data(RoleIdRole).toInt() == roleId)
            m_roles->item(r, 2)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void Fm_UserInfo::accept()
{
    if (m_userName->text().isEmpty()) {
        ShellMessages::inform(this, u"请输入姓名!"_s);
        // The first tab must be in front before its name field can take the focus.
        m_pages->setCurrentIndex(0);
        m_userName->setFocus();
        return;
    }
    // Starts from the loaded record, so its values without a field here are kept. As a copy, it
    // leaves m_record untouched when saving fails.
    UserAdmin::UserRecord record = m_record;
    record.userName = m_userName->text();
    record.loginName = m_loginName->text();
    // Takes the department id stored with the entry, or a null value for the empty one.
    record.deptId = m_dept->currentData();
    QList<UserAdmin::RoleChoice> roles;
    // Sends every row with its tick state, so that a role whose tick was removed is passed on as
    // well.
    for (int r = 0; r < m_roles->rowCount(); ++r)
        roles.append({m_roles->item(r, 0)->data(RoleIdRole).toInt(), m_roles->item(r, 1)->text(),
                      m_roles->item(r, 2)->checkState() == Qt::Checked});
    try {
        // Takes over the returned id, so that for a new user it replaces the 0.
        m_record.userId = UserAdmin::saveUser(Database::connection(), record,
                                              UserAdmin::passwordEntry(m_password->text()), roles);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        // Leaves the dialog open with all entries in place, so the user can correct them and try
        // again.
        return;
    }
    QDialog::accept();
}
