#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Brings the database up to the schema this program expects; run at every connection.
// Each step checks first and changes nothing when its check finds the work done, so a
// second run writes nothing. The whole run holds a database-wide lock and each step is
// one transaction: two clients starting together queue, and the second finds nothing
// left to do. `progress` receives the status texts to show meanwhile. Errors throw
// DbError; the steps finished before the failure stay done.
void UpgradeDatabase(const QSqlDatabase &db, const std::function<void(const QString &)> &progress = {});
