#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What every pelda-admin command gets: the global options and its own arguments.
struct AdminContext
{
    QString connectionString; // --db; the process connection is open when needsDatabase
    int userId = 1;           // --user
    QDate today;              // --today, the client date the routines use
    QStringList arguments;    // what follows the command name
};

// A command returns the process exit code. It prints one line on stderr when it fails.
struct AdminCommand
{
    QString name;
    QString usage;       // one line for the help text
    bool needsDatabase = true;
    int (*run)(AdminContext &context) = nullptr;
    bool createsDatabase = false; // a SQLite file that is not there is made, not refused
};

// Each area lists its commands in its own file.
QList<AdminCommand> schemaCommands();
QList<AdminCommand> userCommands();
QList<AdminCommand> ledgerCommands();
QList<AdminCommand> pointsCommands();
QList<AdminCommand> moneyCommands();
QList<AdminCommand> systemCommands();
QList<AdminCommand> stockCommands();
QList<AdminCommand> reportCommands();
// `run`: many commands in one process and one connection.
QList<AdminCommand> scriptCommands();
