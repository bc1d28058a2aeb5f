/*
 * Lists the contacts of one kind beside their group tree and runs the commands on both. The
 * commands set m_listing and then call reload(), and buildQuery() turns that mode into conditions,
 * so the last chosen listing stays in force after an edit. New and imported contacts go into the
 * tree's current group, so these commands stop when there is none. Database work goes through
 * Contacts and ContactExchange, and the group commands report failures in a message instead of
 * letting them escape.
 */
#include "client/masterdata/contactwindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/masterdata/contactexchange.h"
#include "client/data/masterdata/contacts.h"
#include "client/masterdata/fm_customeredit.h"
#include "client/masterdata/fm_customersearch.h"
#include "client/masterdata/fm_exportaddress.h"
#include "client/masterdata/fm_mapfield.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/tabletree.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/listwindow/treepanel.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {
const auto NeedGroup = u"请先添加分组！"_s;
// The condition 2>1 holds for each row, so the statement has a Where clause that filters nothing
// by itself.
const auto ContactList = u"Select * From CustomerInfo Where 2>1"_s;
// An address book of many thousand cards stays far below this; anything larger is not one.
constexpr qint64 MaxVCardFile = 64LL * 1024 * 1024;
}

// Like the other kind texts, this treats a kind that is neither Provider nor Customer as a
// business contact.
QString ContactWindow::kindTitle(int kind)
{
    return kind == Contacts::Provider ? u"供应商资料"_s : kind == Contacts::Customer ? u"客户资料"_s : u"往来单位信息"_s;
}

QString ContactWindow::nameCaption(int kind)
{
    return kind == Contacts::Provider ? u"供应商名称"_s : kind == Contacts::Customer ? u"客户名称"_s : u"往来单位名称"_s;
}

QString ContactWindow::searchTitle(int kind)
{
    return kind == Contacts::Provider ? u"供应商查询"_s : kind == Contacts::Customer ? u"客户查询"_s : u"往来单位查询"_s;
}

// Differs from the column caption for business contacts only: the editor says 单位名称 where the list
// says 往来单位名称.
QString ContactWindow::editNameLabel(int kind)
{
    return kind == Contacts::BusinessContact ? u"单位名称"_s : nameCaption(kind);
}

ContactWindow::ContactWindow(int kind, QWidget *parent, bool picker)
    : ListWindow(u"Fm_Customer"_s, kindTitle(kind), parent)
    , m_kind(kind)
{
    GridColumn member{u"IsMember"_s, u"是否会员"_s, 70};
    // The column is part of the list for each kind and merely hidden where membership has no
    // meaning, so the column set stays the same.
    member.hidden = kind != Contacts::Customer;
    setColumns({column(u"CustomerName"_s, nameCaption(kind), 180), column(u"ContactMan"_s, u"联系人"_s, 80),
                column(u"ContactPhone"_s, u"联系电话"_s, 110), column(u"MobilePhone"_s, u"移动电话"_s, 110),
                column(u"FaxNum"_s, u"传真号码"_s, 100), column(u"Address"_s, u"地址"_s, 200),
                column(u"ZipCode"_s, u"邮编"_s, 60), column(u"Url"_s, u"主页"_s, 140), column(u"Email"_s, u"邮箱"_s, 140),
                column(u"OICQ"_s, u"OICQ"_s, 80), column(u"MSN"_s, u"MSN"_s, 100), member,
                GridColumn{u"CustomerID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"CustomerID"_s);
    setDefaultOrder(u"CustomerID"_s);
    setMultiSelection(true);
    setStandardCommands(!picker, false, false);
    setReportKind(0, -1, kindTitle(kind));
    grid()->setFooterVisible(false);

    // Key 0 stands for "no current row" throughout this window, here and in the checks inside the
    // commands.
    const auto hasRow = [this] { return currentKey() != 0; };
    addCommand({u"添加(&A)"_s, u"添加(&A)"_s, [this] { addRecord(); }});
    addCommand({u"修改(&E) "_s, u"修改(&E)"_s, [this] { editRecord(); }, hasRow});
    addCommand({u"删除(&D)"_s, u"删除(&D)"_s, [this] { deleteRecords(); }, hasRow});
    // The first drop-down entry repeats what the button itself does; the Excel import is reached
    // through the drop-down alone.
    ListCommand importCommand{u"导入(&I)"_s, {}, [this] { askImportVCard(); }};
    importCommand.dropDown = {{u"导入vCard文件(*.vcf)"_s, [this] { askImportVCard(); }},
                              {u"导入Excel文件(*.xls)"_s, [this] { askImportExcel(); }}};
    addCommand(importCommand);
    ListCommand exportCommand{u"导出(&O)"_s, {}, [this] { exportWorkbook(); }};
    exportCommand.dropDown = {{u"导出Excel文件(*.xlsx)"_s, [this] { exportWorkbook(); }},
                              {u"导出vCard文件(*.vcf)"_s, [this] { askExportVCard(); }}};
    addCommand(exportCommand);
    addCommand({u"查询(&F)"_s, {}, [this] { searchDialog(); }});
    addCommand({u"显示全部"_s, {}, [this] { showAll(); }});
    addMenuSeparator();
    // Both conditions test the trimmed cell, just as openWebsite() and sendMail() do, so a cell
    // holding only blanks counts as no address.
    addCommand({{}, u"打开网站"_s, [this] { openWebsite(); }, [this] { return !currentValue(u"Url"_s).toString().trimmed().isEmpty(); }});
    addCommand({{}, u"发送邮件"_s, [this] { sendMail(); }, [this] { return !currentValue(u"Email"_s).toString().trimmed().isEmpty(); }});
    setRowActivated([this] { editRecord(); });

    m_quick = addTextFilter(u"快速检索"_s, 160);
    setSearchText(u"快速检索"_s);
    // This drops all connections from the button to this window, so it has to come before the
    // connect below, which would otherwise be removed as well.
    searchButton()->disconnect(this); // the button searches by the typed text instead
    connect(searchButton(), &QPushButton::clicked, this, &ContactWindow::quickSearch);
    connect(m_quick, &QLineEdit::returnPressed, this, &ContactWindow::quickSearch);

    // The group tree and its commands.
    m_groups = new TreePanel(u"分组"_s, this);
    // The tree is limited to the same kind as the list, so a group chosen here belongs to the
    // contacts shown.
    m_groups->setSource({u"Select * From CustomerGroup Where CustomerKind=:kind Order By GroupID"_s, u"GroupID"_s,
                         u"ParentGroupID"_s, u"GroupName"_s, 0, {{u":kind"_s, m_kind}}});
    m_groups->addMenuEntry(u"添加同级分组"_s, [this] { addGroup(false); });
    m_groups->addMenuEntry(u"添加下级分组"_s, [this] { addGroup(true); });
    m_groups->addMenuEntry(u"重命名"_s, [this] { renameGroup(); })->setShortcut(Qt::Key_F2);
    m_groups->addMenuEntry(u"删除组"_s, [this] { deleteGroup(); });
    m_groups->addMenuEntry(u"移到根组"_s, [this] { moveGroupToRoot(); });
    setSidePanel(m_groups);
    auto *addGroupButton = new QToolButton(this);
    addGroupButton->setText(u"添加组"_s);
    addGroupButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto *groupMenu = new QMenu(addGroupButton);
    groupMenu->addAction(u"添加同级"_s, this, [this] { addGroup(false); });
    groupMenu->addAction(u"添加下级"_s, this, [this] { addGroup(true); });
    addGroupButton->setMenu(groupMenu);
    connect(addGroupButton, &QToolButton::clicked, this, [this] { addGroup(false); });
    // constFirst() needs a toolbar that is not empty. The three inserts all go before this one
    // action, so they appear in the order written: add group, delete group, separator.
    QAction *before = toolBar()->actions().constFirst();
    toolBar()->insertWidget(before, addGroupButton);
    auto *deleteGroupAction = new QAction(u"删除组"_s, this);
    connect(deleteGroupAction, &QAction::triggered, this, &ContactWindow::deleteGroup);
    toolBar()->insertAction(before, deleteGroupAction);
    toolBar()->insertSeparator(before);
    // From here on a change of the current group switches the list back to that group, ending a
    // search or the full listing.
    connect(m_groups, &TreePanel::currentIdChanged, this, &ContactWindow::showGroup);

    if (picker) {
        setSelectionMode(true);
        // Multiple selection stays on in a picker, so the rule itself has to turn down a choice of
        // several rows. Returning false declines the choice after the user has been told why.
        setChooseRule([this] {
            if (model()->rowCount() == 0) {
                ShellMessages::inform(this, u"无记录"_s);
                return false;
            }
            if (selectedKeys().size() > 1) {
                ShellMessages::inform(this, u"你选择了多条记录，请选择一条记录。"_s);
                return false;
            }
            return true;
        });
    }
    resize(1000, 560);

    // The member flags are refreshed before the first reload() so that the list reads the new
    // values. A failure is reported and the window still opens with the flags as stored.
    try {
        Contacts::refreshMemberFlags(Database::connection());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    // The groups come first because the initial listing is by group and buildQuery() asks the tree
    // for the current one.
    reloadGroups();
    reload();
}

ListQuery ContactWindow::buildQuery() const
{
    ListQuery query(ContactList);
    // The kind applies in each listing mode, so neither a search nor the full list can show
    // contacts of another kind.
    query.where(u"CustomerKind=:kind"_s, u":kind"_s, m_kind);
    switch (m_listing) {
    case Listing::Group:
        // Without a current group the bound id is 0.
        query.where(u"GroupID=:group"_s, u":group"_s, currentGroupId());
        break;
    case Listing::All:
        break;
    case Listing::Quick: {
        const QString typed = m_quick->text().trimmed();
        // A blank search box adds no condition, which leaves all contacts of the kind.
        if (typed.isEmpty())
            break;
        const QStringList columns{u"CustomerName"_s, u"ContactMan"_s, u"ContactPhone"_s, u"MobilePhone"_s,
                                  u"FaxNum"_s, u"Address"_s, u"ZipCode"_s};
        QStringList parts;
        QVariantMap values;
        // Each column gets its own placeholder. Typing abc gives CustomerName like :k0 or
        // ContactMan like :k1 and so on up to ZipCode like :k6, each bound to %abc%.
        for (int i = 0; i < columns.size(); ++i) {
            const QString mark = u":k"_s + QString::number(i);
            parts << columns.at(i) + u" like "_s + mark;
            values.insert(mark, u'%' + typed + u'%');
        }
        // The parentheses keep the alternatives together; without them "and" would bind tighter
        // than "or" and the kind condition would cover just one of the columns.
        query.where(u"("_s + parts.join(u" or "_s) + u')', values);
        break;
    }
    case Listing::Search: {
        // The map's keys are column names and its values the typed texts. Numbering the
        // placeholders :s0, :s1 and so on keeps them distinct however many columns were filled in.
        int i = 0;
        for (auto it = m_searchValues.cbegin(); it != m_searchValues.cend(); ++it)
            query.whereContains(it.key(), u":s"_s + QString::number(i++), it.value().toString());
        break;
    }
    }
    return query;
}

int ContactWindow::currentGroupId() const
{
    return m_groups->currentId();
}

// Gate for the commands that put contacts into a group: tells the user to add a group first and
// returns false when none is current.
bool ContactWindow::requireGroup()
{
    if (currentGroupId() != 0)
        return true;
    ShellMessages::inform(this, NeedGroup);
    return false;
}

void ContactWindow::reloadGroups()
{
    m_groups->reload();
}

void ContactWindow::showGroup()
{
    m_listing = Listing::Group;
    reload();
}

void ContactWindow::showAll()
{
    m_listing = Listing::All;
    reload();
}

// The typed text is not stored here. buildQuery() reads the box each time, so a later reload in
// this mode searches for whatever the box holds then.
void ContactWindow::quickSearch()
{
    m_listing = Listing::Quick;
    reload();
}

void ContactWindow::searchDialog()
{
    Fm_Customersearch search(m_kind, this);
    // Cancelling leaves both the listing mode and the previous conditions untouched.
    if (search.exec() != QDialog::Accepted)
        return;
    // Kept in a member because later reloads, such as the one after an edit, have to repeat the
    // same search.
    m_searchValues = search.conditions();
    m_listing = Listing::Search;
    reload();
}

void ContactWindow::addRecord()
{
    if (!requireGroup())
        return;
    // Customer id 0 makes the editor start a new contact in the current group. After a successful
    // save customerId() gives the id the record received, which is used to select it.
    Fm_CustomerEdit editor(m_kind, currentGroupId(), 0, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(editor.customerId());
    }
}

void ContactWindow::editRecord()
{
    // Checked before the current row is looked at, because with several rows selected the current
    // one is just one of them.
    if (selectedKeys().size() > 1) {
        ShellMessages::inform(this, u"请选择单条记录进行修改!"_s);
        return;
    }
    const int id = currentKey();
    if (id == 0)
        return;
    Fm_CustomerEdit editor(m_kind, currentGroupId(), id, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(id);
    }
}

void ContactWindow::deleteRecords()
{
    // The keys are copied before the question is asked, so the deletion covers exactly the rows
    // selected when the command started.
    const QList<int> ids = selectedKeys();
    if (ids.isEmpty())
        return;
    runAction(u"您确信要删除所选记录吗？"_s, [ids] { Contacts::deleteContacts(Database::connection(), ids); });
}

void ContactWindow::askImportVCard()
{
    // Asked before the file dialog, so nobody picks a file that has no group to go into.
    if (!requireGroup())
        return;
    const QString name = QFileDialog::getOpenFileName(this, u"导入vCard文件"_s, {}, u"vCard名片文件(*.vcf)"_s);
    if (!name.isEmpty())
        importVCardFile(name);
}

void ContactWindow::askImportExcel()
{
    if (!requireGroup())
        return;
    const QString name = QFileDialog::getOpenFileName(this, u"导入Excel文件"_s, {}, u"Excel文件(*.xls *.xlsx)"_s);
    if (!name.isEmpty())
        importExcelFile(name);
}

void ContactWindow::askExportVCard()
{
    if (selectedKeys().isEmpty())
        return;
    const QString name = QFileDialog::getSaveFileName(this, u"导出vCard文件"_s, u"地址本.vcf"_s, u"vCard名片文件(*.vcf)"_s);
    if (!name.isEmpty())
        exportVCardFile(name);
}

void ContactWindow::importVCardFile(const QString &fileName)
{
    // Checked again here because this method is public and can be called without the file dialog.
    // The Excel import does the same.
    if (!requireGroup())
        return;
    QFile file(fileName);
    // The size is tested before readAll() brings the whole file into memory. The limit is 67108864
    // bytes, and a file of exactly that size is still accepted.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxVCardFile) {
        ShellMessages::warn(this, u"无法读取文件"_s + fileName);
        return;
    }
    const ContactExchange::VCardResult cards = ContactExchange::readVCards(file.readAll());
    if (!cards.ok()) {
        ShellMessages::warn(this, cards.error);
        return;
    }
    int added = 0;
    const int group = currentGroupId();
    // The count is filled in by the action through a reference, so it means something only when
    // the run succeeded, and only then is it reported.
    if (DataAction::succeeded(DataAction::run(this, {}, [this, &cards, &added, group] {
            added = ContactExchange::importContacts(Database::connection(), m_kind, group, cards.rows);
        }))) {
        // Switches to the group listing instead of just reloading, so the imported contacts come
        // into view even if a search was active.
        showGroup();
        ShellMessages::inform(this, u"已导入%1条记录。"_s.arg(added));
    }
}

void ContactWindow::importExcelFile(const QString &fileName)
{
    if (!requireGroup())
        return;
    Fm_MapField map(m_kind, currentGroupId(), this);
    if (!map.openWorkbook(fileName))
        return;
    if (map.exec() == QDialog::Accepted)
        showGroup();
}

void ContactWindow::exportWorkbook()
{
    // The wizard works on this window's own model, so the current row is remembered by key and
    // selected again afterwards.
    const int current = currentKey();
    Fm_ExportAddress wizard(model(), this);
    wizard.exec();
    selectKey(current);
}

bool ContactWindow::exportVCardFile(const QString &fileName)
{
    QList<QVariantMap> contacts;
    const QList<int> keys = selectedKeys();
    // Walking the model instead of the selection writes the contacts in the order they are listed,
    // whatever order they were selected in.
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QSqlRecord record = model()->record(row);
        if (!keys.contains(record.value(u"CustomerID"_s).toInt()))
            continue;
        // By the columns' own spelling: PostgreSQL hands the names back in lower case.
        QVariantMap contact;
        for (const QString &column : Contacts::editableColumns())
            contact.insert(column, record.value(column));
        contacts << contact;
    }
    // With nothing selected no file is created or replaced.
    if (contacts.isEmpty())
        return false;
    // Written whole under a temporary name first, so a failed write leaves no half file.
    QSaveFile file(fileName);
    // The chain stops at the first failure, so commit() is reached only after a successful write;
    // until then an existing file of that name keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(ContactExchange::writeVCards(contacts)) < 0 || !file.commit()) {
        ShellMessages::warn(this, u"无法写入文件"_s + fileName);
        return false;
    }
    ShellMessages::inform(this, u"数据已导出到"_s + fileName);
    return true;
}

void ContactWindow::openWebsite()
{
    const QString typed = currentValue(u"Url"_s).toString().trimmed();
    if (typed.isEmpty())
        return;
    const QUrl url = Contacts::webAddress(typed);
    // Only web addresses go to the desktop; a file or program path is never started.
    if (!url.isValid()) {
        ShellMessages::inform(this, u"网址“"_s + typed + u"”不是有效的网站地址!"_s);
        return;
    }
    QDesktopServices::openUrl(url);
}

void ContactWindow::sendMail()
{
    const QString typed = currentValue(u"Email"_s).toString().trimmed();
    if (typed.isEmpty())
        return;
    // An address that cannot be used comes back as an invalid URL, which is reported with the
    // typed text and not passed to the desktop.
    const QUrl url = Contacts::mailAddress(typed);
    if (!url.isValid()) {
        ShellMessages::inform(this, u"邮箱“"_s + typed + u"”不是有效的电子邮件地址!"_s);
        return;
    }
    QDesktopServices::openUrl(url);
}

// For example, with group 7 current and lying under group 3, a child is added with parent 7 and a
// sibling with parent 3. Parent 0 is the top level.
void ContactWindow::addGroup(bool child)
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, u"添加新组"_s, u"请输入新组名"_s, QLineEdit::Normal, {}, &ok);
    if (!ok)
        return;
    int parent = 0;
    try {
        // Beside the current group is under its parent; without a group, at the top.
        if (const int current = currentGroupId(); current != 0)
            parent = child ? current : Contacts::parentGroup(Database::connection(), current);
        const int id = Contacts::addGroup(Database::connection(), m_kind, parent, name,
                                          currentUser().CurrentUserID);
        // The tree has to be read again before the new group can be selected in it.
        reloadGroups();
        m_groups->selectKey(id);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

void ContactWindow::renameGroup()
{
    const int id = currentGroupId();
    if (id == 0)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, u"重命名"_s, u"请输入新组名"_s, QLineEdit::Normal,
                                               m_groups->tree()->currentIndex().data().toString(), &ok);
    if (!ok)
        return;
    try {
        Contacts::renameGroup(Database::connection(), id, name);
        reloadGroups();
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

void ContactWindow::deleteGroup()
{
    const int id = currentGroupId();
    // Without a current group the command ends before the question is shown.
    if (id == 0 || !ShellMessages::ask(this, u"您确定要删除当前节点吗?"_s))
        return;
    try {
        Contacts::deleteGroup(Database::connection(), id);
        reloadGroups();
        // The contacts are listed again after the tree, because the list may still show the
        // deleted group.
        showGroup();
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

void ContactWindow::moveGroupToRoot()
{
    const int id = currentGroupId();
    if (id == 0)
        return;
    try {
        // Parent 0 makes it a top-level group. The contact list is not reloaded here, since only
        // the group's place changes.
        Contacts::moveGroup(Database::connection(), id, 0);
        reloadGroups();
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

int PickContact(int kind, QWidget *parent)
{
    auto *window = new ContactWindow(kind, parent, true);
    // The key is taken before the window is deleted; deleting it here keeps used pickers from
    // piling up under the parent.
    const int chosen = window->chooseKey();
    delete window;
    return chosen;
}

TableTree *ContactWindow::groupTree() const
{
    return m_groups->tree();
}
