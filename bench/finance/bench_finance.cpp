/*
 * Times writing a back-dated entry into a 100,000-row journal, and posting a part-paid stock-in
 * bill, next to a floor that does comparable row work in plain SQL. freshJournal builds the
 * accounts and the journal in a new database for each benchmark, so no benchmark sees another's
 * rows. The timed loops then work through the one connection that db() returns, either through
 * Finance and LedgerActions or with their own queries. Clean-up and bill creation happen while the
 * timer is paused.
 */
#include "bench/support/benchmain.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/accounts.h"
#include "client/data/finance/journal.h"
#include "client/data/ledger/ledgeractions.h"
#include "client/data/schema/schema.h"
#include "tests/support/testdb.h"

#include <benchmark/benchmark.h>

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

QSqlDatabase db() { return Database::connection(); }
const QDate Today(2026, 6, 1);
const Finance::Context Context{1, Today};
constexpr int Entries = 100000;
constexpr int Accounts = 10;

void exec(const QString &sql) { runBound(db(), sql); }

// A journal of 100,000 entries over 10 accounts, 100 a day from 2023-01-01, balances computed.
void freshJournal()
{
    QString error;
    if (!TestDb::openFresh(&error))
        throw std::runtime_error(error.toStdString());
    createFullDatabase(db());
    // The generated rows name accounts 1 to 10 directly, as 1 + (n % 10), so the accounts have to
    // be there before the balances are computed. They start the day before the first entry.
    for (int i = 1; i <= Accounts; ++i) {
        Finance::AccountRecord account;
        account.accountName = u"帐户"_s + QString::number(i);
        account.startDate = QDate(2022, 12, 31);
        account.money = Money::fromUnits(10000000);
        Finance::createAccount(db(), Context, account);
    }
    exec(u"Create Table Nums (n integer primary key)"_s);
    const QString n = QString::number(Entries);
    if (Dialect::isPostgres(db())) {
        exec(u"Insert Into Nums Select generate_series(1, "_s + n + u")"_s);
        // n / 100 is integer division: n = 1 to 99 fall on 2023-01-01, n = 100 on the next day and
        // n = 100,000 on 2025-09-27. For n = 12 the row is type 1, money 1 + 12 / 10.0 = 2.2,
        // account 3. Dividing by 10.0 keeps the decimals.
        exec(u"Insert Into Balance (BalanceDate, Type, BalanceTypeID, Money, AccountID, Title) Select "
             "Date '2023-01-01' + (n / 100), 1 + (n % 2), 0, 1 + (n % 997) / 10.0, 1 + (n % 10), '日常' From Nums"_s);
    } else {
        // The recursion stops once n reaches Entries, which gives the same rows as
        // generate_series.
        exec(u"Insert Into Nums With Recursive c(n) As (Select 1 Union All Select n+1 From c Where n < "_s + n
             + u") Select n From c"_s);
        exec(u"Insert Into Balance (BalanceDate, Type, BalanceTypeID, Money, AccountID, Title) Select "
             "date('2023-01-01', '+' || (n / 100) || ' days'), 1 + (n % 2), 0, 1 + (n % 997) / 10.0, 1 + (n % 10), '日常' "
             "From Nums"_s);
    }
    // The rows went in by plain SQL without a TotalBalance, so the totals have to be computed
    // before anything is timed.
    Finance::recalcAllBalances(db());
}

Finance::JournalEntry backDated()
{
    Finance::JournalEntry entry;
    // The same day as the first 99 generated entries.
    entry.date = QDate(2023, 1, 1);
    entry.type = 1;
    entry.money = Money::fromUnits(123456);
    entry.accountId = 3;
    entry.title = u"补记"_s;
    return entry;
}

// An entry dated at the start of the journal: every later total and the account's balances move.
void BM_BackDatedEntry(benchmark::State &state)
{
    freshJournal();
    for (auto _ : state) {
        const int id = Finance::addEntry(db(), Context, backDated());
        state.PauseTiming();
        // Takes the entry out again while the timer is paused, so each round starts from the same
        // 100,000 entries.
        Finance::deleteEntry(db(), {}, id);
        state.ResumeTiming();
    }
    state.counters["entries"] = Entries;
}

// The floor: one ordered read of the journal and the same number of row updates, prepared
// once, in one committed transaction.
void BM_FloorBackDatedEntry(benchmark::State &state)
{
    freshJournal();
    for (auto _ : state) {
        Transaction tx(db());
        QList<QPair<int, double>> rows;
        QSqlQuery read(db());
        // Has to be set before exec() to take effect; the rows are then read once without being
        // cached.
        read.setForwardOnly(true);
        read.exec(u"Select BalanceID, Money From Balance Where BalanceDate >= '2023-01-01' Order By BalanceDate, BalanceID"_s);
        // One running sum over all accounts and types: the floor measures reads and writes, not
        // correct balances.
        double total = 0;
        while (read.next()) {
            total += read.value(1).toDouble();
            // The rows are collected first, so the read is finished before the same table is
            // updated.
            rows.append({read.value(0).toInt(), total});
        }
        QSqlQuery update(db());
        update.prepare(u"Update Balance Set TotalBalance = ? Where BalanceID = ?"_s);
        for (const auto &[id, value] : std::as_const(rows)) {
            update.bindValue(0, value);
            update.bindValue(1, id);
            if (!update.exec())
                throw DbError(update.lastError(), u"floor update"_s);
        }
        // The commit belongs to the timed work.
        tx.commit();
    }
    state.counters["entries"] = Entries;
}

// A 10-line purchase posted with part of it paid, on the same journal.
void BM_PostingWithPayment(benchmark::State &state)
{
    freshJournal();
    int number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Bill numbers are unique: each round takes the next one.
        exec(u"Insert Into StockBill (StockBillCode, StockTypeID, StorageID, IsSent, IsCancelImport, StockDate, ShouldPay, "
             "RealPay, AccountID, ProviderID) Values ('RK-B"_s + QString::number(++number)
             + u"', 1, 1, 0, 0, '2026-06-01', 500, 200, 2, 1)"_s);
        // The highest key is the bill just inserted, as nothing else writes to this database.
        const int bill = queryScalar(db(), u"Select Max(StockBillID) From StockBill"_s).toInt();
        // Ten lines of 5 at 10 make 500, the bill's ShouldPay; RealPay covers 200 of it from
        // account 2.
        exec(u"Insert Into StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) Select "_s + QString::number(bill)
             + u", n, 1, 5, 10 From Nums Where n <= 10"_s);
        state.ResumeTiming();
        LedgerActions::postStockBill(db(), LedgerContext{1, Today}, bill);
    }
}

} // namespace

// A fixed iteration count keeps the library from calling the function again with growing counts,
// which would rebuild the journal each time.
BENCHMARK(BM_BackDatedEntry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorBackDatedEntry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostingWithPayment)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    return BenchMain::run(argc, argv);
}
