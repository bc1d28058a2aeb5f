/*
 * Loads, saves and deletes storages, departments and the company record. A save tests the name
 * before it opens the transaction, then inserts when the id is 0 and otherwise updates a row that
 * must still exist. A delete runs the list of uses and the Delete in one transaction and throws
 * when a use is found. The company has no id: its load may return nothing, and its save updates
 * the table first and inserts when no row was there.
 */
#include "client/data/masterdata/masterrecords.h"

#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/masterdata/recorduses.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace MasterRecords {

namespace {
const auto NoStorageName = u"请输入库房名称!"_s;
const auto NoDeptName = u"请输入部门名称!"_s;
const auto NoShortName = u"请输入公司简称!"_s;

const QList<RecordUse> &storageUseList()
{
    // A name that stands twice covers a bill's header and its lines, which carry a StorageID of
    // their own, so both tables have to be asked. findRecordUses() reports such a name once.
    static const QList<RecordUse> uses{
        {u"库存批次"_s, u"Select 1 From GoodsStockDetail Where StorageID=:id"_s},
        {u"库存"_s, u"Select 1 From GoodsStock Where StorageID=:id"_s},
        {u"期初库存"_s, u"Select 1 From StockInit Where StorageID=:id"_s},
        {u"入库单"_s, u"Select 1 From StockBill Where StorageID=:id"_s},
        {u"入库单"_s, u"Select 1 From StockDetail Where StorageID=:id"_s},
        {u"出库单"_s, u"Select 1 From ShipmentBill Where StorageID=:id"_s},
        {u"出库单"_s, u"Select 1 From ShipmentDetail Where StorageID=:id"_s},
        {u"库存调拨单"_s, u"Select 1 From GoodsMove Where SourceStorageID=:id Or DestStorageID=:id"_s},
        {u"库存调拨单"_s, u"Select 1 From GoodsMoveDetail Where StorageID=:id"_s},
        {u"库存盘点单"_s, u"Select 1 From StockCheck Where StorageID=:id"_s},
        {u"库存盘点单"_s, u"Select 1 From StockCheckDetail Where StorageID=:id"_s},
    };
    return uses;
}

// Departments are the party of production and claim-return receipts (stock-in types 3
// and 4) and of claims (shipment type 3).
const QList<RecordUse> &departmentUseList()
{
    // The counterpart of the contact list in contacts.cpp: a StockBill of type 3 with ProviderID 5
    // belongs to department 5, one of type 1 to contact 5. A bill without a type matches no In
    // (3,4) and counts for the contact. Change the type numbers in both lists together, or a bill
    // is counted for both parties or for neither.
    static const QList<RecordUse> uses{
        {u"员工"_s, u"Select 1 From UserInfo Where DeptID=:id"_s},
        {u"入库单"_s, u"Select 1 From StockBill Where StockTypeID In (3,4) And ProviderID=:id"_s},
        {u"出库单"_s, u"Select 1 From ShipmentBill Where ShipmentTypeID=3 And CustomerID=:id"_s},
    };
    return uses;
}

// Passes the text on as it is. The saves trim a name to test it but store it with its blanks,
// unlike saveContact().
QVariant text(const QString &value)
{
    return value;
}

// Takes an update that has already run and reads no affected row as a record deleted meanwhile. It
// must be called before the commit, so that the throw leaves the transaction uncommitted.
void requireRow(const QSqlQuery &update, const QString &what)
{
    if (update.numRowsAffected() == 0)
        throw Refusal(u"该"_s + what + u"已不存在!"_s);
}
} // namespace

// deleteStorage() asks this same method inside its transaction, so what a caller is shown and what
// refuses the delete come from one list.
QStringList storageUses(const QSqlDatabase &db, int storageId)
{
    return findRecordUses(db, storageUseList(), storageId);
}

QStringList departmentUses(const QSqlDatabase &db, int deptId)
{
    return findRecordUses(db, departmentUseList(), deptId);
}

Storage loadStorage(const QSqlDatabase &db, int storageId)
{
    QSqlQuery q = runForward(db, u"Select StorageID, StorageName, StorageCode, Remark From StorageInfo Where StorageID=:id"_s,
                             {{u":id"_s, storageId}});
    if (!q.next())
        throw Refusal(u"该库房已不存在!"_s);
    // Filled by position: the select list must keep the order of the members of Storage. Swapping
    // StorageCode and Remark would still compile and put each text in the wrong field.
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

int saveStorage(const QSqlDatabase &db, const Storage &storage)
{
    if (storage.storageName.trimmed().isEmpty())
        throw Refusal(NoStorageName);
    // One map serves both statements, which is why they use the same placeholder names; the id is
    // added to a copy for the update alone.
    const QVariantMap values{{u":name"_s, text(storage.storageName)}, {u":code"_s, text(storage.storageCode)},
                             {u":remark"_s, text(storage.remark)}};
    Transaction tx(db);
    int id = storage.storageId;
    // Id 0 marks a storage not saved yet, and the key made by the insert is what the caller gets
    // back. An update returns the id it was given.
    if (id == 0) {
        id = insertReturningKey(db, u"Insert Into StorageInfo (StorageName, StorageCode, Remark) Values (:name, :code, :remark)"_s,
                             u"StorageID"_s, values);
    } else {
        QVariantMap update = values;
        update.insert(u":id"_s, id);
        requireRow(runBound(db, u"Update StorageInfo Set StorageName=:name, StorageCode=:code, Remark=:remark Where StorageID=:id"_s, update),
                   u"库房"_s);
    }
    tx.commit();
    return id;
}

void deleteStorage(const QSqlDatabase &db, int storageId)
{
    // The uses are looked up inside the transaction that deletes, and the message lists all of
    // them, not just the first. A storage already gone has its Delete match nothing, without an
    // error.
    Transaction tx(db);
    const QStringList uses = storageUses(db, storageId);
    if (!uses.isEmpty())
        throw Refusal(inUseMessage(u"库房"_s, uses));
    runBound(db, u"Delete From StorageInfo Where StorageID=:id"_s, {{u":id"_s, storageId}});
    tx.commit();
}

Department loadDepartment(const QSqlDatabase &db, int deptId)
{
    QSqlQuery q = runForward(db, u"Select DeptID, DeptName, DeptCode, MnemonicCode, Remark From DeptInfo Where DeptID=:id"_s,
                             {{u":id"_s, deptId}});
    if (!q.next())
        throw Refusal(u"该部门已不存在!"_s);
    // By position as well: five columns for the five members of Department, in the order of their
    // declaration.
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
}

int saveDepartment(const QSqlDatabase &db, const Department &dept)
{
    if (dept.deptName.trimmed().isEmpty())
        throw Refusal(NoDeptName);
    // The keys match the placeholders of the Insert and the Update below, so a new column has to
    // be added here and in both statements.
    const QVariantMap values{{u":name"_s, text(dept.deptName)}, {u":code"_s, text(dept.deptCode)},
                             {u":mnemonic"_s, text(dept.mnemonicCode)}, {u":remark"_s, text(dept.remark)}};
    Transaction tx(db);
    int id = dept.deptId;
    if (id == 0) {
        id = insertReturningKey(db, u"Insert Into DeptInfo (DeptName, DeptCode, MnemonicCode, Remark) Values (:name, :code, :mnemonic, :remark)"_s,
                             u"DeptID"_s, values);
    } else {
        // The copy takes :id, which the insert has no placeholder for.
        QVariantMap update = values;
        update.insert(u":id"_s, id);
        requireRow(runBound(db, u"Update DeptInfo Set DeptName=:name, DeptCode=:code, MnemonicCode=:mnemonic, Remark=:remark Where DeptID=:id"_s, update),
                   u"部门"_s);
    }
    tx.commit();
    return id;
}

void deleteDepartment(const QSqlDatabase &db, int deptId)
{
    // As for storages, the check and the Delete share one transaction. Employees of the department
    // count as a use just as its bills do.
    Transaction tx(db);
    const QStringList uses = departmentUses(db, deptId);
    if (!uses.isEmpty())
        throw Refusal(inUseMessage(u"部门"_s, uses));
    runBound(db, u"Delete From DeptInfo Where DeptID=:id"_s, {{u":id"_s, deptId}});
    tx.commit();
}

std::optional<Company> loadCompany(const QSqlDatabase &db)
{
    // No key column: the first row in the table's own order is the company.
    QSqlQuery q = runForward(db, u"Select ShortName, FullName, Address, LegalMan, ContactPhone, FaxNum, ZipCode, Remark From CompanyInfo"_s);
    // An empty table is a normal state here, so it gives nullopt where the other loads throw.
    if (!q.next())
        return std::nullopt;
    // Eight columns by position, in the order of the members of Company.
    Company c{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
              q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()};
    // Reads the result to its end, so that a table with more rows does not leave the select half
    // read; the further rows are dropped.
    while (q.next()) {
    }
    return c;
}

void saveCompany(const QSqlDatabase &db, const Company &company)
{
    if (company.shortName.trimmed().isEmpty())
        throw Refusal(NoShortName);
    // All eight values are bound in both statements below, so an update also overwrites the fields
    // the user did not change.
    const QVariantMap values{{u":short"_s, text(company.shortName)}, {u":full"_s, text(company.fullName)},
                             {u":address"_s, text(company.address)}, {u":legal"_s, text(company.legalMan)},
                             {u":phone"_s, text(company.contactPhone)}, {u":fax"_s, text(company.faxNum)},
                             {u":zip"_s, text(company.zipCode)}, {u":remark"_s, text(company.remark)}};
    Transaction tx(db);
    // The table holds one row; should an old database hold more, they all describe the
    // company and all take the new values.
    const QSqlQuery update = runBound(db, uR"(Update CompanyInfo Set ShortName=:short, FullName=:full, Address=:address,
        LegalMan=:legal, ContactPhone=:phone, FaxNum=:fax, ZipCode=:zip, Remark=:remark)"_s, values);
    // Here no affected row means an empty table, not a lost record, so the row is inserted and
    // nothing is refused. The update has to run first, since its count decides whether an insert
    // is needed: a second save finds the row and adds none.
    if (update.numRowsAffected() == 0)
        runBound(db, uR"(Insert Into CompanyInfo (ShortName, FullName, Address, LegalMan, ContactPhone, FaxNum, ZipCode, Remark)
            Values (:short, :full, :address, :legal, :phone, :fax, :zip, :remark))"_s, values);
    tx.commit();
}

}
