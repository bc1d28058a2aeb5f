#pragma once

#include <QSqlDatabase>
#include <QString>

// DBUpdateLog: one row per one-time upgrade step already applied, by its ten-digit code.
bool IsUpgradeLogged(const QSqlDatabase &db, const QString &code);
// Appends the step's row with today's date.
void WriteUpgradeLog(const QSqlDatabase &db, const QString &code, const QString &title);
