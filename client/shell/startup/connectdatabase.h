#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QWidget;

// Asks the connection broker for the connection string, opens the one connection and
// brings the schema up to date. Shows the failure messages itself; true when connected.
bool ConnectDatabase(QWidget *parent);
// The one connection is open.
bool IsDatabaseConnected();

// What a freshly opened connection needs before anyone uses it: the schema upgrade and
// the settings read from the database. Throws DbError.
void prepareConnectedDatabase(const QSqlDatabase &db, const std::function<void(const QString &)> &progress);

inline constexpr const char16_t *ServiceNotStartedText = u"数据器端服务未开启，无法连接数据库！";
inline constexpr const char16_t *CannotConnectText = u"数据库无法连接!";
