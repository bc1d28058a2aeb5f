/*
 * Tests the goods windows by driving their widgets: the catalogue list, the goods editor, the
 * search and settings dialogs, the category tree and the picture page. A test seeds rows through
 * the data routines, reloads the window where it must see them, acts as a user would, then
 * compares the list, the messages shown and the tables. Editors and dialogs that block until
 * closed are worked by whenModal, which is set up right before the call that opens them.
 * MessageLog collects the messages and answers questions with its answer field.
 */
#include "client/data/db/sqlrun.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/settings/sysconfig.h"
#include "client/data/text/pinyin.h"
#include "client/goods/fm_goodsinfo.h"
#include "client/goods/fm_goodssearch.h"
#include "client/goods/fm_goodsset.h"
#include "client/goods/goodspicturepage.h"
#include "client/goods/goodswindow.h"
#include "client/goods/goodswindows.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/tabletree.h"
#include "client/shell/listwindow/treepanel.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
QSqlDatabase db()
{
    return Database::connection();
}

// Reads one whole number, be it a row count or a column such as GoodsTypeID.
int count(const QString &sql, const QVariantMap &values = {})
{
    return queryScalar(db(), sql, values).toInt();
}

int addGoods(int category, const QString &name, const QVariantMap &more = {})
{
    QVariantMap values = GoodsCatalogue::newGoods(category);
    values.insert(u"GoodsName"_s, name);
    // Values in more replace the defaults. The save below skips the duplicate test, so a test can
    // set up goods whatever the repeat settings say.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        values.insert(it.key(), it.value());
    return GoodsCatalogue::saveGoods(db(), values, GoodsCatalogue::DuplicateCheck::Skip);
}

// Acts on the modal dialog of type T the next call opens, then lets the call return.
template <typename T>
void whenModal(std::function<void(T *)> act)
{
    // The zero timer fires as soon as an event loop runs. For a blocking dialog that is its own
    // loop, when the dialog is already the active modal widget. If events were processed between
    // this call and the opening one, the timer would fire too early and find no dialog.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        // A failure returns from this lambda alone and is recorded against the running test, so
        // act is not called with a null dialog.
        QVERIFY(dialog);
        act(dialog);
        // If act leaves the dialog open, for example because a check in it failed and returned
        // early, it is closed here. Otherwise the call that opened it would go on waiting and the
        // test would hang.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Reads the model in row order, so comparing the result also checks the order of the list.
QStringList listedNames(const GoodsWindow &window)
{
    QStringList names;
    for (int r = 0; r < window.model()->rowCount(); ++r)
        names << window.grid()->gridModel()->value(r, u"GoodsName"_s).toString();
    return names;
}

// Encodes in memory, for writing picture files and for comparing with them later.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
}

class TestGoodsWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void catalogueOpensWithDefaults();
    void addEditAndSaveAndAdd();
    void duplicateRefusedBySettings_data();
    void duplicateRefusedBySettings();
    void stepsKeepTheDuplicateTest();
    void quickQueryByPinyinInitials_data();
    void quickQueryByPinyinInitials();
    void searchDialog();
    void subCategoriesListedBySetting();
    void moveToCategory();
    void categoryDeleteRefusedAndAllowed();
    void categoryRenamedInPlace();
    void thumbnailGeometry_data();
    void thumbnailGeometry();
    void picturesAddSkipAndSave();
};

void TestGoodsWindows::initTestCase()
{
    ShellTest::isolateSettings();
}

void TestGoodsWindows::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    // Written before each test because subCategoriesListedBySetting leaves it at 1. It is a local
    // setting, written without a database connection, so it has to be put back apart from the
    // fresh database.
    WriteLocalSetting(u"System"_s, u"DisplaySubType"_s, u"0"_s);
}

void TestGoodsWindows::cleanup()
{
    Database::close();
}

void TestGoodsWindows::catalogueOpensWithDefaults()
{
    // The factories have to be registered before the lookup below can find the window by its key.
    registerWindows(goodsWindows());
    QVERIFY(findWindowFactory(u"goods"_s));

    GoodsWindow window;
    QCOMPARE(window.windowTitle(), u"商品管理"_s);
    QCOMPARE(count(u"Select Count(*) From GoodsType"_s), 1);
    QCOMPARE(QueryScalarText(db(), u"Select GoodsTypeName From GoodsType"_s), u"新类别"_s);
    QCOMPARE(count(u"Select Count(*) From GoodsUnit"_s), 5);
    // The default category is also the selected one, so goods can be added at once.
    QVERIFY(window.currentCategory() != 0);
    QCOMPARE(window.model()->rowCount(), 0);
    // A second opening adds nothing.
    GoodsWindow again;
    QCOMPARE(count(u"Select Count(*) From GoodsType"_s), 1);
    QCOMPARE(count(u"Select Count(*) From GoodsUnit"_s), 5);
}

void TestGoodsWindows::addEditAndSaveAndAdd()
{
    MessageLog log;
    GoodsWindow window;
    // New goods go into the category selected in the tree, which is checked after the save.
    const int category = window.currentCategory();

    // Add: the editor opens on a new goods of the selected category; "确定" saves it.
    whenModal<Fm_GoodsInfo>([](Fm_GoodsInfo *editor) {
        QVERIFY(!editor->pages()->isTabVisible(2)); // no pictures before the first save
        QVERIFY(!editor->save());                   // no name
        editor->nameBox()->setText(u"红色铅笔"_s);
        static_cast<QLineEdit *>(editor->fieldWidget(u"Spec"_s))->setText(u"HB"_s);
        QVERIFY(editor->save());
        // Closes the editor and lets addGoods return. Without it whenModal would reject the
        // dialog, and the add would end as a cancel.
        editor->accept();
    });
    window.addGoods();
    // One message for the save without a name and none for the save that worked.
    QCOMPARE(log.texts(), QStringList{u"商品名称不能为空,请输入!"_s});
    QCOMPARE(listedNames(window), QStringList{u"红色铅笔"_s});
    // The list has been filled again and stands on the new goods, so its key comes from the
    // current row.
    const int id = window.currentKey();
    QCOMPARE(count(u"Select GoodsTypeID From GoodsInfo Where GoodsID=:id"_s, {{u":id"_s, id}}), category);
    // The test typed no initials; the save derives them from the name.
    QCOMPARE(QueryScalarText(db(), u"Select PY From GoodsInfo Where GoodsID=:id"_s, {{u":id"_s, id}}),
             PinyinInitials(u"红色铅笔"_s));

    // Edit: the current goods; the change is stored.
    whenModal<Fm_GoodsInfo>([id](Fm_GoodsInfo *editor) {
        QCOMPARE(editor->goodsId(), id);
        QVERIFY(editor->pages()->isTabVisible(2));
        QCOMPARE(editor->nameBox()->text(), u"红色铅笔"_s);
        static_cast<QLineEdit *>(editor->fieldWidget(u"Spec"_s))->setText(u"2B"_s);
        QVERIFY(editor->save());
        editor->accept();
    });
    window.editGoods();
    QCOMPARE(QueryScalarText(db(), u"Select Spec From GoodsInfo Where GoodsID=:id"_s, {{u":id"_s, id}}), u"2B"_s);

    // Several rows selected: the editor does not open.
    addGoods(category, u"蓝色钢笔"_s);
    window.reload();
    // With two goods in the list this makes a multiple selection. No dialog handler is set up,
    // since editGoods has to return without opening the editor.
    window.grid()->view()->selectAll();
    window.editGoods();
    QCOMPARE(log.texts().constLast(), u"请选择单条记录进行修改!"_s);

    // "保存并添加" with "复制当前记录": the copy differs in its key alone and is not stored
    // until saved; saving it is refused as a duplicate by the default settings.
    Fm_GoodsInfo editor(id, category);
    editor.copyBox()->setChecked(true);
    QVERIFY(editor.saveAndAdd());
    // Key 0 marks the copy as a goods not stored yet, which is also why the picture page is hidden
    // again.
    QCOMPARE(editor.goodsId(), 0);
    QVERIFY(!editor.pages()->isTabVisible(2));
    QVariantMap copy = editor.record();
    QVariantMap saved = GoodsCatalogue::loadGoods(db(), id);
    QCOMPARE(copy.value(u"GoodsName"_s), saved.value(u"GoodsName"_s));
    QCOMPARE(copy.value(u"Spec"_s), saved.value(u"Spec"_s));
    QCOMPARE(copy.value(u"GoodsTypeID"_s).toInt(), category);
    // The pencil and the pen: saveAndAdd saved the goods that was open and stored nothing for the
    // copy.
    QCOMPARE(count(u"Select Count(*) From GoodsInfo"_s), 2);
    QVERIFY(!editor.save());
    QCOMPARE(log.texts().constLast(), u"该商品已经存在，不能重复录入!"_s);
    editor.nameBox()->setText(u"红色铅笔二号"_s);
    QVERIFY(editor.save());
    // The pencil, the pen and the renamed copy.
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where IsValid=1"_s), 3);

    // A price with more decimals than its box shows survives a save that did not touch it.
    const int precise = addGoods(category, u"精密零件"_s, {{u"StockPrice"_s, 0.8567}});
    Fm_GoodsInfo other(precise, category);
    static_cast<QLineEdit *>(other.fieldWidget(u"Spec"_s))->setText(u"M2"_s);
    QVERIFY(other.save());
    // Writing the shown text of the price box back would store the shortened number and not
    // 0.8567.
    QCOMPARE(queryScalar(db(), u"Select StockPrice From GoodsInfo Where GoodsID=:id"_s, {{u":id"_s, precise}}).toDouble(), 0.8567);
}

void TestGoodsWindows::duplicateRefusedBySettings_data()
{
    QTest::addColumn<bool>("notAllowRepeat");
    QTest::addColumn<bool>("compareSpec");
    QTest::addColumn<QString>("spec");  // of the second goods; the first has "A4"
    QTest::addColumn<bool>("refused");
    // The name is the same in all four rows, so the two switches and the spec decide. A repeat is
    // refused when the rule is on and the spec is either not compared or equal.
    QTest::newRow("duplicates allowed") << false << false << u"A4"_s << false;
    QTest::newRow("same name refused") << true << false << u"B5"_s << true;
    QTest::newRow("spec compared, differs") << true << true << u"B5"_s << false;
    QTest::newRow("spec compared, same") << true << true << u"A4"_s << true;
}

void TestGoodsWindows::duplicateRefusedBySettings()
{
    QFETCH(bool, notAllowRepeat);
    QFETCH(bool, compareSpec);
    QFETCH(QString, spec);
    QFETCH(bool, refused);
    // The settings go through their dialog.
    {
        Fm_GoodsSet settings;
        // The boxes are found by their captions, so the texts below must match those of the
        // dialog.
        const auto boxes = settings.findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes) {
            // Comparing codes is switched off in the last branch, which leaves the name and the
            // spec to decide.
            if (box->text() == u"商品不允许重复"_s)
                box->setChecked(notAllowRepeat);
            else if (box->text() == u"规格相同"_s)
                box->setChecked(compareSpec);
            else if (box->text() == u"编码相同"_s)
                box->setChecked(false);
        }
        QVERIFY(settings.save());
    }
    // The dialog stores the choice as the text 1 or 0, and this reads it back from the database.
    QCOMPARE(ReadSysConfig(db(), u"Goods"_s, u"NotAllowRepeat"_s, {}), notAllowRepeat ? u"1"_s : u"0"_s);

    MessageLog log;
    GoodsWindow window;
    const int category = window.currentCategory();
    addGoods(category, u"复印纸"_s, {{u"Spec"_s, u"A4"_s}});
    Fm_GoodsInfo editor(0, category);
    editor.nameBox()->setText(u"复印纸"_s);
    static_cast<QLineEdit *>(editor.fieldWidget(u"Spec"_s))->setText(spec);
    QCOMPARE(editor.save(), !refused);
    // One row is the goods seeded above; the second is there if the save was allowed.
    QCOMPARE(count(u"Select Count(*) From GoodsInfo"_s), refused ? 1 : 2);
    if (refused)
        QCOMPARE(log.texts(), QStringList{u"该商品已经存在，不能重复录入!"_s});

    // Editing a goods without changing its name is never a duplicate of itself.
    Fm_GoodsInfo own(count(u"Select Min(GoodsID) From GoodsInfo"_s), category);
    // This holds for the four rows alike: where a second goods was stored, either repeats are
    // allowed or its spec differs, so nothing but the goods itself could match.
    QVERIFY(own.save());
}

void TestGoodsWindows::stepsKeepTheDuplicateTest()
{
    MessageLog log;
    GoodsWindow window;
    const int category = window.currentCategory();
    const int first = addGoods(category, u"订书机"_s);
    const int second = addGoods(category, u"回形针"_s);
    // The goods were added behind the window's back, so it must reload before it can find their
    // neighbours.
    window.reload();
    window.selectKey(first);

    Fm_GoodsInfo editor(first, category);
    // The editor asks this callback for the key one step away, so it moves in the order of the
    // window's list. The callback holds a reference to the window, which therefore has to outlive
    // the editor.
    editor.setNeighbours([&window](int id, int step) { return window.neighbour(id, step); });
    QVERIFY(!editor.moveBy(-1)); // nothing before the first
    QVERIFY(editor.moveBy(1));
    QCOMPARE(editor.goodsId(), second);
    // A change saved by stepping runs the same test as "确定": renaming to the first is refused.
    editor.nameBox()->setText(u"订书机"_s);
    // Stepping first saves the changed goods. The refused save stops the step, so the editor stays
    // where it is and the user can correct the name.
    QVERIFY(!editor.moveBy(-1));
    QCOMPARE(editor.goodsId(), second);
    QCOMPARE(log.texts(), QStringList{u"该商品已经存在，不能重复录入!"_s});
    editor.nameBox()->setText(u"长尾夹"_s);
    // With a name that is free the change is stored and the step back goes through.
    QVERIFY(editor.moveBy(-1));
    QCOMPARE(editor.goodsId(), first);
    // The save made by stepping refreshes the initials too, just as the button's save would.
    QCOMPARE(QueryScalarText(db(), u"Select PY From GoodsInfo Where GoodsID=:id"_s, {{u":id"_s, second}}),
             PinyinInitials(u"长尾夹"_s));
}

void TestGoodsWindows::quickQueryByPinyinInitials_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // The name 红色铅笔 has the initials HSQB, so the typed lower case letters must match them.
    QTest::newRow("initials, lower case") << u"hsqb"_s << QStringList{u"红色铅笔"_s};
    QTest::newRow("initials, upper case") << u"GB"_s << QStringList{u"钢笔"_s};
    // The name 红色水笔 contains this text as well, but that goods is deleted before the query and
    // must not turn up.
    QTest::newRow("part of a name") << u"笔"_s << QStringList{u"红色铅笔"_s, u"钢笔"_s};
    // The stored code is X-9, and the model searched for in the next row is PRO-1, so case is
    // ignored in both columns.
    QTest::newRow("code") << u"x-9"_s << QStringList{u"橡皮"_s};
    QTest::newRow("model") << u"Pro"_s << QStringList{u"钢笔"_s};
    // Pasted straight into the SQL, the quote would end the string early and break the statement.
    QTest::newRow("quote is text") << u"O'B"_s << QStringList{u"O'Brien 胶水"_s};
    QTest::newRow("no match") << u"zzz"_s << QStringList{};
}

void TestGoodsWindows::quickQueryByPinyinInitials()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    GoodsWindow window;
    const int first = window.currentCategory();
    // Four of the five goods go into this category and not the selected one, so finding them shows
    // that the query covers the whole catalogue.
    const int other = GoodsCatalogue::addCategory(db(), 0, u"办公"_s);
    addGoods(first, u"红色铅笔"_s);
    addGoods(other, u"钢笔"_s, {{u"Model"_s, u"PRO-1"_s}});
    addGoods(other, u"橡皮"_s, {{u"GoodCode"_s, u"X-9"_s}});
    addGoods(other, u"O'Brien 胶水"_s);
    const int gone = addGoods(other, u"红色水笔"_s);
    GoodsCatalogue::deleteGoods(db(), {gone});

    window.keywordBox()->setText(typed);
    QTest::keyClick(window.keywordBox(), Qt::Key_Return); // Enter runs it like "查询(F)"
    QCOMPARE(listedNames(window), found);
}

void TestGoodsWindows::searchDialog()
{
    GoodsWindow window;
    const int category = window.currentCategory();
    const int other = GoodsCatalogue::addCategory(db(), 0, u"五金"_s);
    addGoods(category, u"螺丝"_s, {{u"Spec"_s, u"M4"_s}, {u"ProducingArea"_s, u"温州"_s}});
    addGoods(other, u"螺母"_s, {{u"Spec"_s, u"M4"_s}, {u"ProducingArea"_s, u"宁波"_s}});
    addGoods(other, u"垫片"_s, {{u"Spec"_s, u"M6"_s}});
    window.reload();
    // Before a search the list holds just the goods of the current category; the other two are in
    // 五金.
    QCOMPARE(window.model()->rowCount(), 1);

    // Every filled box narrows the search, over all categories.
    whenModal<Fm_GoodsSearch>([](Fm_GoodsSearch *search) {
        static_cast<QLineEdit *>(search->fieldWidget(u"Spec"_s))->setText(u"M4"_s);
        search->accept();
    });
    window.searchDialog();
    QCOMPARE(listedNames(window), (QStringList{u"螺丝"_s, u"螺母"_s}));
    whenModal<Fm_GoodsSearch>([](Fm_GoodsSearch *search) {
        static_cast<QLineEdit *>(search->fieldWidget(u"Spec"_s))->setText(u"M4"_s);
        static_cast<QLineEdit *>(search->fieldWidget(u"ProducingArea"_s))->setText(u"宁波"_s);
        search->accept();
    });
    window.searchDialog();
    // The boxes are combined with And: M4 alone gives two goods, and 宁波 leaves one of them.
    QCOMPARE(listedNames(window), QStringList{u"螺母"_s});
    // An empty search, or cancelling, changes nothing.
    whenModal<Fm_GoodsSearch>([](Fm_GoodsSearch *search) { search->accept(); });
    // Accepting with no box filled is not taken as a search for everything; the one row found
    // before stays.
    window.searchDialog();
    QCOMPARE(listedNames(window), QStringList{u"螺母"_s});
}

void TestGoodsWindows::subCategoriesListedBySetting()
{
    GoodsWindow window;
    const int top = window.currentCategory();
    // Three levels deep, so the last check shows that the whole branch is listed and not just the
    // direct children.
    const int child = GoodsCatalogue::addCategory(db(), top, u"子类"_s);
    const int grandChild = GoodsCatalogue::addCategory(db(), child, u"孙类"_s);
    addGoods(top, u"甲"_s);
    addGoods(child, u"乙"_s);
    addGoods(grandChild, u"丙"_s);
    window.showCategory();
    QCOMPARE(listedNames(window), QStringList{u"甲"_s});
    WriteLocalSetting(u"System"_s, u"DisplaySubType"_s, u"1"_s);
    // The setting is read when the category is shown, so the window that is already open picks up
    // the change.
    window.showCategory();
    QCOMPARE(listedNames(window), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));
}

void TestGoodsWindows::moveToCategory()
{
    MessageLog log;
    GoodsWindow window;
    const int from = window.currentCategory();
    const int parent = GoodsCatalogue::addCategory(db(), 0, u"文具"_s);
    const int leaf = GoodsCatalogue::addCategory(db(), parent, u"笔类"_s);
    const int a = addGoods(from, u"铅笔"_s);
    const int b = addGoods(from, u"钢笔"_s);
    addGoods(from, u"橡皮"_s);
    // The new categories were written straight to the table, so the tree has to load them before
    // they can be used.
    window.categories()->reload(-1);
    window.showCategory();
    // selectRow replaces the selection, so the second row is added through the selection model.
    // The Rows flag widens the one cell to its whole row.
    window.grid()->view()->selectRow(0);
    window.grid()->view()->selectionModel()->select(window.grid()->view()->model()->index(1, 1),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Builds the menu from the categories as they are now, without having to open it on screen.
    window.rebuildMoveMenu();
    // Only leaves can be chosen: "文具" opens a sub-menu with "笔类".
    QAction *leafAction = nullptr;
    // An empty sub-menu gives a null pointer through value(0), and a missing category leaves
    // leafAction null; the check after the loop catches both.
    for (QAction *action : window.moveMenu()->actions()) {
        if (action->text() == u"文具"_s) {
            QVERIFY(action->menu());
            leafAction = action->menu()->actions().value(0);
        }
    }
    QVERIFY(leafAction);
    QCOMPARE(leafAction->text(), u"笔类"_s);
    QVERIFY(!leafAction->menu());
    leafAction->trigger();
    QCOMPARE(log.texts(), QStringList{u"选中商品已移动到类别笔类下"_s});
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where GoodsTypeID=:leaf"_s, {{u":leaf"_s, leaf}}), 2);
    QCOMPARE(count(u"Select GoodsTypeID From GoodsInfo Where GoodsID=:id"_s, {{u":id"_s, a}}), leaf);
    QCOMPARE(count(u"Select GoodsTypeID From GoodsInfo Where GoodsID=:id"_s, {{u":id"_s, b}}), leaf);
    // The window still shows the category the goods came from, where the eraser is the one left.
    QCOMPARE(listedNames(window), QStringList{u"橡皮"_s});
}

void TestGoodsWindows::categoryDeleteRefusedAndAllowed()
{
    MessageLog log;
    GoodsWindow window;
    const int top = window.currentCategory();
    const int child = GoodsCatalogue::addCategory(db(), top, u"子类"_s);
    const int used = addGoods(child, u"在用商品"_s);
    // Brings the sub-category into the tree, so that it can be selected by its key further down.
    window.categories()->reload(-1);

    // With a sub-category: refused.
    window.categories()->selectKey(top);
    window.deleteCategory();
    QCOMPARE(log.shown.size(), 2); // the question, then the refusal
    QCOMPARE(count(u"Select Count(*) From GoodsType"_s), 2);

    // With goods that a batch uses: refused, nothing deleted.
    runBound(db(), u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount) Values (:id, 1, 1, 1)"_s,
             {{u":id"_s, used}});
    window.categories()->selectKey(child);
    window.deleteCategory();
    // Two more messages: the question and the refusal once again.
    QCOMPARE(log.shown.size(), 4);
    QCOMPARE(count(u"Select Count(*) From GoodsType"_s), 2);
    QCOMPARE(count(u"Select Count(*) From GoodsInfo"_s), 1);

    // Unused: the category goes with its goods; answering No keeps it.
    runBound(db(), u"Delete From GoodsStockDetail"_s);
    // The refused delete left the sub-category selected, so both deletes below act on it without
    // selecting it again.
    log.answer = false;
    window.deleteCategory();
    QCOMPARE(count(u"Select Count(*) From GoodsType"_s), 2);
    log.answer = true;
    window.deleteCategory();
    QCOMPARE(count(u"Select Count(*) From GoodsType"_s), 1);
    QCOMPARE(count(u"Select Count(*) From GoodsInfo"_s), 0);
    // With the sub-category gone the selection falls back to its parent.
    QCOMPARE(window.currentCategory(), top);
    // The question is the last message, so a delete that works shows nothing further.
    QCOMPARE(log.texts().constLast(), u"您确定要删除当前类别吗?"_s);
}

void TestGoodsWindows::categoryRenamedInPlace()
{
    MessageLog log;
    GoodsWindow window;
    // Editing in the tree needs a window on screen that can take the focus and open an edit box.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int id = window.currentCategory();
    const auto renameTo = [&window](const QString &text) {
        TableTree *tree = window.categories()->tree();
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2); // the menu entry's shortcut
        // The view creates its edit box as a child of the viewport, which is where it can be
        // found.
        auto *box = tree->viewport()->findChild<QLineEdit *>();
        QVERIFY(box);
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the edit queued,
        QCoreApplication::processEvents(); // and the panel stores it queued
        // Without this the finished box could still be among the children, and the next rename
        // might find it in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // and drops the editor
    };
    renameTo(u"文具"_s);
    QCOMPARE(QueryScalarText(db(), u"Select GoodsTypeName From GoodsType Where GoodsTypeID=:id"_s, {{u":id"_s, id}}), u"文具"_s);
    // An empty name is refused and the tree shows the stored name again.
    renameTo(QString());
    // The one message belongs to the empty name; the first rename showed none.
    QCOMPARE(log.shown.size(), 1);
    QCOMPARE(QueryScalarText(db(), u"Select GoodsTypeName From GoodsType Where GoodsTypeID=:id"_s, {{u":id"_s, id}}), u"文具"_s);
    QCOMPARE(window.categories()->tree()->currentIndex().data().toString(), u"文具"_s);
    QCOMPARE(window.currentCategory(), id);
}

void TestGoodsWindows::thumbnailGeometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("drawn"); // where the picture lands in the 80 × 80 square
    // The longer side is scaled to 64 and the result is centred in the square. For 200 × 100 that
    // gives 64 × 32, so the left edge is (80 - 64) / 2 = 8 and the top is (80 - 32) / 2 = 24.
    QTest::newRow("wide") << QSize(200, 100) << QRect(8, 24, 64, 32);
    QTest::newRow("tall") << QSize(50, 100) << QRect(24, 8, 32, 64);
    // Small pictures are scaled up by the same rule: 16 × 4 = 64.
    QTest::newRow("small square, enlarged") << QSize(16, 16) << QRect(8, 8, 64, 64);
}

void TestGoodsWindows::thumbnailGeometry()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, drawn);
    QImage red(picture, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QImage thumb = GoodsPicturePage::thumbnail(red);
    QCOMPARE(thumb.size(), QSize(80, 80));
    QCOMPARE(thumb.depth(), 24);
    QCOMPARE(QColor(thumb.pixel(drawn.center())), QColor(Qt::red));
    QCOMPARE(QColor(thumb.pixel(drawn.topLeft())), QColor(Qt::red));
    // bottomRight() of a QRect is its last pixel inside, left + width - 1, so the wide picture
    // ends at (71, 55).
    QCOMPARE(QColor(thumb.pixel(drawn.bottomRight())), QColor(Qt::red));
    // Applies to the wide picture, which starts at 24. The pixel right above it must not be red,
    // so a picture stretched to fill the whole box is caught.
    if (drawn.top() > 8)
        QVERIFY(QColor(thumb.pixel(drawn.center().x(), drawn.top() - 1)) != QColor(Qt::red));
    // The bevel one pixel outside the 64-pixel box: light above, dark below.
    QCOMPARE(QColor(thumb.pixel(7, 7)), QColor(255, 255, 255));
    // The box covers the pixels 8 to 71, so 7 and 72 are the first ones outside it.
    QCOMPARE(QColor(thumb.pixel(72, 72)), QColor(128, 128, 128));
}

void TestGoodsWindows::picturesAddSkipAndSave()
{
    MessageLog log;
    GoodsWindow window;
    const int goods = addGoods(window.currentCategory(), u"相框"_s);
    QTemporaryDir folder;
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Writes a file and returns its full path. The QFile is destroyed on return, which closes it,
    // so the bytes are on disk before the page reads them.
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    const QString jpeg = write(u"照片.JPEG"_s, encoded(image, "JPEG"));
    const QString bmp = write(u"图.bmp"_s, encoded(image, "BMP"));
    // PNG bytes under a .gif name, since Qt can read GIF files but does not write them.
    const QString gif = write(u"动图.gif"_s, encoded(image, "PNG"));

    GoodsPicturePage page;
    page.resize(500, 300);
    // The goods is set first, because the pictures added below are stored under its key.
    page.setGoods(goods);
    QVERIFY(page.addPictureFile(jpeg));
    QVERIFY(page.addPictureFile(bmp));
    QVERIFY(!page.addPictureFile(gif));                          // not taken, no message
    QVERIFY(!page.addPictureFile(folder.filePath(u"无.jpg"_s))); // missing
    QVERIFY(log.texts().isEmpty());
    // count() reads the type column here: the JPEG file is stored as type 2, with its extension
    // turned to lower case.
    QCOMPARE(count(u"Select PicType From TBGoodsPicture Where FileExt='.jpeg'"_s), 2);

    // A row whose bytes do not decode is skipped and kept.
    runBound(db(), u"Insert Into TBGoodsPicture (GoodsID, Title, FileName, FileExt, PicType, Picture) "
                   u"Values (:g, 'bad.jpg', 'bad.jpg', '.jpg', 2, :p)"_s,
             {{u":g"_s, goods}, {u":p"_s, QByteArray("not a picture")}});
    // The row was inserted behind the page's back, so setting the goods again makes the page load
    // its pictures anew.
    page.setGoods(goods);
    QCOMPARE(page.list()->count(), 2);
    QCOMPARE(page.list()->currentRow(), 0);
    QVERIFY(!page.preview()->pixmap().isNull());
    QCOMPARE(count(u"Select Count(*) From TBGoodsPicture"_s), 3);

    // "Save as" proposes the bare file name and writes the stored bytes unchanged.
    QCOMPARE(page.proposedSaveName(), u"照片.JPEG"_s);
    const QString copy = folder.filePath(u"副本.jpg"_s);
    QVERIFY(page.saveCurrentAs(copy));
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The stored file was made by the same call on the same image, so encoding it once more gives
    // the bytes to expect.
    QCOMPARE(saved.readAll(), encoded(image, "JPEG"));
    QCOMPARE(log.texts(), QStringList{u"图片保存完毕!"_s});

    // Delete asks first.
    page.deleteCurrent();
    // The JPEG was the current picture and has left the list, where the BMP remains.
    QCOMPARE(page.list()->count(), 1);
    // The BMP and the row that does not decode are still stored, so the delete took one row and no
    // more.
    QCOMPARE(count(u"Select Count(*) From TBGoodsPicture"_s), 2);
}

// Supplies main() with the application object that the widgets in these tests need.
QTEST_MAIN(TestGoodsWindows)
#include "tst_goodswindows.moc"
