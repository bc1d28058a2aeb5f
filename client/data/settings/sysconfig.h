#pragma once

#include <QSqlDatabase>
#include <QString>

// Database-wide settings shared by every client: SysConfig (group, item, value) and
// SysParam (named parameters). Values always travel as bound parameters.

// The stored value; when the item is missing, stores `defaultValue` and returns it, so the
// first reader fixes the value.
QString ReadSysConfig(const QSqlDatabase &db, const QString &group, const QString &item, const QString &defaultValue);
// Updates the item, or adds it when missing.
void WriteSysConfig(const QSqlDatabase &db, const QString &group, const QString &item, const QString &value);

// The stored text, "" when empty. A parameter never read before gets a row with only its
// name, which WriteSysParam can then fill.
QString ReadSysParam(const QSqlDatabase &db, const QString &name);
// ReadSysParam as an integer; `defaultValue` when the text is empty or not a number.
int ReadSysParamInt(const QSqlDatabase &db, const QString &name, int defaultValue);
// Changes the value of a parameter that has been read once; a name without a row is left alone.
void WriteSysParam(const QSqlDatabase &db, const QString &name, const QString &value);
