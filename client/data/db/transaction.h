#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Commit-or-roll-back guard. The outermost guard on a connection opens the transaction;
// guards created inside it join it and their commit() does nothing, so a routine can
// guard itself and still run inside its caller's transaction. A guard destroyed
// without commit() rolls the whole transaction back (an inner one marks it doomed, and
// the outer commit() then throws instead of committing half the work).
class Transaction
{
public:
    // Immediate: on SQLite take the write lock at once (BEGIN IMMEDIATE), so two writers
    // queue instead of failing half-way. Exclusive (BEGIN EXCLUSIVE) also keeps readers of
    // a database not in WAL mode out. PostgreSQL has row locks and ignores both.
    enum class Lock { Deferred, Immediate, Exclusive };

    explicit Transaction(const QSqlDatabase &db, Lock lock = Lock::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws DbError when the commit fails or an inner guard gave up.
    void commit();
    void rollback();
    bool isOutermost() const { return m_outermost; }
    // Runs `run` once the outermost transaction on the connection has committed (at once
    // after this guard's commit when it is the outermost); never when it rolls back. For
    // telling windows about a change only when the change is there to be read.
    void afterCommit(std::function<void()> run);

    // Whether the connection is inside a guarded transaction now.
    static bool isActive(const QSqlDatabase &db);
    // Changes each time an outermost guard opens a transaction on the connection: what a
    // routine remembers for "this transaction" (locks it holds) is stale once it differs.
    static quint64 generation(const QSqlDatabase &db);

private:
    QSqlDatabase m_db;
    bool m_outermost = false;
    bool m_done = false;
};

// A part of a guarded transaction that may fail on its own: rollBack() undoes what ran
// since it began, inner guards that gave up included, and the transaction carries on.
class Savepoint
{
public:
    // Throws DbError when no guarded transaction is active or the savepoint is refused.
    Savepoint(const QSqlDatabase &db, const QString &name);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    void release();
    void rollBack();

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_done = false;
};
