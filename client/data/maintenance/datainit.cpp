#include "client/data/maintenance/datainit.h"

#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/financenotifier.h"
#include "client/data/finance/financesql.h"
#include "client/data/finance/journal.h"
#include "client/data/ledger/ledgerlock.h"
#include "client/data/ledger/ledgernotifier.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace DataInit {

namespace {

const auto OpeningTitle = u"初始余额"_s;

// Only the opening entries stay; an entry without a title is no opening entry either.
const auto DeleteJournal = u"Delete From Balance Where Title Is Null Or Title <> :opening"_s;

// The journal is recomputed from its first remaining day: normally the earliest opening
// date, earlier when an opening entry is dated before its account's opening.
const auto EarliestDay = uR"(
    Select Min(Day) From (Select Min(StartDate) As Day From Account
                          Union All Select Min(BalanceDate) From Balance) As Days)"_s;

// PostgreSQL: the ledger lock taken whole waits for running postings and keeps new ones
// out; the journal lock does the same for money; the table locks stop every other writer
// of the emptied tables (saving a bill takes no ledger lock), while readers go on. Each
// wait ends with the connection's lock wait, which the caller turns into a refusal.
void keepOtherWritersOut(const QSqlDatabase &db)
{
    if (!Dialect::isPostgres(db))
        return; // the exclusive transaction holds the database's write lock already
    LedgerLock::everything(db);
    FinanceLock::journal(db);
    // Lock Table cannot be prepared; the statement is fixed text.
    const QString sql = u"Lock Table "_s + emptiedTables().join(u", "_s) + u", Balance In Exclusive Mode"_s;
    QSqlQuery lock(db);
    if (!lock.exec(sql))
        throw DbError(lock.lastError(), sql);
}

} // namespace

const QStringList &emptiedTables()
{
    static const QStringList tables = {
        u"StockInit"_s,        u"StockDetail"_s,       u"StockBill"_s,        u"ShipmentDetail"_s,
        u"ShipmentBill"_s,     u"GoodsMoveDetail"_s,   u"GoodsMove"_s,        u"StockCheckDetail"_s,
        u"StockCheck"_s,       u"GoodsStockDetail"_s,  u"GoodsStock"_s,       u"AccountPayable"_s,
        u"PayReg"_s,           u"AccountReceivable"_s, u"ReceiveReg"_s,
    };
    return tables;
}

void run(const QSqlDatabase &db, int userId, const std::function<void(int, int)> &progress)
{
    if (userId != 1)
        throw Refusal(QString::fromUtf16(OnlyFirstUserText));
    const int total = int(emptiedTables().size()) + 2;
    int done = 0;
    auto step = [&] {
        ++done;
        if (progress)
            progress(done, total);
    };
    try {
        Transaction tx(db, Transaction::Lock::Exclusive);
        keepOtherWritersOut(db);
        // Plain deletes: the key counters stay where they are (no truncation, no reset).
        for (const QString &table : emptiedTables()) {
            runBound(db, u"Delete From "_s + table);
            step();
        }
        runBound(db, DeleteJournal, {{u":opening"_s, OpeningTitle}});
        step();

        QList<int> accounts;
        QSqlQuery query = runForward(db, u"Select AccountID From Account Order By AccountID"_s);
        while (query.next())
            accounts.append(query.value(0).toInt());
        query.finish();
        // An account without an opening date is walked over the whole journal (no date).
        const bool undated = queryScalar(db, u"Select Count(*) From Account Where StartDate Is Null"_s).toInt() > 0;
        const QDate earliest = undated ? QDate() : Finance::Sql::toDate(queryScalar(db, EarliestDay));
        Finance::recalcBalances(db, earliest, accounts);
        step();
        FinanceNotifier::commit(tx);
    } catch (const Refusal &) {
        throw;
    } catch (const DbError &failure) {
        if (failure.isLockTimeout())
            throw Refusal(QString::fromUtf16(OthersWritingText));
        throw;
    }
    LedgerNotifier::instance()->refreshStockWindows();
}

}
