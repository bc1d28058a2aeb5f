/*
 * Times the keyword search of the goods window over 100,000 goods, shown on Qt's offscreen
 * platform. main gives BenchMain two functions: one makes the QApplication, the other,
 * runOverWindow, fills the database, opens the window, registers the benchmarks with a pointer to
 * it and runs them. The benchmarks type into the window's keyword box, run its query and read the
 * row count from its model.
 */
#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/text/pinyin.h"
#include "client/goods/goodswindow.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int GoodsCount = 100000;
constexpr int Categories = 50;
const QStringList Adjectives = {u"红色"_s, u"蓝色"_s, u"加厚"_s, u"不锈钢"_s, u"塑料"_s, u"大号"_s, u"迷你"_s, u"防水"_s};
const QStringList Nouns = {u"铅笔"_s, u"水杯"_s, u"螺丝"_s, u"插座"_s, u"文件夹"_s, u"胶带"_s, u"毛巾"_s, u"电池"_s,
                           u"剪刀"_s, u"台灯"_s};

void fillCatalogue()
{
    const QSqlDatabase db = Database::connection();
    QList<int> categories;
    for (int i = 0; i < Categories; ++i)
        categories << GoodsCatalogue::addCategory(db, 0, u"类别%1"_s.arg(i + 1));
    // One transaction for all the inserts, so there is one commit and not 100,000.
    Transaction tx(db);
    QSqlQuery insert(db);
    insert.prepare(u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, Model, PY, GoodsTypeID, GoodsUnitID, IsValid) "
                   u"Values (?, ?, ?, ?, ?, ?, 1, 1)"_s);
    for (int i = 0; i < GoodsCount; ++i) {
        // The adjective changes with each i and the noun after every eight: i = 12345 gives
        // 蓝色插座12345. 红色铅笔, with the initials hsqb, comes at each multiple of 80, so 1,250 goods
        // carry it.
        const QString name = Adjectives.at(i % Adjectives.size()) + Nouns.at(i / Adjectives.size() % Nouns.size())
                             + QString::number(i);
        insert.addBindValue(name);
        // i = 12345 gives G012345, the code BM_QuickQuery looks for.
        insert.addBindValue(u"G%1"_s.arg(i, 6, 10, QChar(u'0')));
        insert.addBindValue(u"%1mm"_s.arg(i % 200));
        insert.addBindValue(u"M-%1"_s.arg(i % 997));
        insert.addBindValue(PinyinInitials(name).left(20));
        // Spreads the goods evenly, 2,000 to a category.
        insert.addBindValue(categories.at(i % Categories));
        if (!insert.exec())
            throw std::runtime_error("insert failed");
    }
    tx.commit();
}

// Typing a keyword and pressing Enter: the statement runs and the grid shows its first rows.
// Args: 0 pinyin initials that many goods match, 1 a code one goods matches, 2 nothing matches.
void BM_QuickQuery(benchmark::State &state, GoodsWindow *window)
{
    const QStringList keys = {u"hsqb"_s, u"G012345"_s, u"无此商品"_s};
    // The argument is an index into keys, so the DenseRange at registration must match the list.
    const QString key = keys.at(state.range(0));
    int shown = 0;
    for (auto _ : state) {
        window->keywordBox()->setText(key);
        window->quickQuery();
        // Counts the rows fetched so far, which can be fewer than the rows that match.
        shown = window->model()->rowCount();
    }
    state.SetLabel(key.toStdString());
    state.counters["rowsShown"] = shown;
}

// The same, then every matching row fetched (a user scrolling to the end).
void BM_QuickQueryAllRows(benchmark::State &state, GoodsWindow *window)
{
    int rows = 0;
    for (auto _ : state) {
        window->keywordBox()->setText(u"hsqb"_s);
        window->quickQuery();
        // A QSqlQueryModel loads its rows in blocks, so this repeats until the result is used up.
        while (window->model()->canFetchMore())
            window->model()->fetchMore();
        rows = window->model()->rowCount();
    }
    state.counters["rows"] = rows;
}

// The window and its catalogue are made after the start, so the benchmarks are registered here.
void runOverWindow()
{
    ShellTest::isolateSettings();
    QString error;
    if (!ShellTest::freshDatabase(&error))
        throw std::runtime_error(error.toStdString());
    fillCatalogue();
    {
        // The inner block destroys the window, and the model it uses, before the connection is
        // closed below.
        GoodsWindow window;
        window.resize(1200, 700);
        window.show();
        // The benchmarks keep the window's address, so they must run inside this block.
        benchmark::RegisterBenchmark("BM_QuickQuery", BM_QuickQuery, &window)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_QuickQueryAllRows", BM_QuickQueryAllRows, &window)->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    }
    Database::close();
}

} // namespace

int main(int argc, char **argv)
{
    // count is a reference because QApplication keeps using argc while it lives. The platform is
    // set first, as it is read when the application is constructed.
    const auto application = [](int &count, char **args) -> std::unique_ptr<QCoreApplication> {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(count, args);
    };
    return BenchMain::run(argc, argv, {.application = application, .run = runOverWindow});
}
