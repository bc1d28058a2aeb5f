/*
 * Tests the goods data routines on a fresh database per test: the category tree, duplicate rules,
 * units, merging, spreadsheet import and pictures, plus the merge and unit windows on top of them.
 * Tests seed rows through the small helpers, call a routine, then read the tables back with SQL,
 * so they check what was stored and not just what was returned. A refused request arrives as a
 * thrown Refusal, which refusalOf turns into its message, while a damaged import row has an error
 * type of its own.
 */
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodsimport.h"
#include "client/data/goods/goodsunits.h"
#include "client/data/ledger/ledger.h"
#include "client/data/settings/sysconfig.h"
#include "client/data/spreadsheet/sheetreader.h"
#include "client/goods/tools/fm_goodmapfield.h"
#include "client/goods/tools/fm_goodsunit.h"
#include "client/goods/tools/fm_goodsunite.h"
#include "client/reports/import/fieldmapgrid.h"
#include "client/shell/grid/datagrid.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Asked for on each call and not kept, because the connection is opened and closed around each
// test.
QSqlDatabase db() { return Database::connection(); }
// Also reads one whole-number column, such as IsValid of a single goods. A NULL turns into 0 here.
int count(const QString &sql, const QVariantMap &values = {}) { return queryScalar(db(), sql, values).toInt(); }
// Returns the message of the refusal, or an empty string when the routine was not refused, so a
// test compares with QString() to expect success. Exceptions of other types pass through to the
// caller.
QString refusalOf(const std::function<void()> &routine)
{
    try {
        routine();
    } catch (const Refusal &refusal) {
        return refusal.message();
    }
    return {};
}
// A parent of 0 makes a top-level category.
int category(int parent, const QString &name = {}) { return GoodsCatalogue::addCategory(db(), parent, name); }
// Posted as the bill windows post: the routine, then the bill's flag.
void postStockBill(int billId)
{
    // QVERIFY returns from this helper when posting fails, so the bill is then not flagged as
    // sent. The calling test goes on, already marked as failed.
    QVERIFY(Ledger::PostStockBill(db(), Fx::context(), billId));
    runBound(db(), u"Update StockBill Set IsSent=1 Where StockBillID=:b"_s, {{u":b"_s, billId}});
}
void postShipment(int billId)
{
    QVERIFY(Ledger::PostShipmentBill(db(), Fx::context(), billId));
    runBound(db(), u"Update ShipmentBill Set IsSent=1 Where ShipmentBillID=:b"_s, {{u":b"_s, billId}});
}
// Starts from the newGoods defaults and lays the values in more over them last, so a test can
// override a column, even the name. The duplicate test is skipped, so the repeat settings do not
// matter here. Returns the new key.
int goods(int type, const QString &name, const QVariantMap &more = {})
{
    QVariantMap values = GoodsCatalogue::newGoods(type);
    values.insert(u"GoodsName"_s, name);
    values.insert(more);
    return GoodsCatalogue::saveGoods(db(), values, GoodsCatalogue::DuplicateCheck::Skip);
}
QString fixture(const QString &name) { return QStringLiteral(GOODS_FIXTURES "/") + name; }
QList<SheetImport::MappedRow> mappedFixture(const QString &name)
{
    // An unreadable fixture ends the whole run through qFatal, since QVERIFY with its bare return
    // cannot be used in a function that returns a value.
    const SheetReadResult read = readFirstWorksheet(fixture(name));
    if (!read.ok())
        qFatal("fixture %s: %s", qPrintable(name), qPrintable(read.message));
    const auto &fields = GoodsImport::goodsImportFields();
    // The titles read from the sheet are matched to the import fields, and that match decides
    // which column feeds which field.
    return SheetImport::mappedRows(read.sheet, SheetImport::matchTitles(SheetImport::titlesOf(read.sheet), fields), fields);
}
} // namespace

// Test functions with a _data partner run once per data row, with init and cleanup around each
// row, so keys and counts from one row do not reach the next.
class TestGoodsData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ShellTest::isolateSettings(); }
    void init()
    {
        // Carries the reason for a failed setup into the test report. When init fails, Qt Test
        // does not run the test function.
        QString error;
        QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    }
    void cleanup() { Database::close(); }

    void categoryWalkIsDepthFirstAndStopsAtLoops();
    void categoryDelete_data();
    void categoryDelete();
    void duplicateFollowsSettings();
    void unitsInUseAreKept();
    void mergeLeavesOnePairRowAndARepairedLedger();
    void importsLibreOfficeWorkbook();
    void damagedRowImportsNothing_data();
    void damagedRowImportsNothing();
    void picturesKeepTypeAndName();
    void mergeWindowKeepsTheSelectedRow();
    void unitListRefusesUnitInUse();
};

void TestGoodsData::categoryWalkIsDepthFirstAndStopsAtLoops()
{
    const int top = category(0);
    const int a = category(top), b = category(top);
    const int a1 = category(a), b1 = category(b);
    // Depth first means that a branch is finished before its neighbour starts. With a1 under a and
    // b1 under b the order is a, a1, b, b1 and not a, b, a1, b1. The starting category is not part
    // of the list.
    QCOMPARE(GoodsCatalogue::SubTypeIdList(db(), top),
             u"%1,%2,%3,%4"_s.arg(a).arg(a1).arg(b).arg(b1));
    QCOMPARE(GoodsCatalogue::SubTypeIdList(db(), a1), QString());
    // A loop made by hand in the table: each category is listed once and the walk ends.
    runBound(db(), u"Update GoodsType Set ParentGoodsTypeID=:c Where GoodsTypeID=:top"_s, {{u":c"_s, a1}, {u":top"_s, top}});
    // top now hangs under its own grandchild a1. The walk meets top again below a1, leaves it out
    // and goes on with b and b1.
    QCOMPARE(GoodsCatalogue::subTypeIds(db(), top), (QList<int>{a, a1, b, b1}));
    // Started at a, the loop leads through a1 to top and from there to b and b1. Here a is the
    // start and is left out.
    QCOMPARE(GoodsCatalogue::subTypeIds(db(), a), (QList<int>{a1, top, b, b1}));
    // Moving up puts a1 beside its parent a, that is under top. The loop makes a1 the parent of
    // top at the same moment, and the move must still end.
    GoodsCatalogue::moveCategoryUp(db(), a1);
    QCOMPARE(queryScalar(db(), u"Select ParentGoodsTypeID From GoodsType Where GoodsTypeID=:id"_s, {{u":id"_s, a1}}).toInt(), top);
}

void TestGoodsData::categoryDelete_data()
{
    // Empty for no use, the word child for a sub-category, otherwise an insert that binds the
    // goods key as :g.
    QTest::addColumn<QString>("use");      // what refers to the category's goods
    QTest::addColumn<QString>("refusal");  // empty: deleted
    QTest::newRow("unused") << QString() << QString();
    QTest::newRow("sub-category") << u"child"_s << u"该类别下还有子类别，不能被删除！"_s;
    // The text in brackets names the kind of use, so the row checks the reason given as well as
    // the refusal.
    QTest::newRow("batch") << u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount) Values (:g, 1, 1, 1)"_s
                           << u"该类别下的商品正在使用中（库存批次），不能被删除！"_s;
    QTest::newRow("bill line") << u"Insert Into ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount) Values (1, :g, 1, 1)"_s
                               << u"该类别下的商品正在使用中（出库单），不能被删除！"_s;
    QTest::newRow("opening stock") << u"Insert Into StockInit (GoodsID, StorageID, Amount) Values (:g, 1, 1)"_s
                                   << u"该类别下的商品正在使用中（期初库存），不能被删除！"_s;
    QTest::newRow("formula line") << u"Insert Into ProduceFormulaDetail (FormulaID, GoodsID, Amount) Values (1, :g, 1)"_s
                                  << u"该类别下的商品正在使用中（生产配方），不能被删除！"_s;
}

void TestGoodsData::categoryDelete()
{
    QFETCH(QString, use);
    QFETCH(QString, refusal);
    // A second category that has to survive, which would expose a delete that reaches too far.
    const int kept = category(0);
    const int type = category(0);
    // The inserts refer to this goods alone, while the next one has just a picture. A refusal must
    // keep both and a delete must take both.
    const int used = goods(type, u"螺丝"_s);
    const int gone = goods(type, u"垫片"_s);
    GoodsCatalogue::addPicture(db(), gone, u"/tmp/垫片.jpg"_s, QByteArray("jpeg"));
    const int softDeleted = goods(type, u"旧螺母"_s);
    GoodsCatalogue::deleteGoods(db(), {softDeleted});
    // One data row adds a sub-category, four run their insert, and the unused row does neither.
    if (use == u"child"_s)
        category(type);
    else if (!use.isEmpty())
        runBound(db(), use, {{u":g"_s, used}});

    QCOMPARE(refusalOf([&] { GoodsCatalogue::deleteCategory(db(), type); }), refusal);
    const bool deleted = refusal.isEmpty();
    QCOMPARE(count(u"Select Count(*) From GoodsType Where GoodsTypeID=:t"_s, {{u":t"_s, type}}), deleted ? 0 : 1);
    // The rows themselves must be gone, not merely marked as invalid.
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where GoodsID In (:a, :b)"_s, {{u":a"_s, used}, {u":b"_s, gone}}),
             deleted ? 0 : 2);
    // The one picture belongs to the unused goods and has to go with it.
    QCOMPARE(count(u"Select Count(*) From TBGoodsPicture"_s), deleted ? 0 : 1);
    // A soft-deleted goods stays for the bills that may still name it.
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where GoodsID=:g"_s, {{u":g"_s, softDeleted}}), 1);
    QCOMPARE(count(u"Select Count(*) From GoodsType Where GoodsTypeID=:t"_s, {{u":t"_s, kept}}), 1);
}

void TestGoodsData::duplicateFollowsSettings()
{
    const int type = category(0);
    // Leaves out the Skip argument, so the duplicate test and its settings apply to these saves.
    auto save = [&](const QVariantMap &values) {
        return refusalOf([&] { GoodsCatalogue::saveGoods(db(), values); });
    };
    QVariantMap first = GoodsCatalogue::newGoods(type);
    first.insert({{u"GoodsName"_s, u"闫a张"_s}, {u"GoodCode"_s, u"A1"_s}});
    QCOMPARE(save(first), QString());
    const int firstId = queryScalar(db(), u"Select Max(GoodsID) From GoodsInfo"_s).toInt();
    // PY takes the initial of a Chinese character and keeps a Latin letter as typed: 闫 gives Y, a
    // stays a, 张 gives Z.
    QCOMPARE(GoodsCatalogue::loadGoods(db(), firstId).value(u"PY"_s).toString(), u"YaZ"_s);
    // The map was not given the new key, so saving it again asks for a second goods with the same
    // name and code.
    QCOMPARE(save(first), u"该商品已经存在，不能重复录入!"_s);
    // Another code is another goods while codes are compared, the same one once they are not.
    first.insert(u"GoodCode"_s, u"A2"_s);
    QCOMPARE(save(first), QString());
    WriteSysConfig(db(), u"Goods"_s, u"GoodsCodeRepeat"_s, u"0"_s);
    QCOMPARE(save(first), u"该商品已经存在，不能重复录入!"_s);
    // Saving a goods under its own name is no duplicate of itself.
    QCOMPARE(save({{u"GoodsID"_s, firstId}, {u"Remark"_s, u"改备注"_s}, {u"GoodsName"_s, u"闫a张"_s}}), u"该商品已经存在，不能重复录入!"_s);
    // The refusal above came from the second stored goods, which has the same name. Its key is
    // firstId + 1 because the refused save between the two added no row. Once it is deleted the
    // first goods saves, so neither a deleted goods nor the goods itself counts as a duplicate.
    GoodsCatalogue::deleteGoods(db(), {firstId + 1});
    QCOMPARE(save({{u"GoodsID"_s, firstId}, {u"GoodsName"_s, u"闫a张"_s}}), QString());
    QCOMPARE(save({{u"GoodsName"_s, QString()}}), u"商品名称不能为空,请输入!"_s);
    WriteSysConfig(db(), u"Goods"_s, u"NotAllowRepeat"_s, u"0"_s);
    // With the repeat rule off, the same values that were refused before are stored.
    QCOMPARE(save(first), QString());
}

void TestGoodsData::unitsInUseAreKept()
{
    const int type = category(0);
    const int box = GoodsUnits::FindOrAddGoodsUnit(db(), u"箱"_s);
    // A name already in the table gives back its key and adds nothing.
    QCOMPARE(GoodsUnits::FindOrAddGoodsUnit(db(), u"箱"_s), box);
    const int piece = GoodsUnits::saveUnit(db(), {0, u"个"_s, {}});
    const int free = GoodsUnits::saveUnit(db(), {0, u"套"_s, {}});
    goods(type, u"螺丝"_s, {{u"GoodsUnitID"_s, box}});
    // This unit is named in SubUnitID alone, so its refusal below shows that the second unit
    // column is looked at too.
    const int sub = goods(type, u"垫片"_s, {{u"HasSubUnit"_s, 1}, {u"SubUnitID"_s, piece}});
    GoodsCatalogue::deleteGoods(db(), {sub}); // a soft-deleted goods still names its unit
    const QString inUse = u"该商品单位正在使用中（商品），不能被删除！"_s;
    QCOMPARE(refusalOf([&] { GoodsUnits::deleteUnit(db(), box); }), inUse);
    QCOMPARE(refusalOf([&] { GoodsUnits::deleteUnit(db(), piece); }), inUse);
    QCOMPARE(refusalOf([&] { GoodsUnits::deleteUnit(db(), free); }), QString());
    // Three units were made and the free one was deleted, which leaves the two in use.
    QCOMPARE(count(u"Select Count(*) From GoodsUnit"_s), 2);
    // Two blanks count as no name, also for a unit that already exists.
    QCOMPARE(refusalOf([&] { GoodsUnits::saveUnit(db(), {box, u"  "_s, {}}); }), u"商品单位名称不能为空,请输入!"_s);
}

void TestGoodsData::mergeLeavesOnePairRowAndARepairedLedger()
{
    const int type = category(0);
    const int kept = goods(type, u"电源适配器"_s);
    const int discarded = goods(type, u"电源适配器(旧)"_s);
    const int north = Fx::storage(u"北仓"_s), south = Fx::storage(u"南仓"_s);
    const LedgerContext context = Fx::context();
    // The third number of a line is the amount. Each goods gets stock in both storages, so the
    // merge has to bring two goods together in north and again in south.
    const int in1 = Fx::stockBill({{kept, north, 10, 5}, {kept, south, 4, 6}});
    const int in2 = Fx::stockBill({{discarded, north, 3, 7}, {discarded, south, 8, 8}});
    postStockBill(in1);
    postStockBill(in2);
    // The 5 shipped from south are more than the 4 received there for the kept goods, so its stock
    // is covered once the 8 of the discarded goods join it.
    const int out = Fx::shipment({{discarded, north, 2}, {kept, south, 5}});
    postShipment(out);
    // Counted before the merge, because afterwards these tables no longer name the discarded
    // goods. The sum takes in its two receipt lines, its one shipment line, its batches and its
    // stock rows.
    const int moved = count(u"Select Count(*) From StockDetail Where GoodsID=:d"_s, {{u":d"_s, discarded}})
                      + count(u"Select Count(*) From ShipmentDetail Where GoodsID=:d"_s, {{u":d"_s, discarded}})
                      + count(u"Select Count(*) From GoodsStockDetail Where GoodsID=:d"_s, {{u":d"_s, discarded}})
                      + count(u"Select Count(*) From GoodsStock Where GoodsID=:d"_s, {{u":d"_s, discarded}});

    // This refusal must not write to the log either, or the log count below would be too high.
    QCOMPARE(refusalOf([&] { GoodsCatalogue::MergeGoods(db(), context, kept, kept); }),
             u"请选择两条不同的商品记录进行合并!"_s);
    GoodsCatalogue::MergeGoods(db(), context, kept, discarded);

    // The log gets one entry for each row that changed its goods.
    QCOMPARE(count(u"Select Count(*) From UpdateLog Where Remark=:r"_s, {{u":r"_s, u"合并商品"_s}}), moved);
    QCOMPARE(count(u"Select IsValid From GoodsInfo Where GoodsID=:d"_s, {{u":d"_s, discarded}}), 0);
    // Goes through the routine's own list, so a table added there is checked here without a change
    // to the test.
    for (const QString &table : GoodsCatalogue::mergedTables())
        QCOMPARE(count(u"Select Count(*) From "_s + table + u" Where GoodsID=:d"_s, {{u":d"_s, discarded}}), 0);
    // One stock row per storage: north and south must not end up with two rows for the kept goods.
    QCOMPARE(count(u"Select Count(*) From GoodsStock Where GoodsID=:k"_s, {{u":k"_s, kept}}), 2);
    // North has 10 + 3 received and 2 shipped, which leaves 11; south has 4 + 8 and 5 shipped,
    // which leaves 7. The batch totals and the stock rows must both say so.
    QCOMPARE(Fx::sumRetain(kept, north), 11.0);
    QCOMPARE(Fx::sumRetain(kept, south), 7.0);
    QCOMPARE(Fx::stockAmount(kept, north).toDouble(), 11.0);
    QCOMPARE(Fx::stockAmount(kept, south).toDouble(), 7.0);
    // Taken before the rebuild. If recalculating the stock changes nothing, the merge left the
    // ledger just as a full rebuild would.
    const QString afterMerge = Fx::dumpLedger();
    Ledger::RebuildAllStock(db(), context);
    QCOMPARE(afterMerge, Fx::dumpLedger());
    // The first merge cleared IsValid on the discarded goods, so a second one treats it as gone.
    QCOMPARE(refusalOf([&] { GoodsCatalogue::MergeGoods(db(), context, kept, discarded); }), u"该商品已不存在!"_s);
}

void TestGoodsData::importsLibreOfficeWorkbook()
{
    GoodsCatalogue::ensureCatalogueDefaults(db());
    GoodsCatalogue::ensureCatalogueDefaults(db());
    QCOMPARE(count(u"Select Count(*) From GoodsType"_s), 1);
    QCOMPARE(count(u"Select Count(*) From GoodsUnit"_s), 5);
    const int type = category(0);
    // Taken after the defaults are stored, so the last check sees just what the import added.
    const int units = count(u"Select Count(*) From GoodsUnit"_s);
    const auto rows = mappedFixture(u"goods-import.xlsx"_s);
    QCOMPARE(rows.size(), 3); // the empty sheet row is left out
    QCOMPARE(GoodsImport::ImportGoodsFromExcel(db(), type, rows), 3);
    // Ordering by key makes the result follow the order of import. The left join keeps a goods
    // without a unit in the result, where an inner join would drop it.
    QSqlQuery q = runForward(db(), u"Select G.GoodsName, G.GoodCode, U.GoodsUnitName, G.UnitPrice, G.StockPrice, "
                                    "G.LowerStorage, G.Remark, G.IsValid, G.GoodsTypeID, G.Spec From GoodsInfo G "
                                    "Left Join GoodsUnit U On U.GoodsUnitID=G.GoodsUnitID Order By G.GoodsID"_s);
    QStringList got;
    while (q.next()) {
        QStringList cells;
        // NULL is shown as a dash, which keeps an empty cell apart from a stored zero or an empty
        // text.
        for (int i = 0; i < 10; ++i)
            cells << (q.value(i).isNull() ? u"-"_s : q.value(i).toString());
        // Numbers pass through double, so 35.5 reads the same however the column delivers it. The
        // unit price has no dash case: a NULL there would show as 0.
        cells[3] = QString::number(q.value(3).toDouble());
        cells[4] = q.value(4).isNull() ? u"-"_s : QString::number(q.value(4).toDouble());
        cells[5] = q.value(5).isNull() ? u"-"_s : QString::number(q.value(5).toDouble());
        // T stands for the chosen category, so the expected text does not depend on its key.
        cells[8] = cells[8] == QString::number(type) ? u"T"_s : cells[8];
        got << cells.join(u'|');
    }
    QCOMPARE(got, (QStringList{u"电源适配器|A001|个|35.5|20|5|含税|1|T|-"_s,
                               u"数据线|A002|条|0|3.25|-|-|1|T|-"_s,
                               u"键盘 \"Keyboard\"|A003|个|120|80.5|2|备注:'引号'|1|T|-"_s}));
    // "个" was there already; "条" is added once.
    QCOMPARE(count(u"Select Count(*) From GoodsUnit"_s), units + 1);
}

void TestGoodsData::damagedRowImportsNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // The message names the sheet row, the field and the text that was found there.
    QTest::newRow("price is text") << u"goods-import-damaged.xlsx"_s
                                   << u"第4行的参考进价“八十”不是数字，导入出错，没有导入任何记录。"_s;
    QTest::newRow("no name") << u"goods-import-noname.xlsx"_s << u"第3行没有商品名称，导入出错，没有导入任何记录。"_s;
}

void TestGoodsData::damagedRowImportsNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    const int type = category(0);
    const int units = count(u"Select Count(*) From GoodsUnit"_s);
    // Stays 0 unless the import throws. Without the check after the catch, an import that silently
    // did nothing would pass.
    int rowNumber = 0;
    try {
        GoodsImport::ImportGoodsFromExcel(db(), type, mappedFixture(file));
    } catch (const SheetImport::RowError &error) {
        QCOMPARE(error.message(), message);
        rowNumber = error.rowNumber();
    }
    QVERIFY(rowNumber > 0);
    QCOMPARE(count(u"Select Count(*) From GoodsInfo"_s), 0);
    // Units added for the rows before the damaged one must be gone too: goods and units are stored
    // together or not at all.
    QCOMPARE(count(u"Select Count(*) From GoodsUnit"_s), units);
}

void TestGoodsData::picturesKeepTypeAndName()
{
    const int g = goods(category(0), u"相机"_s);
    // The type follows from the file extension in upper, lower or mixed case; png is not taken and
    // gives 0.
    QCOMPARE(GoodsCatalogue::pictureTypeOf(u"a.BMP"_s), int(GoodsCatalogue::BitmapPicture));
    QCOMPARE(GoodsCatalogue::pictureTypeOf(u"a.Jpeg"_s), int(GoodsCatalogue::JpegPicture));
    QCOMPARE(GoodsCatalogue::pictureTypeOf(u"a.png"_s), 0);
    // The explicit length carries the bytes past the zero in the middle, where a plain conversion
    // would stop after three. It counts 4 bytes, the 6 of the text and the closing zero, 11 in
    // all.
    const QByteArray bytes("\xff\xd8\xff\x00 bytes", 11);
    GoodsCatalogue::addPicture(db(), g, u"/home/u/图片/前视.JPEG"_s, bytes);
    const auto pictures = GoodsCatalogue::loadPictures(db(), g);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().picType, int(GoodsCatalogue::JpegPicture));
    // The extension is stored in lower case, while the title keeps its case and loses the folder.
    QCOMPARE(pictures.first().fileExt, u".jpeg"_s);
    QCOMPARE(pictures.first().title, u"前视.JPEG"_s);
    QCOMPARE(pictures.first().picture, bytes);
    GoodsCatalogue::GoodsPicture foreign = pictures.first();
    // A name stored on Windows has backslashes, and these must split the path on other platforms
    // too, leaving the last part.
    foreign.fileName = u"C:\\Users\\x\\..\\evil.jpg"_s;
    QCOMPARE(GoodsCatalogue::proposedSaveName(foreign), u"evil.jpg"_s);
    // Nothing but parent folders leaves no usable file name, so the proposal is empty.
    foreign.fileName = u"../../.."_s;
    QCOMPARE(GoodsCatalogue::proposedSaveName(foreign), QString());
    QVERIFY(!refusalOf([&] { GoodsCatalogue::addPicture(db(), g, u"a.png"_s, bytes); }).isEmpty());
    GoodsCatalogue::deletePicture(db(), pictures.first().picId);
    QVERIFY(GoodsCatalogue::loadPictures(db(), g).isEmpty());
}

void TestGoodsData::mergeWindowKeepsTheSelectedRow()
{
    const int type = category(0);
    const int first = goods(type, u"鼠标"_s);
    const int second = goods(type, u"鼠标(重复)"_s);
    const int storage = Fx::storage(u"北仓"_s);
    // Received are 2 of the first goods and 1 of the second, so the merged stock at the end is 3.
    postStockBill(Fx::stockBill({{first, storage, 2, 3}, {second, storage, 1, 3}}));
    MessageLog log;
    log.answer = false;
    Fm_GoodsUnite window(first, second);
    QCOMPARE(window.grid()->view()->model()->rowCount(), 2);
    // The second goods is chosen as the one to keep, so the merge has to follow the selection and
    // not the order of the constructor arguments.
    window.selectGoods(second);
    QVERIFY(!window.merge()); // "No" leaves both
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where IsValid=1"_s), 2);
    log.answer = true;
    QVERIFY(window.merge());
    QCOMPARE(window.keptGoodsId(), second);
    // The question appears twice, once for the No and once for the Yes, and the closing message
    // follows the merge that ran.
    QCOMPARE(log.texts(), (QStringList{u"您确认选中的记录为要保留的商品，现在进行商品合并吗？"_s,
                                       u"您确认选中的记录为要保留的商品，现在进行商品合并吗？"_s, u"商品合并操作完成！"_s}));
    QCOMPARE(count(u"Select IsValid From GoodsInfo Where GoodsID=:g"_s, {{u":g"_s, first}}), 0);
    QCOMPARE(Fx::stockAmount(second, storage).toDouble(), 3.0);
}

void TestGoodsData::unitListRefusesUnitInUse()
{
    const int used = GoodsUnits::saveUnit(db(), {0, u"箱"_s, u"纸箱"_s});
    const int free = GoodsUnits::saveUnit(db(), {0, u"打"_s, {}});
    goods(category(0), u"螺丝"_s, {{u"GoodsUnitID"_s, used}});
    MessageLog log;
    Fm_GoodsUnit window;
    QCOMPARE(window.model()->rowCount(), 2);
    // The footer of the name column shows the number of rows.
    QCOMPARE(window.grid()->footerText(u"GoodsUnitName"_s), u"2"_s);
    window.selectKey(used);
    // The refusal thrown by the data routine must reach the user as a message, and the unit must
    // stay in the list.
    window.deleteRecord();
    QCOMPARE(log.texts().last(), u"该商品单位正在使用中（商品），不能被删除！"_s);
    window.selectKey(free);
    window.deleteRecord();
    QCOMPARE(window.model()->rowCount(), 1);
    // Key 0 opens the editor for a new unit, so there is no name yet and the save fails.
    Fm_GoodsUnitEdit editor(0);
    QVERIFY(!editor.save());
    QCOMPARE(log.texts().last(), u"商品单位名称不能为空,请输入!"_s);
    editor.setFieldValues({{u"GoodsUnitName"_s, u"盒"_s}});
    QVERIFY(editor.save());
    // After the save the editor holds the key of the new row, which is used here to load it.
    QCOMPARE(GoodsUnits::loadUnit(db(), editor.goodsUnitId()).goodsUnitName, u"盒"_s);
}

// The test class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after
// it.
QTEST_MAIN(TestGoodsData)
#include "tst_goodsdata.moc"
