#pragma once

#include <QSqlDatabase>

// Creating a database from nothing. A new database is the base schema, its initial rows
// and then the start-up upgrade, exactly as an old database is brought up to date; so the
// two roads end in the same tables and columns. Errors throw DbError.

// The tables, keys and indexes before any upgrade (on PostgreSQL also the six column
// type domains). All of it or nothing.
void createBaseSchema(const QSqlDatabase &db);
// The rows an empty database ships with: bill types, rights, income and expense
// categories, the single setting rows, and the log rows of the one-time upgrade steps
// that an empty database does not need.
void insertInitialRows(const QSqlDatabase &db);
// Base schema, initial rows, upgrade: what a new database holds.
void createFullDatabase(const QSqlDatabase &db);
