/*
 * Nests guards on one connection by counting them in state keyed by connection name, so copies of
 * a QSqlDatabase handle share one transaction. The first guard opens it and later ones only raise
 * the depth; an inner rollback sets the doomed flag, which the outermost commit() reads before it
 * decides. Savepoints need an open guard and clear that flag once their part is undone.
 */
#include "client/data/db/transaction.h"

#include "client/data/db/dberror.h"

#include <QHash>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {
struct State
{
    int depth = 0;
    bool doomed = false;
    quint64 generation = 0;
    QList<std::function<void()>> afterCommit;
};
QHash<QString, State> &states()
{
    static QHash<QString, State> s;
    return s;
}
} // namespace

Transaction::Transaction(const QSqlDatabase &db, Lock lock)
    : m_db(db)
{
    State &state = states()[db.connectionName()];
    if (state.depth > 0) {
        // A joining guard ignores its `lock`: the mode was settled by the guard that opened the
        // transaction.
        ++state.depth;
        return;
    }
    bool ok = false;
    if (db.driverName() == u"QSQLITE"_s) {
        QSqlQuery q(db);
        const QString begin = lock == Lock::Exclusive ? u"BEGIN EXCLUSIVE"_s
                            : lock == Lock::Immediate ? u"BEGIN IMMEDIATE"_s
                                                      : u"BEGIN"_s;
        ok = q.exec(begin);
        if (!ok)
            throw DbError(q.lastError(), u"BEGIN"_s);
    } else {
        ok = m_db.transaction();
        if (!ok)
            throw DbError(m_db.lastError(), u"BEGIN"_s);
    }
    m_outermost = true;
    // Reached only once BEGIN worked, so a failed one leaves the depth at 0. The generation goes
    // up here and is carried through the resets below: 4 becomes 5 and stays 5 after the commit.
    state = State{1, false, state.generation + 1, {}};
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    State &state = states()[m_db.connectionName()];
    // Set before anything can throw, so the destructor does not roll back a second time.
    m_done = true;
    --state.depth;
    if (!m_outermost)
        return;
    if (state.doomed) {
        m_db.rollback();
        state = {0, false, state.generation, {}};
        throw DbError(u"事务已回滚"_s);
    }
    if (!m_db.commit()) {
        const QSqlError error = m_db.lastError();
        m_db.rollback();
        state = {0, false, state.generation, {}};
        throw DbError(error, u"COMMIT"_s);
    }
    // The list is moved out and the state cleared first, so a callback may open a transaction of
    // its own on this connection.
    const QList<std::function<void()>> runs = std::move(state.afterCommit);
    state = {0, false, state.generation, {}};
    for (const auto &run : runs)
        run();
}

void Transaction::afterCommit(std::function<void()> run)
{
    states()[m_db.connectionName()].afterCommit.append(std::move(run));
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    State &state = states()[m_db.connectionName()];
    --state.depth;
    // An inner guard cannot undo its part alone; the database rollback is left to the outermost
    // guard or a Savepoint.
    if (!m_outermost) {
        state.doomed = true;
        return;
    }
    m_db.rollback();
    state = {0, false, state.generation, {}};
}

bool Transaction::isActive(const QSqlDatabase &db)
{
    return states().value(db.connectionName()).depth > 0;
}

quint64 Transaction::generation(const QSqlDatabase &db)
{
    return states().value(db.connectionName()).generation;
}

Savepoint::Savepoint(const QSqlDatabase &db, const QString &name)
    : m_db(db), m_name(name)
{
    if (!Transaction::isActive(db))
        throw DbError(u"Savepoint outside a transaction"_s, name);
    QSqlQuery q(db);
    if (!q.exec(u"Savepoint "_s + name))
        throw DbError(q.lastError(), u"Savepoint "_s + name);
}

Savepoint::~Savepoint()
{
    if (!m_done) {
        try {
            rollBack();
        } catch (const DbError &) {
            // The transaction stays doomed; its guard rolls it back.
        }
    }
}

void Savepoint::release()
{
    if (m_done)
        return;
    m_done = true;
    QSqlQuery q(m_db);
    if (!q.exec(u"Release Savepoint "_s + m_name))
        throw DbError(q.lastError(), u"Release Savepoint "_s + m_name);
}

void Savepoint::rollBack()
{
    if (m_done)
        return;
    m_done = true;
    QSqlQuery q(m_db);
    // Rolling back to a savepoint leaves it defined, so it is released as well.
    if (!q.exec(u"Rollback To Savepoint "_s + m_name) || !q.exec(u"Release Savepoint "_s + m_name))
        throw DbError(q.lastError(), u"Rollback To Savepoint "_s + m_name);
    // The guards that gave up inside it doomed the transaction for work that is undone now.
    states()[m_db.connectionName()].doomed = false;
}
