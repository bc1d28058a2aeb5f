/*
 * Tests the stock-in list from the ledger up to the printed page: posting, withdrawing and
 * deleting bills, the list's filters and commands, the export to a workbook, the bill print and
 * the renaming of types. The helpers insert goods, parties and bills straight into a new database,
 * and each test then works through the actions or the windows. Exported and printed files are read
 * back by outside programs, pdftotext and Python with openpyxl, so those must be installed.
 * Several tests give a supplier and a department the same id, since a bill keeps either one in
 * ProviderID.
 */
#include "client/data/db/dbdate.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlistactions.h"
#include "client/data/documents/stockinlist.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/reporting/reportstore.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/export/exporttoexceldialog.h"
#include "client/shell/grid/datagrid.h"
#include "client/stockin/depositingwindow.h"
#include "client/stockin/stockbillprint.h"
#include "client/stockin/stockinexport.h"
#include "client/stockin/stocktypeeditwindow.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QSqlDatabase db() { return Fx::db(); }

// Specification, model and brand are the same for all goods, so tests can tell them apart only by
// name and code.
int goods(const QString &name, const QString &code)
{
    return insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, Brand, IsValid) "
                                    "Values (:n, :c, 'S', 'M', 'B', 1)"_s,
                              u"GoodsID"_s, {{u":n"_s, name}, {u":c"_s, code}});
}

// Kind 1, the default, is a supplier. The returned key may equal a department's key, which some
// tests rely on.
int contact(const QString &name, int kind = 1)
{
    return insertReturningKey(db(), u"Insert Into CustomerInfo (CustomerName, CustomerKind) Values (:n, :k)"_s,
                              u"CustomerID"_s, {{u":n"_s, name}, {u":k"_s, kind}});
}

int department(const QString &name)
{
    return insertReturningKey(db(), u"Insert Into DeptInfo (DeptName) Values (:n)"_s, u"DeptID"_s, {{u":n"_s, name}});
}

// A bill of the type for the party, dated today (so the window's default period lists it).
int bill(int typeId, int partyId, const QList<Fx::InLine> &lines, const QString &paper = {})
{
    const int id = Fx::stockBill(lines);
    // Fx::stockBill() makes the bill and its lines; this sets the header. The payable is 100 times
    // the id (bill 2 gets 200), so a test can tell from the amount which bill a value came from.
    runBound(db(), u"Update StockBill Set StockTypeID=:t, ProviderID=:p, PaperCode=:c, StockDate=:d, ShouldPay=:s, "
                   "Carriage=5, OtherCharge=1.5 Where StockBillID=:id"_s,
             {{u":t"_s, typeId}, {u":p"_s, partyId}, {u":c"_s, paper}, {u":d"_s, DbDate::value(QDate::currentDate())},
              {u":s"_s, 100.0 * id}, {u":id"_s, id}});
    return id;
}

// Reads one value of the row with the given key. The SQL must use :id as its placeholder.
QVariant column(const QString &sql, int id)
{
    return queryScalar(db(), sql, {{u":id"_s, id}});
}

// Returns the field's values from top to bottom as the grid shows them, so comparisons check the
// order as well as the content.
QStringList listed(const BillListWindow &window, const QString &field)
{
    QStringList values;
    for (int r = 0; r < window.grid()->gridModel()->rowCount(); ++r)
        values << window.grid()->gridModel()->value(r, field).toString();
    return values;
}

// Hidden actions and separators are left out but disabled ones are kept: these texts tell what is
// offered, not what can be used now.
QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *a : actions)
        if (a->isVisible() && !a->isSeparator())
            texts << a->text();
    return texts;
}

// -layout keeps the cells of a table row on one text line, which printedRowNumbers() depends on,
// and the last dash sends the text to standard output. If the program can't start, fails or takes
// over 30 seconds, the result is empty and the checks on the text fail.
QString pdfText(const QString &file)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The row numbers printed at the start of the lines of a PDF's text.
QList<int> printedRowNumbers(const QString &text)
{
    QList<int> numbers;
    // The number must be followed by a space or the line's end: '3 钢卷尺' gives 3, a blank padded
    // row with just '7' gives 7, and '2.50' gives nothing.
    static const QRegularExpression row(u"^\\s*(\\d+)(\\s|$)"_s);
    for (const QString &line : text.split(u'\n')) {
        const auto match = row.match(line);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    return numbers;
}

// Reads a workbook back with openpyxl: the merged ranges, the rows' values and the
// vertical alignment of each cell, as JSON.
QJsonObject readWorkbook(const QString &file)
{
    // Each value is turned into text, with an empty cell as "", so numbers have to be converted
    // back by the test. Cells inside a merged range, apart from its top left one, also read as
    // empty. Only the first sheet is read.
    const QString script = uR"(
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[("" if c.value is None else str(c.value)) for c in r] for r in ws.iter_rows()]
vertical = {c.coordinate: (c.alignment.vertical or "") for r in ws.iter_rows() for c in r}
print(json.dumps({"merged": sorted(str(m) for m in ws.merged_cells.ranges), "rows": rows, "vertical": vertical}))
)"_s;
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, file});
    // A failure prints Python's error output and returns an empty object, which the caller must
    // test for before it looks at rows.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

// Each test starts on an empty ledger with two storages and closes the database at its end; only
// the temporary folder is shared, so file names must differ between tests.
class TestStockInList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void postUnpostAndDeleteFollowTheRules();
    void unpostRefusedWhileAMoveHoldsItsBatches();
    void listFiltersAndPartyNames();
    void commandsFollowTheUserAndTheBill();
    void exportMergesTheBillCells();
    void printPadsToTheTemplatesRowCount_data();
    void printPadsToTheTemplatesRowCount();
    void printShowsBalanceOnlyForContacts();
    void stockTypesAreRenamed();

private:
    int m_s1 = 0, m_s2 = 0;
    // Holds the exported and printed files; the folder is deleted together with the test object.
    QTemporaryDir m_dir;
};

void TestStockInList::initTestCase()
{
    ShellTest::isolateSettings();
}

// The user is set again for each test, because commandsFollowTheUserAndTheBill() switches to user
// 2 and leaves it so.
void TestStockInList::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().LoggedIn = true;
    m_s1 = Fx::storage(u"一号库"_s);
    m_s2 = Fx::storage(u"二号库"_s);
}

void TestStockInList::cleanup()
{
    Database::close();
}

// Takes one bill through posting, withdrawal and deletion, and tries the forbidden step at each
// stage.
void TestStockInList::postUnpostAndDeleteFollowTheRules()
{
    const int g = goods(u"扳手"_s, u"W1"_s);
    const int supplier = contact(u"永康工具厂"_s);
    // The two lines go to different storages, so the stock of the first one can be checked alone:
    // 10 there, 2 in the other.
    const int id = bill(1, supplier, {{g, m_s1, 10, 5}, {g, m_s2, 2, 4}});
    const auto ctx = Fx::context();
    // The list actions take the ledger function as a parameter; they put their own checks around
    // it.
    const auto post = LedgerActions::postStockBill;
    const auto unpost = LedgerActions::unpostStockBill;

    BillListActions::post(db(), ctx, post, id);
    QCOMPARE(column(u"Select IsSent From StockBill Where StockBillID=:id"_s, id).toInt(), 1);
    QCOMPARE(Fx::sumRetain(g, m_s1), 10.0);
    // A posted bill is neither deleted nor posted again.
    QVERIFY_THROWS_EXCEPTION(Refusal, BillListActions::remove(db(), BillKinds::StockIn, id));
    QVERIFY_THROWS_EXCEPTION(Refusal, BillListActions::post(db(), ctx, post, id));
    // Both lines are still there after the refused deletion.
    QCOMPARE(Fx::count(u"StockDetail"_s), 2);

    // Only user 1 withdraws it: anyone else is refused before anything changes.
    const QString before = Fx::dumpLedger();
    // A copy of the context with another user id. The ledger is dumped before and after, so a
    // change in any dumped table would show, not just one in the bill's flag.
    LedgerContext other = ctx;
    other.userId = 2;
    QVERIFY_THROWS_EXCEPTION(Refusal, BillListActions::unpost(db(), other, unpost, id));
    QCOMPARE(Fx::dumpLedger(), before);

    BillListActions::unpost(db(), ctx, unpost, id);
    // A withdrawn bill is unposted again but keeps a mark in IsCancelImport, and its batches are
    // gone from the storage.
    QCOMPARE(column(u"Select IsSent From StockBill Where StockBillID=:id"_s, id).toInt(), 0);
    QCOMPARE(column(u"Select IsCancelImport From StockBill Where StockBillID=:id"_s, id).toInt(), 1);
    QCOMPARE(Fx::batches(g, m_s1).size(), 0);
    // It is no longer posted, so there is nothing to withdraw a second time.
    QVERIFY_THROWS_EXCEPTION(Refusal, BillListActions::unpost(db(), ctx, unpost, id));

    // Unposted again, it is deleted with its lines.
    BillListActions::remove(db(), BillKinds::StockIn, id);
    QCOMPARE(Fx::count(u"StockBill"_s), 0);
    QCOMPARE(Fx::count(u"StockDetail"_s), 0);
}

// A withdrawal removes the batches a bill created, so it must not happen while a goods move has
// taken part of one of them.
void TestStockInList::unpostRefusedWhileAMoveHoldsItsBatches()
{
    const int g = goods(u"扳手"_s, u"W1"_s);
    const int id = bill(1, contact(u"甲"_s), {{g, m_s1, 10, 5}});
    const auto ctx = Fx::context();
    BillListActions::post(db(), ctx, LedgerActions::postStockBill, id);
    // Moves 4 of the 10 pieces to the second storage. The move names the batch by its detailId, so
    // the bill has to be posted first.
    const int move = Fx::goodsMove(m_s1, m_s2, {{Fx::batches(g, m_s1).first().detailId, 4}});
    LedgerActions::executeGoodsMove(db(), ctx, move);

    const QString before = Fx::dumpLedger();
    QVERIFY_THROWS_EXCEPTION(Refusal, BillListActions::unpost(db(), ctx, LedgerActions::unpostStockBill, id));
    // The refusal must leave the ledger exactly as it was, the move included.
    QCOMPARE(Fx::dumpLedger(), before);

    // Once the move is cancelled the bill can be withdrawn.
    LedgerActions::cancelGoodsMove(db(), ctx, move);
    BillListActions::unpost(db(), ctx, LedgerActions::unpostStockBill, id);
    QCOMPARE(column(u"Select IsSent From StockBill Where StockBillID=:id"_s, id).toInt(), 0);
}

// Checks what the list shows, each filter by itself, and how the Enter key treats the period.
void TestStockInList::listFiltersAndPartyNames()
{
    const int wrench = goods(u"活动扳手"_s, u"WJ001"_s), tape = goods(u"钢卷尺"_s, u"WJ003"_s);
    const int workshop = department(u"装配车间"_s);
    // The apostrophe is there for the party filter: pasted into SQL text it would end the string
    // literal.
    const int supplier = contact(u"O'Neil 工具厂"_s);
    // The supplier has the department's id: a production bill must not show its name.
    QCOMPARE(supplier, workshop);
    const int purchase = bill(1, supplier, {{wrench, m_s1, 10, 5}}, u"P-01"_s);
    const int produced = bill(3, workshop, {{tape, m_s1, 3, 2}}, u"P-02"_s);
    const int unposted = bill(1, supplier, {{tape, m_s2, 1, 1}});
    // An empty flag has to count as not posted, so this bill must turn up beside the one whose
    // flag is 0.
    runBound(db(), u"Update StockBill Set IsSent=Null Where StockBillID=:id"_s, {{u":id"_s, unposted}});
    LedgerActions::postStockBill(db(), Fx::context(), purchase);

    DepositingWindow window;
    window.show();
    // All three bills carry the same date, so they are ordered by id with the newest on top.
    QCOMPARE(listed(window, u"StockBillID"_s), (QStringList{QString::number(unposted), QString::number(produced),
                                                            QString::number(purchase)}));
    // Supplier and workshop share an id, so only the bill's type can decide which table the name
    // comes from.
    QCOMPARE(listed(window, u"CustomerName"_s), (QStringList{u"O'Neil 工具厂"_s, u"装配车间"_s, u"O'Neil 工具厂"_s}));

    // A case sets one filter and names the bills it should leave, in list order. The functions
    // hold the window by reference and run while it exists.
    struct Case { QString name; std::function<void()> set; QList<int> expected; };
    const QList<Case> cases = {
        {u"未入库 takes empty flags"_s, [&] { window.stateBox()->setCurrentIndex(2); }, {unposted, produced}},
        {u"已入库"_s, [&] { window.stateBox()->setCurrentIndex(1); }, {purchase}},
        {u"type"_s, [&] { window.typeBox()->setCurrentIndex(window.typeBox()->findData(3)); }, {produced}},
        {u"party with a quote"_s, [&] { window.partyBox()->setText(u"O'Neil"_s); }, {unposted, purchase}},
        {u"department as party"_s, [&] { window.partyBox()->setText(u"车间"_s); }, {produced}},
        {u"goods name"_s, [&] { window.goodsNameBox()->setText(u"卷尺"_s); }, {unposted, produced}},
        {u"goods code"_s, [&] { window.goodsCodeBox()->setText(u"WJ001"_s); }, {purchase}},
        {u"paper number"_s, [&] { window.paperBox()->setText(u"P-0"_s); }, {produced, purchase}},
    };
    // The filters are put back before each case, so a case is never narrowed by the one before it.
    for (const Case &c : cases) {
        window.stateBox()->setCurrentIndex(0);
        window.typeBox()->setCurrentIndex(0);
        for (QLineEdit *box : {window.partyBox(), window.goodsNameBox(), window.goodsCodeBox(), window.paperBox()})
            box->clear();
        c.set();
        window.reload();
        QStringList expected;
        for (int id : c.expected)
            expected << QString::number(id);
        // QVERIFY2 is used so that a failure names the case; the loop would otherwise give the
        // same message for all of them.
        QVERIFY2(listed(window, u"StockBillID"_s) == expected, qPrintable(c.name));
    }

    // A bill dated eleven years ago is outside "显示所有记录"; Enter in a text box searches
    // without a period and finds it.
    runBound(db(), u"Update StockBill Set StockDate=:d Where StockBillID=:id"_s,
             {{u":d"_s, DbDate::value(QDate::currentDate().addDays(-3651))}, {u":id"_s, purchase}});
    // The period for all records still has a beginning: the purchase, now dated 3651 days back,
    // drops out of it.
    window.applyPeriod(Period::All);
    QVERIFY(!listed(window, u"StockBillID"_s).contains(QString::number(purchase)));
    window.paperBox()->setText(u"P-01"_s);
    // The paper number matches, so it is the period alone that keeps the bill out here.
    QTest::keyClick(window.paperBox(), Qt::Key_Return);
    QVERIFY(!listed(window, u"StockBillID"_s).contains(QString::number(purchase))); // "原始单号" keeps the period
    window.paperBox()->clear();
    window.partyBox()->setText(u"O'Neil"_s);
    // Enter in the party box searches without the period, so the same old bill is found.
    QTest::keyClick(window.partyBox(), Qt::Key_Return);
    QVERIFY(listed(window, u"StockBillID"_s).contains(QString::number(purchase)));
}

// Checks which commands are offered and enabled, for a posted and an open bill, for another user,
// and with a formula window registered, and then runs those that open windows.
void TestStockInList::commandsFollowTheUserAndTheBill()
{
    const int g = goods(u"扳手"_s, u"W1"_s);
    const int posted = bill(1, contact(u"甲"_s), {{g, m_s1, 2, 3}});
    const int open = bill(1, contact(u"乙"_s), {{g, m_s1, 1, 3}});
    LedgerActions::postStockBill(db(), Fx::context(), posted);

    {
        DepositingWindow window;
        window.show();
        // The menu and the toolbar have separate texts: posting is '入库(&F)' in one and '入库(&I)' in
        // the other, so each is compared with its own list.
        QCOMPARE(actionTexts(window.menuActions()),
                 (QStringList{u"添加(&A)"_s, u"删除(&D)"_s, u"修改(&E)"_s, u"入库(&F)"_s, u"取消入库(&C)"_s, u"打印(&P)"_s}));
        const QStringList tools = actionTexts(window.toolBar()->actions());
        QCOMPARE(tools.mid(0, 5), (QStringList{u" 添加(&A) "_s, u"删除(&D)"_s, u"修改(&E)"_s, u"入库(&I)"_s, u"导出(&O)"_s}));
        QVERIFY(tools.contains(u"查看配方"_s));
        // No formula window registered: "查看配方" stays off.
        QVERIFY(!window.formulasAction()->isEnabled());

        // A text that is not in the menu gives false as well, so a check for a disabled command
        // does not prove that it is offered; the list of texts above does that.
        const auto enabled = [&window](const QString &text) {
            for (QAction *a : window.menuActions())
                if (a->text() == text)
                    return a->isEnabled();
            return false;
        };
        window.selectKey(posted);
        // The posted bill can only be withdrawn; the open one, below, can be posted or deleted but
        // not withdrawn.
        QVERIFY(!enabled(u"入库(&F)"_s) && !enabled(u"删除(&D)"_s) && enabled(u"取消入库(&C)"_s));
        window.selectKey(open);
        QVERIFY(enabled(u"入库(&F)"_s) && enabled(u"删除(&D)"_s) && !enabled(u"取消入库(&C)"_s));

        // Posting from the window: asked, then done, the row turns posted.
        MessageLog log;
        window.postBill();
        QCOMPARE(log.texts().value(0), u"您确信入库吗?数据入库后将不能再修改"_s);
        QCOMPARE(column(u"Select IsSent From StockBill Where StockBillID=:id"_s, open).toInt(), 1);
        // Posting changes the row's state, and the window must stay on the same bill afterwards.
        QCOMPARE(window.currentKey(), open);
        QVERIFY(window.currentPosted());
    }

    // Another user never sees "取消入库(&C)".
    currentUser().CurrentUserID = 2;
    DepositingWindow other;
    other.show();
    QVERIFY(!actionTexts(other.menuActions()).contains(u"取消入库(&C)"_s));

    // A formula window registered: the command is offered and opens it.
    QPointer<QWidget> formulas;
    // Registered before the next window is built, which must then offer the command. The QPointer
    // turns null if the widget is deleted, so the checks never touch a dead one.
    registerWindowFactory(u"formulaView"_s, {WindowKind::Mdi, [&formulas](QWidget *) {
                                              formulas = new QWidget;
                                              formulas->setObjectName(u"Fm_FormulaList"_s);
                                              return formulas.data();
                                          }});
    DepositingWindow withFormulas;
    QVERIFY(withFormulas.formulasAction()->isEnabled());
    withFormulas.formulasAction()->trigger();
    QVERIFY(formulas && formulas->isVisible());
    formulas->close();
    // The factory holds a reference to a local variable, so it must be gone before this function
    // returns.
    unregisterWindowFactory(u"formulaView"_s);

    // "修改(&E)" opens the stock-in editor on the current bill.
    withFormulas.show();
    withFormulas.selectKey(posted);
    QString opened;
    // editBill() does not return while its modal window is open. The timer is therefore set first;
    // it fires inside that window's event loop, notes its name and title, and closes it.
    QTimer::singleShot(0, this, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->objectName() + u' ' + modal->windowTitle();
            modal->close();
        }
    });
    withFormulas.editBill();
    // An empty text means that no modal window was found; the message then shows what was
    // recorded.
    QVERIFY2(opened.startsWith(u"Fm_DepostingBill"_s), qPrintable(opened));

    // "报表设计" → "生产产品入库报表" opens the designer on report kind 1, sub-kind 3.
    QAction *design = nullptr;
    for (QAction *a : withFormulas.toolBar()->actions())
        if (a->text() == u"报表设计"_s && a->isVisible())
            design = a;
    QVERIFY(design && design->menu());
    // The entries follow the stock types, so index 2 is type 3, production.
    QAction *production = design->menu()->actions().value(2);
    QCOMPARE(production->text(), u"生产产品入库报表"_s);
    opened.clear();
    // The same timer method as above, because trigger() also waits until the designer is closed.
    QTimer::singleShot(0, this, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle();
            modal->close();
        }
    });
    production->trigger();
    QVERIFY2(!opened.isEmpty(), "the designer did not open");
}

// Exports three bills of one, three and no lines, and checks the values, the merged cells and
// their alignment in the written file.
void TestStockInList::exportMergesTheBillCells()
{
    const int a = goods(u"活动扳手"_s, u"WJ001"_s), b = goods(u"钢卷尺"_s, u"WJ003"_s);
    const int first = bill(1, contact(u"永康工具厂"_s), {{a, m_s1, 3, 2.5}, {b, m_s1, 4, 1.25}, {a, m_s2, 1, 7}}, u"P-1"_s);
    const int second = bill(3, department(u"装配车间"_s), {{b, m_s2, 2, 3}});
    const int empty = bill(1, contact(u"丙"_s), {});

    // The list order: newest first.
    DepositingWindow window;
    window.show();
    // Same date, highest id first; the export is given the keys in this order and must keep it.
    QCOMPARE(window.listedKeys(), (QList<int>{empty, second, first}));

    const QString file = m_dir.filePath(u"入库清单.xlsx"_s);
    std::unique_ptr<ExportToExcelDialog> wizard(makeStockInExport(&window, window.listedKeys()));
    QVERIFY(wizard);
    QCOMPARE(wizard->windowTitle(), u"导出"_s);
    wizard->setFileName(file);
    wizard->next();
    // 23 columns are ticked from the start, which are columns A to W of the sheet checked below.
    QCOMPARE(wizard->checkedCaptions().size(), 23);
    QStringList shown;
    QTimer closer;
    // The export ends with a message box that would wait for a click. The timer looks for one
    // every 20 ms, records its text and accepts it.
    connect(&closer, &QTimer::timeout, this, [&shown] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                shown << box->text();
                box->accept();
            }
    });
    closer.start(20);
    wizard->next();
    // Keeps the event loop running until the box has been recorded, so the file is not read before
    // the export has reported its end.
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(u"数据已导出到"_s), qPrintable(shown.first()));

    const QJsonObject book = readWorkbook(file);
    QVERIFY(!book.isEmpty());
    const QJsonArray rows = book.value(u"rows"_s).toArray();
    QCOMPARE(rows.size(), 1 + 4); // the captions, then four lines; the bill without lines gives none
    QCOMPARE(rows.at(0).toArray().at(1).toString(), u"入库单号"_s);
    // Bills in list order: the production bill (one line) first, then the purchase's three.
    QCOMPARE(rows.at(1).toArray().at(3).toString(), u"装配车间"_s);
    // Row indexes count from 0 with the captions first, so index 2 is sheet row 3, the first line
    // of the purchase.
    QCOMPARE(rows.at(2).toArray().at(3).toString(), u"永康工具厂"_s);
    QCOMPARE(rows.at(2).toArray().at(8).toString(), u"活动扳手"_s);
    QCOMPARE(rows.at(3).toArray().at(8).toString(), u"钢卷尺"_s);
    QCOMPARE(rows.at(3).toArray().at(19).toString().toDouble(), 5.0); // 4 × 1.25
    // Column A numbers the lines through the whole sheet and does not start again with each bill:
    // this is the purchase's second line, but number 3.
    QCOMPARE(rows.at(3).toArray().at(0).toString(), u"3"_s);
    // The nine bill-level columns (B..G, U..W) merge over the purchase's rows 3..5.
    QStringList expected;
    // Gives ranges such as B3:B5. The production bill has a single line, so it has nothing to
    // merge and no range of its own.
    for (const QString &c : {u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"U"_s, u"V"_s, u"W"_s})
        expected << c + u"3:"_s + c + u"5"_s;
    // openpyxl's ranges were sorted as text by the script, so the expected ones are sorted the
    // same way.
    expected.sort();
    QStringList merged;
    for (const QJsonValue &v : book.value(u"merged"_s).toArray())
        merged << v.toString();
    QCOMPARE(merged, expected);
    const QJsonObject vertical = book.value(u"vertical"_s).toObject();
    QCOMPARE(vertical.value(u"B3"_s).toString(), u"center"_s);
    QCOMPARE(vertical.value(u"W3"_s).toString(), u"center"_s);
    // Index 22 is column W. The amount belongs to the bill, so it stands once, in the top cell of
    // the merge.
    QCOMPARE(rows.at(2).toArray().at(22).toString().toDouble(), 100.0 * first); // ShouldPay on the merge
    QCOMPARE(rows.at(3).toArray().at(1).toString(), QString()); // inside the merge: empty
}

// The first column is the template's row count, the second the row numbers that must be printed
// for a bill of two lines.
void TestStockInList::printPadsToTheTemplatesRowCount_data()
{
    QTest::addColumn<int>("printRowCount");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("ten rows, eight blank") << 10 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("no count: the lines only") << 0 << QList<int>{1, 2};
}

void TestStockInList::printPadsToTheTemplatesRowCount()
{
    QFETCH(int, printRowCount);
    QFETCH(QList<int>, rows);
    // The lines cost 3 × 2 = 6 and 1 × 4 = 4, which the layout's sum adds to 10.
    const int id = bill(1, contact(u"永康工具厂"_s), {{goods(u"活动扳手"_s, u"W1"_s), m_s1, 3, 2}, {goods(u"钢卷尺"_s, u"W2"_s), m_s1, 1, 4}});
    const ReportLayout layout = tabularLayout(u"采购入库单"_s, {{u"RecNo"_s, u"序号"_s, 0.5, Aggregate::None},
                                                               {u"GoodsName"_s, u"商品名称"_s, 2, Aggregate::None},
                                                               {u"TotalPrice"_s, u"金额"_s, 1, Aggregate::Sum}});
    // Kind 1 and sub-kind 1 match the type of the bill; the row count is saved with the template's
    // details, and the template becomes the default before the print is prepared.
    const int report = ReportStore::add(db(), 1, 1, u"入库单"_s, layout.toJson());
    ReportStore::saveDetails(db(), report, u"入库单"_s, {}, printRowCount);
    ReportStore::setDefault(db(), 1, 1, report);

    const QString pdf = m_dir.filePath(u"bill%1.pdf"_s.arg(printRowCount));
    QVERIFY(StockBillPrint::prepare(db(), id)->writePdf(pdf));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(u"活动扳手"_s) && text.contains(u"钢卷尺"_s));
    // Compares the whole sequence, so a missing, repeated or extra row fails. With a count of 0
    // nothing is padded and only rows 1 and 2 remain.
    QCOMPARE(printedRowNumbers(text), rows);
    QVERIFY(text.contains(u"10"_s)); // 3 × 2 + 1 × 4 in the total
}

// The balance owed is kept by party id, and a department can have the same id as a supplier. A
// production bill must not pick up that supplier's balance or name.
void TestStockInList::printShowsBalanceOnlyForContacts()
{
    const int supplier = contact(u"永康工具厂"_s);
    const int workshop = department(u"装配车间"_s);
    QCOMPARE(workshop, supplier); // the same id in two tables
    runBound(db(), u"Insert Into AccountPayable (ProviderID, Balance) Values (:p, 120.5)"_s, {{u":p"_s, supplier}});
    runBound(db(), u"Insert Into AccountPayable (ProviderID, Balance) Values (:p, 30)"_s, {{u":p"_s, supplier}});
    const int g = goods(u"活动扳手"_s, u"W1"_s);
    const int purchase = bill(1, supplier, {{g, m_s1, 1, 1}});
    const int production = bill(3, workshop, {{g, m_s1, 1, 1}});

    // The supplier has two payable rows, 120.5 and 30, and the print shows their sum.
    QCOMPARE(StockInList::readBillPrint(db(), purchase).header.value(u"TotalBalance"_s).toDouble(), 150.5);
    // Null rather than 0: for a department there is no balance at all.
    QVERIFY(StockInList::readBillPrint(db(), production).header.value(u"TotalBalance"_s).isNull());
    // No bill has the id 999, so reading it must throw and not give an empty print.
    QVERIFY_THROWS_EXCEPTION(Refusal, StockInList::readBillPrint(db(), 999));

    // The built-in layout names the department as the party of a production bill.
    const QString pdf = m_dir.filePath(u"production.pdf"_s);
    // This database is new and no template has been stored in it, so the built-in layout is used.
    QVERIFY(StockBillPrint::prepare(db(), production)->writePdf(pdf));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(u"生产部门:"_s) && text.contains(u"装配车间"_s), qPrintable(text));
    // Would fail if the party's name were looked up among the contacts by the shared id.
    QVERIFY(!text.contains(u"永康工具厂"_s));
}

void TestStockInList::stockTypesAreRenamed()
{
    StockTypeEditWindow window;
    window.show();
    // The six stock types come with the new database; this test adds none.
    QCOMPARE(window.model()->rowCount(), 6);
    window.selectKey(3);
    MessageLog log;
    QVERIFY(window.rename(u"成品入库"_s));
    QCOMPARE(column(u"Select StockTypeName From StockType Where StockTypeID=:id"_s, 3).toString(), u"成品入库"_s);
    // The list must stay on the renamed type.
    QCOMPARE(window.currentKey(), 3);
    // A name of spaces counts as empty: rename() returns false, gives a message and leaves the
    // stored name alone.
    QVERIFY(!window.rename(u"  "_s));
    QCOMPARE(column(u"Select StockTypeName From StockType Where StockTypeID=:id"_s, 3).toString(), u"成品入库"_s);
    QVERIFY(log.texts().contains(u"入库类别名称不能为空!"_s));
}

// The windows under test are widgets, so the generated main() has to create a QApplication; the
// include of QApplication above makes it do so.
QTEST_MAIN(TestStockInList)
#include "tst_stockinlist.moc"
