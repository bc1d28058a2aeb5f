#pragma once

#include "client/data/documents/billkind.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <functional>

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

// What an editor stores: a new bill (billId 0) with its lines and the prefix of its number,
// or the header of a stored one (whose lines are stored as they change).
struct Draft
{
    int billId = 0;
    int typeId = 0;
    QVariantMap header;
    QString codePrefix;
    QList<QVariantMap> lines; // a new bill's lines; ignored for a stored bill
};
// insertBill or updateBill, one transaction. `code` of the result is empty for a stored
// bill (its number does not change).
SavedBill saveDraft(const QSqlDatabase &db, const BillKind &kind, const Draft &draft);
// Saves the draft (with `save`, by default saveDraft) and runs `post` on the stored id, in
// ONE transaction: a failure anywhere leaves every table as it was.
using PostStep = std::function<void(const QSqlDatabase &db, int billId)>;
using SaveStep = std::function<SavedBill(const QSqlDatabase &db, const Draft &draft)>;
SavedBill saveAndPost(const QSqlDatabase &db, const BillKind &kind, const Draft &draft, const PostStep &post,
                      const SaveStep &save = {});
// The number of a stored bill.
QString codeOf(const QSqlDatabase &db, const BillKind &kind, int billId);
// Deletes the lines and the header.
void deleteBill(const QSqlDatabase &db, const BillKind &kind, int billId);

// Lines of a stored bill. insertLines returns the new line keys in order.
QList<int> insertLines(const QSqlDatabase &db, const BillKind &kind, int billId, const QList<QVariantMap> &lines);
int insertLine(const QSqlDatabase &db, const BillKind &kind, int billId, const QVariantMap &line);
void updateLine(const QSqlDatabase &db, const BillKind &kind, int billId, int lineId, const QVariantMap &values);
void deleteLine(const QSqlDatabase &db, const BillKind &kind, int billId, int lineId);

}
