#pragma once

#include "client/data/documents/billkind.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// Saving bills: header and lines, line by line, and deleting. Each routine is one
// transaction and starts with requireUnposted, so a posted bill refuses every write
// (Refusal) whoever calls: an editor, a picker, an import or pelda-admin. Values are keyed
// by column name; a name the kind does not list is refused before any SQL runs.
namespace Bills {

struct SavedBill
{
    int id = 0;
    QString code;
};

// The number a new bill is shown with: prefix + the next free six-digit sequence. Only a
// proposal; insertBill assigns the number when it saves.
QString proposeCode(const QSqlDatabase &db, const BillKind &kind, const QString &prefix);
// The sequence after the prefix, or -1 when the code does not continue the prefix with digits.
int sequenceOf(const QString &code, const QString &prefix);

// A new bill with its lines. The number is prefix + the next free sequence, taken inside
// the saving transaction; when the unique index refuses it (another client saved a bill
// with that number a moment ago), the next one is tried.
SavedBill insertBill(const QSqlDatabase &db, const BillKind &kind, const QVariantMap &header,
                     const QString &codePrefix, const QList<QVariantMap> &lines);
void updateBill(const QSqlDatabase &db, const BillKind &kind, int billId, const QVariantMap &header);
// Deletes the lines and the header.
void deleteBill(const QSqlDatabase &db, const BillKind &kind, int billId);

// Lines of a stored bill. insertLines returns the new line keys in order.
QList<int> insertLines(const QSqlDatabase &db, const BillKind &kind, int billId, const QList<QVariantMap> &lines);
int insertLine(const QSqlDatabase &db, const BillKind &kind, int billId, const QVariantMap &line);
void updateLine(const QSqlDatabase &db, const BillKind &kind, int billId, int lineId, const QVariantMap &values);
void deleteLine(const QSqlDatabase &db, const BillKind &kind, int billId, int lineId);

}
