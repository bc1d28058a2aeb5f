/*
 * Times the goods picker windows and two single-goods lookups on 100,000 goods with ten batches
 * each. main hands BenchMain a factory for a QApplication and runOverPickers, which opens a fresh
 * database, fills it, builds one receiving and one sale browser, and registers the benchmarks
 * itself because they need those live widgets. The picker benchmarks share the two browsers and
 * choose one by their first argument; the other two query the database directly. The browsers live
 * until the run is over and are destroyed before the database is closed.
 */
#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodspicking.h"
#include "client/data/goods/goodsprices.h"
#include "client/data/text/pinyin.h"
#include "client/shell/pickers/goodsbrowser.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int GoodsCount = 100000;
constexpr int BatchesPerGoods = 10; // 1,000,000 batches
constexpr int Categories = 50;
constexpr int Storages = 5;
const QStringList Adjectives = {u"红色"_s, u"蓝色"_s, u"加厚"_s, u"不锈钢"_s, u"塑料"_s, u"大号"_s, u"迷你"_s, u"防水"_s};
const QStringList Nouns = {u"铅笔"_s, u"水杯"_s, u"螺丝"_s, u"插座"_s, u"文件夹"_s, u"胶带"_s, u"毛巾"_s, u"电池"_s,
                           u"剪刀"_s, u"台灯"_s};
// Empty until fill() runs; the goods rows and BM_PickerCategory both take their category ids from
// here.
QList<int> g_categories;

void fill()
{
    const QSqlDatabase db = Database::connection();
    for (int i = 0; i < Categories; ++i)
        g_categories << GoodsCatalogue::addCategory(db, 0, u"类别%1"_s.arg(i + 1));
    Transaction tx(db);
    for (int i = 0; i < Storages; ++i)
        runBound(db, u"Insert Into StorageInfo (StorageName) Values (:n)"_s, {{u":n"_s, u"仓库%1"_s.arg(i + 1)}});
    QSqlQuery insert(db);
    insert.prepare(u"Insert Into GoodsInfo (GoodsName, GoodCode, BarCode, Spec, Model, PY, GoodsTypeID, GoodsUnitID, "
                   u"StockPrice, SalePrice, IsValid) Values (?, ?, ?, ?, ?, ?, ?, 1, 2.5, 4, 1)"_s);
    for (int i = 0; i < GoodsCount; ++i) {
        // Goods i takes adjective i % 8 and noun i / 8 % 10, which gives 80 pairs, so each pair
        // names 100,000 / 80 = 1,250 goods. The number at the end keeps the names distinct: goods
        // 13 is 大号水杯13.
        const QString name = Adjectives.at(i % Adjectives.size()) + Nouns.at(i / Adjectives.size() % Nouns.size())
                             + QString::number(i);
        insert.addBindValue(name);
        insert.addBindValue(u"G%1"_s.arg(i, 6, 10, QChar(u'0')));
        insert.addBindValue(u"69%1"_s.arg(i, 11, 10, QChar(u'0')));
        insert.addBindValue(u"%1mm"_s.arg(i % 200));
        insert.addBindValue(u"M-%1"_s.arg(i % 997));
        insert.addBindValue(PinyinInitials(name).left(20));
        insert.addBindValue(g_categories.at(i % Categories));
        if (!insert.exec())
            throw std::runtime_error("insert failed");
    }
    // Ten batches per goods over the storages; about one in eleven is used up.
    QStringList numbers;
    // Builds a derived table of n = 0 to 9; joined to GoodsInfo without a condition, it yields ten
    // rows per goods.
    for (int n = 0; n < BatchesPerGoods; ++n)
        numbers << u"Select %1 As n"_s.arg(n);
    // Ten consecutive n give each goods two batches in each of the five storages, whose ids are
    // expected to be 1 to 5. GoodsID 3 starts with storage 4, 10 left (21 % 11) at price 1, then
    // storage 5, 0 left (22 % 11) at price 2. The space after a bare % keeps arg() from reading
    // the modulus as a place marker.
    runBound(db, u"Insert Into GoodsStockDetail (GoodsID, StorageID, Amount, RetainAmount, Price, AddDate) "
                 u"Select A.GoodsID, 1 + (A.GoodsID + N.n) % %1, 10, (A.GoodsID * 7 + N.n) % 11, 1 + N.n, A.AddDate "
                 u"From GoodsInfo A, (%2) N"_s.arg(Storages).arg(numbers.join(u" Union All "_s)));
    tx.commit();
    // Refreshes the planner's statistics after the bulk load, so the timed statements are planned
    // for the table sizes they really meet.
    if (Dialect::isPostgres(db))
        runBound(db, u"Analyze"_s);
}

// These follow from fill(): the first is the initials of adjective 0 with noun 0, held by goods
// whose i is a multiple of 80, and the second is the code of goods 12345.
const QStringList Keys = {u"hsqb"_s, u"G012345"_s, u"无此商品"_s};

// Typing a keyword and pressing Enter in a picker: the statement runs and the grid shows
// its first rows. Args: the list kind (0 stock-in, 1 sale), then the key: 0 pinyin initials
// about 1,250 goods match, 1 a code one goods matches, 2 nothing matches.
void BM_PickerSearch(benchmark::State &state, GoodsBrowser *browsers)
{
    GoodsBrowser *browser = &browsers[state.range(0)];
    const QString key = Keys.at(state.range(1));
    int shown = 0;
    for (auto _ : state) {
        browser->search(key);
        shown = browser->rowCount();
    }
    state.SetLabel((state.range(0) ? u"sale "_s : u"stock-in "_s).toStdString() + key.toStdString());
    state.counters["rowsShown"] = shown;
}

// Choosing a category of 2,000 goods (20,000 batches).
void BM_PickerCategory(benchmark::State &state, GoodsBrowser *browsers)
{
    GoodsBrowser *browser = &browsers[state.range(0)];
    int shown = 0;
    for (auto _ : state) {
        // Goods 7, 57, 107 and so on carry this category.
        browser->showCategory(g_categories.at(7));
        shown = browser->rowCount();
    }
    state.SetLabel(state.range(0) ? "sale" : "stock-in");
    state.counters["rowsShown"] = shown;
}

// A scan in the shipment editor: the goods by bar code with its stock per storage.
void BM_ShippingBarCode(benchmark::State &state)
{
    const QSqlDatabase db = Database::connection();
    int rows = 0;
    // The bar code is the one fill() gave goods 54321: 69, then the number padded to 11 digits.
    for (auto _ : state)
        rows = int(GoodsPicking::shippingBarCodeRows(db, u"6900000054321"_s).size());
    state.counters["rows"] = rows;
}

// The average received cost (kind 7) of one goods.
void BM_PriceKind7(benchmark::State &state)
{
    const QSqlDatabase db = Database::connection();
    double price = 0;
    for (auto _ : state)
        price = GoodsPrices::GoodsPriceByKind(db, GoodsPrices::AverageStockPrice, 54321, 0);
    state.counters["price"] = price;
}

void runOverPickers()
{
    ShellTest::isolateSettings();
    QString error;
    if (!ShellTest::freshDatabase(&error))
        throw std::runtime_error(error.toStdString());
    fill();
    {
        // The order matters: the picker benchmarks use their first argument as an index into this
        // array, 0 for stock-in and 1 for sale, and label their results by it.
        GoodsBrowser browsers[2] = {
            GoodsBrowser(GoodsPicking::ListKind::Receiving, u"商品列表(双击选择添加商品)"_s, u"Fm_SelectGoods"_s),
            GoodsBrowser(GoodsPicking::ListKind::Sale, u"商品列表(双击选择添加商品)"_s, u"Fm_SaleSelGoods"_s)};
        for (GoodsBrowser &b : browsers) {
            b.resize(1000, 600);
            b.show();
        }
        benchmark::RegisterBenchmark("BM_PickerSearch", BM_PickerSearch, browsers)
            ->ArgsProduct({{0, 1}, {0, 1, 2}})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PickerCategory", BM_PickerCategory, browsers)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ShippingBarCode", BM_ShippingBarCode)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PriceKind7", BM_PriceKind7)->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    }
    Database::close();
}

} // namespace

int main(int argc, char **argv)
{
    const auto application = [](int &count, char **args) -> std::unique_ptr<QCoreApplication> {
        // Has to be set before QApplication is constructed, since Qt picks its platform plugin
        // then; offscreen lets the windows be shown without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(count, args);
    };
    return BenchMain::run(argc, argv, {.application = application, .run = runOverPickers});
}
