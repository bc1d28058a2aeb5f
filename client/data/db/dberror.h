#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

// A failed statement: the driver's text and the statement that failed. Routines throw
// it; the window that started the action shows it.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &statement = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement) {}
    DbError(const QSqlError &error, const QString &statement)
        : DbError(error.text().isEmpty() ? QStringLiteral("数据库操作失败") : error.text(), statement) {}

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};
