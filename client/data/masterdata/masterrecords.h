#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// Storages, departments and the company record. Each save and delete is one transaction;
// a record that something still uses is not deleted (Refusal naming the users), and an
// empty name is refused with the editor's own message. Errors throw DbError.
namespace MasterRecords {

struct Storage
{
    int storageId = 0; // 0: not saved yet
    QString storageName;
    QString storageCode;
    QString remark;
};
Storage loadStorage(const QSqlDatabase &db, int storageId);
// Inserts (id 0) or updates; returns the id.
int saveStorage(const QSqlDatabase &db, const Storage &storage);
void deleteStorage(const QSqlDatabase &db, int storageId);

struct Department
{
    int deptId = 0;
    QString deptName;
    QString deptCode;
    QString mnemonicCode;
    QString remark;
};
Department loadDepartment(const QSqlDatabase &db, int deptId);
int saveDepartment(const QSqlDatabase &db, const Department &dept);
void deleteDepartment(const QSqlDatabase &db, int deptId);

struct Company
{
    QString shortName;
    QString fullName;
    QString address;
    QString legalMan;
    QString contactPhone;
    QString faxNum;
    QString zipCode;
    QString remark;
};
// The first (only) company row; none while the table is empty.
std::optional<Company> loadCompany(const QSqlDatabase &db);
// Writes the one company row (inserting it into an empty table).
void saveCompany(const QSqlDatabase &db, const Company &company);

// What still refers to a record, as the names of those uses ("入库单", "库存批次", ...);
// empty when it may be deleted.
QStringList storageUses(const QSqlDatabase &db, int storageId);
QStringList departmentUses(const QSqlDatabase &db, int deptId);

}
