#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A failed statement: the driver's text and the statement that failed. Routines throw
// it; the window that started the action shows it.
class DbError : public std::runtime_error
{
public:
    // LockTimeout: another client held what the statement needed (SQLite busy, a
    // PostgreSQL lock) for longer than the connection waits; the statement's transaction
    // was rolled back and trying again later may well succeed.
    enum class Kind { Failure, LockTimeout };

    explicit DbError(const QString &message, const QString &statement = {}, Kind kind = Kind::Failure)
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement), m_kind(kind) {}
    DbError(const QSqlError &error, const QString &statement)
        : DbError(error.text().isEmpty() ? QStringLiteral("数据库操作失败") : error.text(), statement,
                  isLockFailure(error) ? Kind::LockTimeout : Kind::Failure) {}

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    bool isLockTimeout() const { return m_kind == Kind::LockTimeout; }

    // Whether the driver gave up waiting for another client's lock: SQLite's busy and
    // locked codes (also when only the text survives, as after a failed COMMIT), and
    // PostgreSQL's lock_not_available and deadlock_detected.
    static bool isLockFailure(const QSqlError &error)
    {
        // SQLITE_BUSY and SQLITE_LOCKED with their extended codes; then the SQLSTATEs.
        static const QStringList codes = {
            QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("261"), QStringLiteral("262"), QStringLiteral("517"),
            QStringLiteral("518"), QStringLiteral("773"), QStringLiteral("55P03"), QStringLiteral("40P01")};
        if (codes.contains(error.nativeErrorCode()))
            return true;
        return error.databaseText().contains(QLatin1String("database is locked"))
            || error.databaseText().contains(QLatin1String("database table is locked"));
    }

private:
    QString m_message;
    QString m_statement;
    Kind m_kind = Kind::Failure;
};
