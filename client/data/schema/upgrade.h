#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Brings the database up to the schema this program expects; run at every connection.
// Each step checks first and changes nothing when its check finds the work done, so a
// second run writes nothing. The whole run holds a database-wide lock and each step is
// one transaction: two clients starting together queue, and the second finds nothing
// left to do. `progress` receives the status texts to show meanwhile. Errors throw
// DbError; the steps finished before the failure stay done. When another client holds
// the lock for longer than the connection's lock wait (Database::lockWaitMs), nothing
// is changed and the DbError says UpgradeBusyText, with isLockTimeout() true.
void UpgradeDatabase(const QSqlDatabase &db, const std::function<void(const QString &)> &progress = {});

// The PostgreSQL advisory lock every client's upgrade holds (the database-wide lock).
inline constexpr qint64 UpgradeLockKey = 0x50656c6461;
inline constexpr const char16_t *UpgradeBusyText = u"数据库正在由其他客户端升级,请稍候再试";
