/*
 * Checks production formulas from the arithmetic up to the windows: material requirements,
 * deletion, workbook import, the picker that copies a formula into a shipment, and the budget and
 * viewer dialogs. Many tests start from bakery(), one formula with known stock, so that their
 * expected figures follow from the same few numbers. Database contents are compared after failures
 * as well, to show that a refused or failed step leaves nothing half done. init() opens an empty
 * database and creates the schema before each test, and cleanup() closes it again.
 */
#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billkind.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/production/formulaimport.h"
#include "client/data/production/formulas.h"
#include "client/data/production/materialrequirement.h"
#include "client/data/spreadsheet/sheetreader.h"
#include "client/formulas/fm_formulalistview.h"
#include "client/formulas/fm_goodsrequirebudget.h"
#include "client/formulas/fm_importformula.h"
#include "client/formulas/fm_produceformuladetailedit.h"
#include "client/formulas/formulaswindows.h"
#include "client/formulas/formulawindow.h"
#include "client/formulas/requirementmodel.h"
#include "client/reports/engine/reportrequests.h"
#include "client/reports/export/exporttoexceldialog.h"
#include "client/reports/import/fieldmapgrid.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/pickers/formulapicker.h"
#include "tests/data/ledger/ledgerfixture.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// Compares with an absolute tolerance, because the relative one of QCOMPARE is of no use when the
// expected value is 0. 1e-9 is far below the smallest difference tested, 0.000001. The arguments
// may be evaluated twice, so they must have no side effects.
#define QCLOSE(actual, expected) \
    QVERIFY2(qAbs(double(actual) - double(expected)) < 1e-9, \
             qPrintable(u"%1 != %2"_s.arg(double(actual), 0, 'g', 17).arg(double(expected), 0, 'g', 17)))

namespace {

QSqlDatabase db() { return Database::connection(); }

// Spec and model are built from the code, for example 规M001 and 型M001, so a mix-up of the two
// columns or of two goods shows in a comparison.
int goods(const QString &name, const QString &code, double salePrice = 0)
{
    return insertReturningKey(db(), u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, SalePrice, IsValid) "
                                    "Values (:n, :c, :s, :m, :p, 1)"_s,
                              u"GoodsID"_s,
                              {{u":n"_s, name}, {u":c"_s, code}, {u":s"_s, u"规"_s + code}, {u":m"_s, u"型"_s + code},
                               {u":p"_s, salePrice}});
}

// Also used to read a single key. A query without a result gives 0, which the tests treat as not
// found.
int count(const QString &sql, const QVariantMap &values = {})
{
    return queryScalar(db(), sql, values).toInt();
}

// A formula for 馒头 of three materials against known stock: 面粉 2.5 per unit with 6 + 4 in
// two storages (the higher storage received first), 白糖 0.1 with 0.5 and a placeholder row
// of no received amount, 酵母 0.05 with no batch at all; 食盐 has stock but is not in it.
struct Bakery
{
    int lowStorage = 0, highStorage = 0;
    int product = 0, flour = 0, sugar = 0, yeast = 0, salt = 0;
    int formula = 0;
};

Bakery bakery()
{
    Bakery b;
    // Created first, so it gets the lower key. The picker test relies on that order.
    b.lowStorage = Fx::storage(u"一号库"_s);
    b.highStorage = Fx::storage(u"二号库"_s);
    b.product = goods(u"馒头"_s, u"P001"_s);
    b.flour = goods(u"面粉"_s, u"M001"_s, 3.5);
    b.sugar = goods(u"白糖"_s, u"M002"_s, 8);
    b.yeast = goods(u"酵母"_s, u"M003"_s, 20);
    b.salt = goods(u"食盐"_s, u"M004"_s, 2);
    const QDate day(2026, 3, 1);
    // Flour goes into the higher storage first, so choosing by the earliest batch and choosing by
    // the lowest storage give different answers. Together the batches make 10.
    Fx::batch(b.flour, b.highStorage, 6, 6, 3, day);
    Fx::batch(b.flour, b.lowStorage, 4, 4, 3, day);
    Fx::batch(b.sugar, b.lowStorage, 0.5, 0.5, 7, day);
    // If the remaining 5 were counted, sugar would come to 5.5 and not to 0.5.
    Fx::batch(b.sugar, b.highStorage, 0, 5, 7, day); // no received amount: not counted
    Fx::batch(b.salt, b.lowStorage, 100, 100, 1, day);

    Formulas::Formula f = Formulas::newFormula(day);
    f.formulaName = u"馒头配方"_s;
    f.goodsId = b.product;
    // Saved before its lines, which need the key.
    b.formula = Formulas::saveFormula(db(), f);
    const auto line = [&](int material, double amount, double percent, const QString &remark) {
        Formulas::Line l = Formulas::newLine(b.formula);
        l.goodsId = material;
        l.amount = amount;
        l.percentage = percent;
        l.remark = remark;
        Formulas::saveLine(db(), l);
    };
    // Tests expect the materials back in this order: flour, sugar, yeast.
    line(b.flour, 2.5, 90, u"主料"_s);
    line(b.sugar, 0.1, 6, {});
    line(b.yeast, 0.05, 4, u"发酵"_s);
    return b;
}

} // namespace

// As with other Qt Test classes, the private slots are the tests, run in the order declared, and a
// slot ending in _data feeds the one it is named after.
class TestFormulas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Database::close(); }
    void requirementFigures_data();
    void requirementFigures();
    void requirementOfThreeMaterials();
    void formulaDeleteTakesItsLines();
    void importFromLibreOfficeWorkbook();
    void importRefusesADamagedRowWhole();
    void pickerAddsLinesToShipment_data();
    void pickerAddsLinesToShipment();
    void pickerRefusedByPostedShipment();
    void formulaWindowOpensByCommand();
    void failingLineSaveKeepsDialogOpen();
    void budgetAndViewerCompute();
};

void TestFormulas::initTestCase()
{
    ShellTest::isolateSettings();
}

// The tables are created in a database that has just been opened empty, so keys and counts from an
// earlier test cannot leak in.
void TestFormulas::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    Fx::createSchema();
}

void TestFormulas::requirementFigures_data()
{
    QTest::addColumn<double>("planned");
    QTest::addColumn<double>("perUnit");
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("needed");
    QTest::addColumn<double>("rest");
    QTest::addColumn<QString>("isProduce");
    // The rest is stock minus need. An exact match leaves 0 and still gives 否: 是 requires
    // something to be left over.
    QTest::newRow("exactly enough") << 4.0 << 2.5 << 10.0 << 10.0 << 0.0 << u"否"_s;
    QTest::newRow("half a unit over") << 4.0 << 2.5 << 10.5 << 10.0 << 0.5 << u"是"_s;
    QTest::newRow("short") << 4.0 << 2.5 << 9.0 << 10.0 << -1.0 << u"否"_s;
    QTest::newRow("no stock") << 1.0 << 0.05 << 0.0 << 0.05 << -0.05 << u"否"_s;
    // 0.1 × 3 is 0.30000000000000004 in binary; in decimals it is exactly the stock.
    QTest::newRow("decimal exactly enough") << 3.0 << 0.1 << 0.3 << 0.3 << 0.0 << u"否"_s;
    // 0.300001 - 0.3 leaves 0.000001, which must still count as a surplus. Together with the row
    // before, this rules out both plain binary arithmetic and a generous tolerance.
    QTest::newRow("tiny surplus") << 3.0 << 0.1 << 0.300001 << 0.3 << 0.000001 << u"是"_s;
}

void TestFormulas::requirementFigures()
{
    QFETCH(double, planned);
    QFETCH(double, perUnit);
    QFETCH(double, stock);
    QFETCH(double, needed);
    QFETCH(double, rest);
    QFETCH(QString, isProduce);
    const RequirementRow row = requirementFor(planned, perUnit, stock);
    QCLOSE(row.sourceAmount, needed);
    QCLOSE(row.sourceRetainAmount, rest);
    QCOMPARE(row.isProduce, isProduce);
}

// Runs the calculation over stored data for 4 units. Flour needs 4 × 2.5 = 10 of 10, sugar 0.4 of
// 0.5, and yeast 0.2 of nothing, which leaves -0.2.
void TestFormulas::requirementOfThreeMaterials()
{
    const Bakery b = bakery();
    // The product's name and code are handed in by the caller and must reappear in each row.
    const QList<RequirementRow> rows = ComputeMaterialRequirement(db(), b.formula, u"馒头"_s, u"P001"_s, 4);
    // Salt is in stock but not in the formula, so a fourth row would mean the stock drives the
    // list. The check also protects the indexing of the expected rows below.
    QCOMPARE(rows.size(), 3);
    struct Expected
    {
        QString name, code;
        double percent, needed, stock, rest;
        QString isProduce, remark;
    };
    const QList<Expected> expected{
        {u"面粉"_s, u"M001"_s, 90, 10, 10, 0, u"否"_s, u"主料"_s},
        {u"白糖"_s, u"M002"_s, 6, 0.4, 0.5, 0.1, u"是"_s, {}},
        {u"酵母"_s, u"M003"_s, 4, 0.2, 0, -0.2, u"否"_s, u"发酵"_s},
    };
    for (int i = 0; i < rows.size(); ++i) {
        const RequirementRow &r = rows.at(i);
        const Expected &e = expected.at(i);
        QCOMPARE(r.goodsName, u"馒头"_s);
        QCOMPARE(r.goodsCode, u"P001"_s);
        QCOMPARE(r.produceAmount, 4.0);
        QCOMPARE(r.sourceGoodsName, e.name);
        QCOMPARE(r.sourceGoodCode, e.code);
        QCOMPARE(r.sourceGoodsSpec, u"规"_s + e.code);
        QCOMPARE(r.sourceGoodsModal, u"型"_s + e.code);
        QCLOSE(r.sourcePercent.toDouble(), e.percent);
        QCLOSE(r.sourceAmount, e.needed);
        QCLOSE(r.stockAmount, e.stock);
        QCLOSE(r.sourceRetainAmount, e.rest);
        QCOMPARE(r.isProduce, e.isProduce);
        QCOMPARE(r.remark, e.remark);
    }
}

// Covers both outcomes of a deletion: when it fails, the formula keeps its lines, and when it
// succeeds, the lines go with it while those of another formula stay.
void TestFormulas::formulaDeleteTakesItsLines()
{
    const Bakery b = bakery();
    Formulas::Formula other = Formulas::newFormula(QDate(2026, 3, 2));
    other.formulaName = u"咸馒头"_s;
    const int otherId = Formulas::saveFormula(db(), other);
    // The second formula has a line of its own, so a deletion that forgot to limit itself to one
    // formula would be noticed.
    Formulas::Line salt = Formulas::newLine(otherId);
    salt.goodsId = b.salt;
    salt.amount = 0.02;
    Formulas::saveLine(db(), salt);

    // A failure deleting the formula keeps its lines too.
    if (Dialect::isPostgres(db())) {
        runBound(db(), u"Create Function pelda_keep_formula() Returns trigger Language plpgsql As "
                       "$$ Begin Raise Exception 'injected failure'; End $$"_s);
        runBound(db(), u"Create Trigger pelda_keep_formula Before Delete On ProduceFormula For Each Row "
                       "Execute Function pelda_keep_formula()"_s);
    } else {
        runBound(db(), u"Create Trigger pelda_keep_formula Before Delete On ProduceFormula "
                       "Begin Select Raise(Abort, 'injected failure'); End"_s);
    }
    QVERIFY_THROWS_EXCEPTION(DbError, Formulas::deleteFormula(db(), b.formula));
    // Three lines again, even if they were removed before the failure, so the deletion has to be a
    // single transaction.
    QCOMPARE(count(u"Select Count(*) From ProduceFormulaDetail Where FormulaID=:f"_s, {{u":f"_s, b.formula}}), 3);
    // Must go before the deletion through the window, which would otherwise fail as well.
    // PostgreSQL wants the table named when a trigger is dropped; SQLite does not accept it.
    runBound(db(), u"Drop Trigger pelda_keep_formula"_s + (Dialect::isPostgres(db()) ? u" On ProduceFormula"_s : QString()));

    // Deleted through the window, after the question.
    registerWindows(formulaWindows());
    MessageLog log;
    FormulaWindow window;
    window.selectKey(b.formula);
    window.deleteFormula();
    QCOMPARE(log.texts(), QStringList{u"您确信要删除此记录吗"_s});
    QCOMPARE(count(u"Select Count(*) From ProduceFormula"_s), 1);
    QCOMPARE(count(u"Select Count(*) From ProduceFormulaDetail Where FormulaID=:f"_s, {{u":f"_s, b.formula}}), 0);
    QCOMPARE(count(u"Select Count(*) From ProduceFormulaDetail Where FormulaID=:f"_s, {{u":f"_s, otherId}}), 1);
    // After the deletion the window moves on to the remaining formula and shows its one line,
    // without a reload from the test.
    QCOMPARE(window.currentKey(), otherId);
    QCOMPARE(window.detailModel()->rowCount(), 1);
}

// Imports a prepared workbook through the window and checks which goods are reused, which are
// created and which lines result. Goods are matched by code and not by name alone.
void TestFormulas::importFromLibreOfficeWorkbook()
{
    const int flour = goods(u"面粉"_s, u"M001"_s);
    goods(u"白糖"_s, u"M0XX"_s); // same name, another code: not the sheet's 白糖
    Formulas::Formula f = Formulas::newFormula(QDate(2026, 3, 1));
    f.formulaName = u"面包"_s;
    const int formula = Formulas::saveFormula(db(), f);
    const int goodsBefore = count(u"Select Count(*) From GoodsInfo"_s);

    Fm_ImportFormula window(formula);
    // FORMULA_FIXTURES is a string literal supplied by the build and joined to the file name at
    // compile time, so the build has to define it.
    QVERIFY(window.openWorkbook(QStringLiteral(FORMULA_FIXTURES "/formula-import.xlsx")));
    QCOMPARE(window.mapGrid()->rowCount(), 7);
    QCOMPARE(window.mapGrid()->targetFor(5), 7); // 单价 is mapped, and not used
    MessageLog log;
    // The test maps no columns by hand; the import uses the mapping made when the workbook was
    // opened.
    QVERIFY(window.import());
    QCOMPARE(log.texts(), QStringList{});
    QCOMPARE(window.importedCount(), 4);

    // Two goods were added (酵母 once for its two rows), filed under the import category.
    QCOMPARE(count(u"Select Count(*) From GoodsInfo"_s), goodsBefore + 2);
    // count() serves to fetch the category's key here, and 0 would mean that the import created no
    // such category.
    const int category = count(u"Select GoodsTypeID From GoodsType Where GoodsTypeName='导入产品分类'"_s);
    QVERIFY(category > 0);
    QCOMPARE(count(u"Select Count(*) From GoodsInfo Where GoodsTypeID=:t"_s, {{u":t"_s, category}}), 2);
    QCOMPARE(QueryScalarText(db(), u"Select U.GoodsUnitName From GoodsInfo G Join GoodsUnit U On G.GoodsUnitID=U.GoodsUnitID "
                                   "Where G.GoodCode='M003'"_s),
             u"包"_s);

    // Ordered by key, which is the order of insertion, so the comparison also shows that the
    // sheet's row order is kept.
    QSqlQuery q = runBound(db(), u"Select A.GoodsID, B.GoodsName, B.GoodCode, A.Amount, A.Remark From ProduceFormulaDetail A "
                                  "Join GoodsInfo B On A.GoodsID=B.GoodsID Where A.FormulaID=:f Order By A.DetailID"_s,
                           {{u":f"_s, formula}});
    QStringList lines;
    while (q.next())
        lines << u"%1 %2 %3 %4"_s.arg(q.value(1).toString(), q.value(2).toString(), QString::number(q.value(3).toDouble()),
                                      q.value(4).toString());
    // Yeast appears twice because equal materials are not merged into one line. The sugar text
    // ends in a space, left by its empty remark.
    QCOMPARE(lines, (QStringList{u"面粉 M001 2.5 主料"_s, u"白糖 M002 0.75 "_s, u"酵母 M003 0.05 按季节调整"_s,
                                 u"酵母 M003 0.01 补充"_s}));
    QCOMPARE(count(u"Select Min(DetailID) From ProduceFormulaDetail Where GoodsID=:g"_s, {{u":g"_s, flour}}) > 0, true);
}

// Works below the window, on the import routine itself. One bad amount must reject the whole
// sheet, including any good rows read before it.
void TestFormulas::importRefusesADamagedRowWhole()
{
    Formulas::Formula f = Formulas::newFormula(QDate(2026, 3, 1));
    f.formulaName = u"面包"_s;
    const int formula = Formulas::saveFormula(db(), f);
    const SheetReadResult read = readFirstWorksheet(QStringLiteral(FORMULA_FIXTURES "/formula-import-damaged.xlsx"));
    QVERIFY(read.ok());
    const auto &fields = FormulaImport::formulaImportFields();
    // The sheet's titles are matched to the known fields first, and the rows are then read through
    // that mapping, just as fields and not as column positions.
    const QList<SheetImport::MappedRow> rows =
        SheetImport::mappedRows(read.sheet, SheetImport::matchTitles(SheetImport::titlesOf(read.sheet), fields), fields);
    // The ledger and the number of goods are captured as text, so goods created on the way to the
    // bad row would be noticed too.
    const QString before = Fx::dumpLedger() + QString::number(count(u"Select Count(*) From GoodsInfo"_s));
    try {
        FormulaImport::ImportFormulaLines(db(), formula, rows, {});
        // Reached only if nothing was thrown, and ends the test as failed.
        QFAIL("the damaged row was imported");
    } catch (const SheetImport::RowError &error) {
        QCOMPARE(error.rowNumber(), 3);
        QCOMPARE(error.message(), u"第3行的数量“两公斤”不是数字，导入出错，没有导入任何记录。"_s);
    }
    QCOMPARE(count(u"Select Count(*) From ProduceFormulaDetail"_s), 0);
    QCOMPARE(Fx::dumpLedger() + QString::number(count(u"Select Count(*) From GoodsInfo"_s)), before);
}

// The two cases differ in where the lines end up: in memory for a shipment not saved yet, in the
// database for one that is.
void TestFormulas::pickerAddsLinesToShipment_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("new shipment") << false;
    QTest::newRow("saved shipment") << true;
}

// Chooses three sets of the bakery formula and checks what reaches the shipment. The expected
// amounts are the formula's times 3, and the prices are the goods' sale prices.
void TestFormulas::pickerAddsLinesToShipment()
{
    QFETCH(bool, saved);
    const Bakery b = bakery();
    // Joined to the goods so that the name column is filled. The model keeps to this statement for
    // the later reload.
    const QString statement = u"Select A.DetailID, A.GoodsID, A.Amount, A.UnitPrice, A.StorageID, A.Remark, B.GoodsName "
                              "From ShipmentDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID) "
                              "Where A.ShipmentBillID=:bill Order By A.DetailID"_s;
    BillLineModel lines(BillKinds::Shipment, {u"GoodsName"_s, u"Amount"_s, u"UnitPrice"_s, u"StorageID"_s, u"Remark"_s});
    int bill = 0;
    if (saved) {
        bill = Fx::shipment({});
        lines.load(db(), bill, statement);
    } else {
        lines.startNew();
    }

    MessageLog log;
    FormulaPicker picker;
    // The picker writes straight into this model, so the target must be set before choose() and
    // must outlive the picker's use of it.
    picker.setTarget(&lines);
    picker.setsBox()->setValue(3);
    QVERIFY(picker.selectFormula(b.formula));
    QVERIFY(picker.choose());
    QCOMPARE(log.texts(), QStringList{});

    struct Expected
    {
        int goodsId;
        QString name;
        double amount, price;
        int storage;
        QString remark;
    };
    // The lowest storage holding the material; none for a material never received.
    const QList<Expected> expected{{b.flour, u"面粉"_s, 7.5, 3.5, b.lowStorage, u"主料"_s},
                                   {b.sugar, u"白糖"_s, 0.3, 8, b.lowStorage, {}},
                                   {b.yeast, u"酵母"_s, 0.15, 20, 0, u"发酵"_s}};
    // Reading the lines back compares what was stored, not what the model still had in memory.
    if (saved)
        lines.reload(db());
    QCOMPARE(lines.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines.value(i, u"GoodsID"_s).toInt(), expected.at(i).goodsId);
        QCOMPARE(lines.value(i, u"GoodsName"_s).toString(), expected.at(i).name);
        QCLOSE(lines.value(i, u"Amount"_s).toDouble(), expected.at(i).amount);
        QCLOSE(lines.value(i, u"UnitPrice"_s).toDouble(), expected.at(i).price);
        QCOMPARE(lines.value(i, u"StorageID"_s).toInt(), expected.at(i).storage);
        QCOMPARE(lines.value(i, u"Remark"_s).toString(), expected.at(i).remark);
    }
    // For a new shipment the lines exist in the model alone, so the table has to stay empty.
    QCOMPARE(count(u"Select Count(*) From ShipmentDetail"_s), saved ? 3 : 0);
    // 7.5 + 0.3 + 0.15 = 7.95.
    if (saved)
        QCLOSE(queryScalar(db(), u"Select Sum(Amount) From ShipmentDetail Where ShipmentBillID=:b"_s, {{u":b"_s, bill}})
                   .toDouble(),
               7.95);
}

// A shipment that has been posted must not take further lines, neither in the database nor in the
// model.
void TestFormulas::pickerRefusedByPostedShipment()
{
    const Bakery b = bakery();
    const int bill = Fx::shipment({});
    BillLineModel lines(BillKinds::Shipment, {u"GoodsName"_s, u"Amount"_s});
    lines.load(db(), bill, u"Select DetailID, GoodsID, Amount From ShipmentDetail Where ShipmentBillID=:bill"_s);
    // Posted behind the model's back, after loading. The loaded lines say nothing of it, so the
    // refusal has to come from a fresh look at the bill.
    runBound(db(), u"Update ShipmentBill Set IsSent=1 Where ShipmentBillID=:b"_s, {{u":b"_s, bill}});

    MessageLog log;
    FormulaPicker picker;
    picker.setTarget(&lines);
    QVERIFY(picker.selectFormula(b.formula));
    QVERIFY(!picker.choose());
    QCOMPARE(log.shown.size(), 1);
    // The refusal is shown as information, not as an error.
    QCOMPARE(log.shown.first().first, ShellMessages::Kind::Information);
    QCOMPARE(lines.rowCount(), 0);
    QCOMPARE(count(u"Select Count(*) From ShipmentDetail"_s), 0);
}

// Opens both formula windows through their commands, as the shell does. The data is created first
// because the windows show it as soon as they are built.
void TestFormulas::formulaWindowOpensByCommand()
{
    bakery();
    registerWindows(formulaWindows());
    const WindowFactory *factory = findWindowFactory(u"formulas"_s);
    // Checked before use, since an unknown command yields a null pointer.
    QVERIFY(factory);
    QCOMPARE(factory->kind, WindowKind::Mdi);
    // No parent is given, so the unique_ptr owns the window.
    std::unique_ptr<QWidget> made(factory->create(nullptr));
    auto *window = qobject_cast<FormulaWindow *>(made.get());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"生产配方管理"_s);
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->currentValue(u"GoodsName"_s).toString(), u"馒头"_s);
    QCOMPARE(window->currentValue(u"GoodsCode"_s).toString(), u"P001"_s);
    QCOMPARE(window->detailModel()->rowCount(), 3);
    QCOMPARE(window->detailGrid()->gridModel()->value(0, u"GoodsName"_s).toString(), u"面粉"_s);

    const WindowFactory *viewer = findWindowFactory(u"formulaView"_s);
    QVERIFY(viewer);
    // The viewer is a modal dialog, whereas the management window opens inside the main window.
    QCOMPARE(viewer->kind, WindowKind::Modal);
    std::unique_ptr<QWidget> view(viewer->create(nullptr));
    QVERIFY(qobject_cast<Fm_FormulaListView *>(view.get()));
    QCOMPARE(view->windowTitle(), u"查看配方"_s);
}

// Lets a save fail for three reasons in turn: no material, no amount, and a formula that no longer
// exists. The order matters, since each step satisfies just the check before it.
void TestFormulas::failingLineSaveKeepsDialogOpen()
{
    const Bakery b = bakery();
    Fm_ProduceFormulaDetailEdit editor(b.formula, 0);
    MessageLog log;
    QVERIFY(!editor.save());
    QCOMPARE(log.texts(), QStringList{u"请选择商品!"_s});
    editor.setMaterial(b.salt);
    QVERIFY(!editor.save());
    QCOMPARE(log.texts().last(), u"请输入数量!"_s);
    qobject_cast<QLineEdit *>(editor.fieldWidget(u"Amount"_s))->setText(u"0.02"_s);

    // Another client deleted the formula meanwhile: the save is refused and what was typed stays.
    Formulas::deleteFormula(db(), b.formula);
    QVERIFY(!editor.save());
    QCOMPARE(log.texts().last(), u"该配方已不存在!"_s);
    // Rejected is also a QDialog's initial result, so this shows that the failed save did not
    // accept the dialog.
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(qobject_cast<QLineEdit *>(editor.fieldWidget(u"Amount"_s))->text(), u"0.02"_s);
    QCOMPARE(count(u"Select Count(*) From ProduceFormulaDetail"_s), 0);
}

// Follows the budget dialog from bad input through calculation to an exported workbook, then does
// the calculation part again in the viewer.
void TestFormulas::budgetAndViewerCompute()
{
    const Bakery b = bakery();
    MessageLog log;
    Fm_GoodsRequireBudget budget(b.formula, b.product, u"馒头"_s, u"P001"_s);
    QCOMPARE(budget.rows()->rowCount(), 0); // nothing before the first click
    // A number written as a word cannot be read as a quantity: compute() returns false and shows
    // one error.
    budget.quantityBox()->setText(u"四"_s);
    QVERIFY(!budget.compute());
    QCOMPARE(log.shown.size(), 1);
    QCOMPARE(log.shown.first().first, ShellMessages::Kind::Error);
    budget.quantityBox()->setText(u"4"_s);
    QVERIFY(budget.compute());
    QCOMPARE(budget.rows()->rowCount(), 3);
    GridModel *g = budget.grid()->gridModel();
    QCOMPARE(g->value(0, u"IsProduce"_s).toString(), u"否"_s);
    QCOMPARE(g->value(1, u"IsProduce"_s).toString(), u"是"_s);
    QCOMPARE(g->headerData(0, Qt::Horizontal).toString(), u"序号"_s);

    QList<QPair<QString, QString>> fields = Fm_GoodsRequireBudget::exportFields();
    QCOMPARE(fields.size(), 11);
    for (const auto &[field, caption] : fields) {
        // RecId is left out because its caption belongs to the row-number column at position 0,
        // while the other fields must sit to the right of it.
        if (field == u"RecId"_s)
            continue;
        const int column = g->gridColumnOfField(field);
        QVERIFY2(column > 0, qPrintable(field));
        QCOMPARE(g->headerData(column, Qt::Horizontal).toString(), caption);
    }

    // The workbook holds the 11 fields in their order, each caption over its own values.
    QTemporaryDir folder;
    const QString file = folder.filePath(u"budget.xlsx"_s);
    // exportRows() blocks while its dialogs are open, so message boxes have to be answered from a
    // timer. It looks every 20 milliseconds and accepts whichever box is visible.
    QTimer boxes;
    connect(&boxes, &QTimer::timeout, &boxes, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                box->accept();
    });
    boxes.start(20);
    // Queued before exportRows() is called, so it fires once the wizard's own event loop is
    // running and the wizard is the active modal widget. It sets the file name and goes two steps
    // forward.
    QTimer::singleShot(0, &budget, [&] {
        auto *wizard = qobject_cast<ExportToExcelDialog *>(QApplication::activeModalWidget());
        QVERIFY(wizard);
        wizard->setFileName(file);
        QMetaObject::invokeMethod(wizard, "next");
        QMetaObject::invokeMethod(wizard, "next");
    });
    // Returns after the wizard has closed. The timer is stopped then, so it cannot accept a box
    // that appears later.
    budget.exportRows();
    boxes.stop();
    const SheetReadResult read = readFirstWorksheet(file);
    QVERIFY2(read.ok(), qPrintable(read.message));
    const QList<QStringList> sheet = read.sheet.rows();
    // One row of captions and three materials.
    QCOMPARE(sheet.size(), 4);
    QStringList captions;
    for (const auto &[field, caption] : fields)
        captions << caption;
    QCOMPARE(sheet.at(0), captions);
    // In field order: row number, product, planned 4, material, percentage 90, need 10, spec,
    // model, stock 10, rest 0 and the verdict 否.
    QCOMPARE(sheet.at(1), (QStringList{u"1"_s, u"馒头"_s, u"4"_s, u"面粉"_s, u"90"_s, u"10"_s, u"规M001"_s, u"型M001"_s,
                                       u"10"_s, u"0"_s, u"否"_s}));
    QCOMPARE(sheet.at(2), (QStringList{u"2"_s, u"馒头"_s, u"4"_s, u"白糖"_s, u"6"_s, u"0.4"_s, u"规M002"_s, u"型M002"_s,
                                       u"0.5"_s, u"0.1"_s, u"是"_s}));

    // The viewer computes on opening and again when the quantity changes.
    Fm_FormulaListView viewer;
    QCOMPARE(viewer.rows()->rowCount(), 3);
    // The viewer opens with a quantity of 1, so flour needs 2.5.
    QCLOSE(viewer.rows()->rows().at(0).sourceAmount, 2.5);
    QCOMPARE(viewer.rows()->rows().at(2).remark, u"发酵"_s);
    viewer.quantityBox()->setText(u"4"_s);
    QVERIFY(viewer.compute());
    // For one unit flour would leave 10 - 2.5 = 7.5 and read 是. At 4 units nothing is left, so 否
    // proves that the rows were computed again.
    QCOMPARE(viewer.rows()->rows().at(0).isProduce, u"否"_s);
    const PrintRequest request = viewer.printRequest();
    QCOMPARE(request.typeId, 53);
    QCOMPARE(request.twoTypeId, 1);
    // The request points at the viewer's own row model and not at a copy, so the viewer must live
    // as long as the request is in use.
    QCOMPARE(request.model, viewer.rows());
}

QTEST_MAIN(TestFormulas)
#include "tst_formulas.moc"
