/*
 * Turns a declaration into a working bill list: the constructor adds the filters, columns, detail
 * grid and commands whose declaration fields are filled, and the base window does the loading. A
 * search or reload in the base class calls buildQuery, which turns the filter boxes into
 * conditions on the declared statement. Commands take the current row's key, run the declared
 * routine and then reload, with the base class asking the question and handling failures for
 * delete, post and un-post. Open windows also stand in a shared registry, through which other code
 * finds or reloads them by window name.
 */
#include "client/shell/listwindow/billlist.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/billlistactions.h"
#include "client/data/format/fieldcaptions.h"
#include "client/reports/designer/reportdesign.h"
#include "client/reports/engine/reportrequests.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/shellmessages.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQueryModel>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// The open lists in order of creation: the constructor appends, the destructor removes. QPointer
// entries turn null when a window is destroyed, so readers test them before use.
QList<QPointer<BillListWindow>> &openLists()
{
    static QList<QPointer<BillListWindow>> lists;
    return lists;
}

// Built anew for each posting, so the date is the day of the action and not the day the window was
// opened.
LedgerContext clientContext()
{
    return {currentUser().CurrentUserID, QDate::currentDate()};
}

// The caption table is keyed in lower case, hence toLower. A missing or blank caption gives the
// fallback.
QString goodsCaption(const QString &field, const QString &fallback)
{
    const QString caption = goodFieldCaptions().value(field.toLower()).trimmed();
    return caption.isEmpty() ? fallback : caption;
}

// The "state" entries: everything, posted, unposted.
enum StateEntry { AnyState = 0, PostedOnly = 1, UnpostedOnly = 2 };

} // namespace

BillListWindow::BillListWindow(const BillListDeclaration &declaration, QWidget *parent)
    : ListWindow(declaration.windowName, declaration.title, parent)
    , m_decl(declaration)
{
    openLists().append(this);
    // The base class's own print, export and design buttons go off, since the declared commands
    // below take their place.
    setStandardCommands(false, false, false);
    // currentKey returns 0 as long as no key field is set, which would leave the row commands
    // below disabled.
    setKeyField(m_decl.kind->key());
    setDefaultOrder(m_decl.defaultOrder);

    // Filters, in the order of the panel.
    if (!m_decl.typeTable.isEmpty())
        m_type = addPickListFilter(m_decl.typeLabel, m_decl.typeTable, m_decl.typeKey, m_decl.typeText);
    if (!m_decl.goodsNameCondition.isEmpty())
        m_goodsName = addSearchBox(goodsCaption(u"GoodsName"_s, u"商品名称"_s));
    if (!m_decl.goodsCodeCondition.isEmpty())
        m_goodsCode = addSearchBox(goodsCaption(u"GoodCode"_s, u"商品编码"_s));
    if (!m_decl.paperColumn.isEmpty())
        m_paper = addTextFilter(u"原始单号"_s, 100);
    if (!m_decl.partyCondition.isEmpty())
        m_party = addSearchBox(m_decl.partyLabel);
    // Without a caption for the posted state there is no state box, and buildQuery then lists
    // posted and unposted bills together.
    if (!m_decl.postedStateCaption.isEmpty()) {
        m_state = addComboFilter(m_decl.stateLabel, 80);
        m_state->addItem(u"全部"_s, AnyState);
        m_state->addItem(m_decl.postedStateCaption, PostedOnly);
        m_state->addItem(m_decl.unpostedStateCaption, UnpostedOnly);
    }
    if (m_decl.periodSearch)
        addPeriodSearch();

    setColumns(m_decl.columns);
    if (!m_decl.postedFlagField.isEmpty())
        grid()->setRowColorRule(RowColors::postedWhen(m_decl.postedFlagField));
    if (!m_decl.detailStatement.isEmpty())
        setDetail(m_decl.detailCaption, m_decl.detailColumns, m_decl.detailStatement);

    // Commands: tool bar and pop-up menu.
    const auto hasRow = [this] { return currentKey() != 0; };
    // Used for delete and post: both need a current row that is not posted yet. The base class
    // asks again whenever the current row changes.
    const auto unposted = [this] { return currentKey() != 0 && !currentPosted(); };
    if (m_decl.openEditor) {
        // The button itself adds a bill of the default type; the drop-down offers the types that
        // the filter box was filled with, as they stood when the window was built.
        ListCommand add{m_decl.addCaption, u"添加(&A)"_s, [this] { addBill(m_decl.defaultType); }, {}, {}};
        if (m_type)
            for (int i = 0; i < m_type->count(); ++i) {
                // Read now and captured by value, so a menu entry keeps its type whatever is later
                // selected in the box. Keys of 0 or less mean "no type condition" in buildQuery
                // and get no entry.
                const int typeId = m_type->itemData(i).toInt();
                if (typeId > 0)
                    add.dropDown.append({m_type->itemText(i), [this, typeId] { addBill(typeId); }});
            }
        addCommand(add);
    }
    addCommand({u"删除(&D)"_s, u"删除(&D)"_s, [this] { deleteBill(); }, unposted, {}});
    if (m_decl.openEditor) {
        addCommand({u"修改(&E)"_s, u"修改(&E)"_s, [this] { editBill(); }, hasRow, {}});
        // Activating a row does the same as the edit command.
        setRowActivated([this] { editBill(); });
    }
    addMenuSeparator();
    if (m_decl.post)
        addCommand({m_decl.postCaption, m_decl.postMenuCaption, [this] { postBill(); }, unposted, {}});
    // Only user 1 withdraws postings: the others never see the entry.
    if (m_decl.unpost && BillListActions::mayUnpost(currentUser().CurrentUserID))
        addCommand({{}, m_decl.unpostMenuCaption, [this] { unpostBill(); },
                    [this] { return currentKey() != 0 && currentPosted(); }, {}});
    if (m_decl.exportable)
        addCommand({m_decl.exportCaption, {}, [this] { exportBills(); }, {}, {}});
    addMenuSeparator();
    if (m_decl.printBill) {
        ListCommand print{u"打印(&P)"_s, u"打印(&P)"_s, [this] { printBill(); }, hasRow, {}};
        for (const auto &[caption, run] : std::as_const(m_decl.printEntries)) {
            // A copy for the lambda to own, since it runs long after this loop has ended.
            const auto printer = run;
            print.dropDown.append({caption, [this, printer] {
                                       if (const int id = currentKey())
                                           printer(this, id);
                                   }});
        }
        addCommand(print);
    }
    if (m_decl.reportType > 0) {
        setReportKind(m_decl.reportType, m_decl.designDefault, m_decl.title);
        // The local variable hides the method of the same name, so the lambdas must write
        // this->design.
        ListCommand design{u"报表设计"_s, {}, [this] { this->design(m_decl.designDefault); }, {}, {}};
        for (const auto &[caption, subKind] : std::as_const(m_decl.designEntries)) {
            const int kind = subKind;
            design.dropDown.append({caption, [this, kind] { this->design(kind); }});
        }
        if (!m_decl.designHelpCaption.isEmpty())
            design.dropDown.append({m_decl.designHelpCaption, [this] {
                                        const QString path = AppState::programFolder() + u"ReportCustom.html"_s;
                                        if (!QFileInfo::exists(path))
                                            ShellMessages::warn(this, u"找不到帮助文件：%1"_s.arg(QDir::toNativeSeparators(path)));
                                        else
                                            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
                                    }});
        addCommand(design);
    }

    // Appended last to the window's vertical layout, which puts the line under the grids.
    if (!m_decl.statusText.isEmpty()) {
        m_status = new QLabel(m_decl.statusText, this);
        m_status->setContentsMargins(6, 3, 6, 3);
        m_status->setFrameShape(QFrame::StyledPanel);
        layout()->addWidget(m_status);
    }
    reloadOnStockChange();
}

BillListWindow::~BillListWindow()
{
    // The entry still points here at this moment, because QPointers are cleared later, in the base
    // destructors. The second call sweeps out entries that are already null.
    openLists().removeAll(this);
    openLists().removeAll(nullptr);
}

void BillListWindow::refreshOpen(const QString &windowName)
{
    for (const QPointer<BillListWindow> &list : std::as_const(openLists()))
        if (list && list->windowName() == windowName)
            list->reload();
}

// With several lists of the same name open, the one opened first is returned.
BillListWindow *BillListWindow::findOpen(const QString &windowName)
{
    for (const QPointer<BillListWindow> &list : std::as_const(openLists()))
        if (list && list->windowName() == windowName)
            return list;
    return nullptr;
}

QLineEdit *BillListWindow::addSearchBox(const QString &label)
{
    // addTextFilter ties Enter to a plain reload. That tie is cut below before the new one is
    // made, otherwise one Enter would search twice, once with the period and once without.
    QLineEdit *box = addTextFilter(label, 100);
    // Enter in these boxes searches without the period (any date).
    disconnect(box, &QLineEdit::returnPressed, nullptr, nullptr);
    connect(box, &QLineEdit::returnPressed, this, &ListWindow::searchWithoutPeriod);
    return box;
}

void BillListWindow::design(int subKind)
{
    // The chosen sub-kind is stored in the base class, where designReport reads it, and it stays
    // in force until another one is chosen.
    setReportKind(m_decl.reportType, subKind, m_decl.title);
    if (!m_decl.designLayout) {
        designReport();
        return;
    }
    // A bill print is designed over the print's own fields, from its built-in layout.
    DesignRequest request;
    request.typeId = m_decl.reportType;
    request.twoTypeId = subKind;
    request.kindName = m_decl.title;
    request.builtIn = m_decl.designLayout(subKind);
    for (const auto &[field, caption] : std::as_const(m_decl.designFields)) {
        request.fieldNames << field;
        request.captions << caption;
    }
    openReportDesigner(this, request);
}

QAction *BillListWindow::addExtraAction(const QString &caption, const std::function<void()> &run)
{
    QAction *action = addToolAction(caption);
    connect(action, &QAction::triggered, this, run);
    return action;
}

// Called by the base class at each reload. Filters that were not declared have null boxes and add
// no condition.
ListQuery BillListWindow::buildQuery() const
{
    ListQuery query(m_decl.statement);
    const DateRange range = period();
    if (!m_decl.dateColumn.isEmpty()) {
        query.whereDateFrom(m_decl.dateColumn, u":periodFrom"_s, range.from);
        query.whereDateTo(m_decl.dateColumn, u":periodTo"_s, range.to);
    }
    // An empty box has no current data, which converts to 0, so it counts as "any type" just as an
    // entry with key 0 does.
    if (m_type && m_type->currentData().toInt() > 0)
        query.where(m_decl.typeColumn + u"=:typeId"_s, u":typeId"_s, m_type->currentData().toInt());
    if (m_paper)
        query.whereContains(m_decl.paperColumn, u":paperCode"_s, m_paper->text());
    // The text is trimmed before it is wrapped: " ab " is bound as "%ab%". A box with nothing but
    // blanks adds no condition, so it does not drop rows whose field is Null.
    const auto contains = [&query](const QString &condition, const QString &placeholder, const QLineEdit *box) {
        if (box && !box->text().trimmed().isEmpty())
            query.where(condition, placeholder, QVariant(u'%' + box->text().trimmed() + u'%'));
    };
    contains(m_decl.partyCondition, u":party"_s, m_party);
    contains(m_decl.goodsNameCondition, u":goodsName"_s, m_goodsName);
    contains(m_decl.goodsCodeCondition, u":goodsCode"_s, m_goodsCode);
    if (m_state) {
        // The base statement must give the bill table the alias A. Unposted has to accept Null as
        // well as 0, because in SQL a Null flag does not satisfy "=0".
        const QString flag = u"A."_s + m_decl.kind->document->flag;
        if (m_state->currentData().toInt() == PostedOnly)
            query.where(flag + u"=1"_s);
        else if (m_state->currentData().toInt() == UnpostedOnly)
            query.where(u"((%1 Is Null) Or (%1=0))"_s.arg(flag));
    }
    return query;
}

QList<int> BillListWindow::listedKeys() const
{
    // The model reads its rows in pages, so the remaining pages are fetched first; otherwise an
    // export would stop at the rows scrolled to so far.
    while (model()->canFetchMore())
        model()->fetchMore();
    QList<int> keys;
    const QString key = m_decl.kind->key();
    for (int row = 0; row < grid()->gridModel()->rowCount(); ++row)
        keys << grid()->gridModel()->value(row, key).toInt();
    return keys;
}

// Uses the declared flag field, or the kind's own flag when none is declared. A Null flag converts
// to 0 and reads as not posted.
bool BillListWindow::currentPosted() const
{
    const QString field = m_decl.postedFlagField.isEmpty() ? m_decl.kind->document->flag : m_decl.postedFlagField;
    return currentValue(field).toInt() == 1;
}

// Bill id 0 asks the editor for a new bill. The list is read again however the editor was left,
// because the editor returns no result.
void BillListWindow::addBill(int typeId)
{
    if (!m_decl.openEditor)
        return;
    m_decl.openEditor(this, typeId, 0);
    reload();
}

void BillListWindow::editBill()
{
    const int id = currentKey();
    if (id == 0 || !m_decl.openEditor)
        return;
    // The value is looked up by typeKey, the bare field name in the result; typeColumn carries the
    // table alias and serves in conditions. Kinds without a type column pass 0.
    const int typeId = m_decl.typeColumn.isEmpty() ? 0 : currentValue(m_decl.typeKey).toInt();
    m_decl.openEditor(this, typeId, id);
    reload();
}

void BillListWindow::deleteBill()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The key is captured before the question is asked, so the bill deleted is the one that was
    // current when the command was given. runAction reloads the list afterwards.
    runAction(m_decl.deleteQuestion, [this, id] { BillListActions::remove(Database::connection(), *m_decl.kind, id); });
}

void BillListWindow::postBill()
{
    const int id = currentKey();
    // The slot is public and can be called without the menu, so the row and the routine are
    // checked here as well.
    if (id == 0 || !m_decl.post)
        return;
    // runAction has already reloaded by the time it returns, so the message appears over the new
    // state of the bill. A declined question or a failure gives false and no message.
    if (runAction(m_decl.postQuestion, [this, id] {
            BillListActions::post(Database::connection(), clientContext(), m_decl.post, id);
        })
        && !m_decl.doneMessage.isEmpty())
        ShellMessages::inform(this, m_decl.doneMessage);
}

void BillListWindow::unpostBill()
{
    const int id = currentKey();
    if (id == 0 || !m_decl.unpost)
        return;
    // Same course as postBill, with the user's id travelling in the context to the data module.
    if (runAction(m_decl.unpostQuestion, [this, id] {
            BillListActions::unpost(Database::connection(), clientContext(), m_decl.unpost, id);
        })
        && !m_decl.unpostDoneMessage.isEmpty())
        ShellMessages::inform(this, m_decl.unpostDoneMessage);
}

void BillListWindow::printBill()
{
    // Printing changes no data, so there is no question and no reload.
    const int id = currentKey();
    if (id != 0 && m_decl.printBill)
        m_decl.printBill(this, id);
}

void BillListWindow::exportBills()
{
    // Without an export of its own the kind gets the grid's export; otherwise its routine receives
    // the keys of the whole list, not just of the selected row.
    if (!m_decl.exportBills) {
        exportRows();
        return;
    }
    m_decl.exportBills(this, listedKeys());
}
