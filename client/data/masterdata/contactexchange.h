#pragma once

#include "client/data/spreadsheet/sheetimport.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// Contacts in and out of files: the field table of the spreadsheet import and export,
// imports that write every row or none, and vCard (.vcf) reading and writing.
namespace ContactExchange {

struct ContactField
{
    int number;      // 1..12; 0 is "不导入"
    QString column;  // CustomerInfo column
    QString caption;
};
// The twelve fields in their order: 名称, 联系人, 联系电话, 移动电话, 地址, 邮编, 主页, 电子信箱,
// OICQ, MSN, 传真, 备注.
const QList<ContactField> &contactFields();
// The stored width of a column (texts are cut to it on import).
int columnWidth(const QString &column);

// Appends one contact of `kind` in `groupId` per row (column → text), in one transaction.
// Rows without any text are skipped; a row without a name refuses the whole import,
// naming its row number (`firstRowNumber` is the number of rows[0] in the file).
// Returns the number of contacts added.
int importContacts(const QSqlDatabase &db, int kind, int groupId, const QList<QVariantMap> &rows,
                   int firstRowNumber = 1);
// The same for rows mapped from a sheet, each naming its own row number.
int importContacts(const QSqlDatabase &db, int kind, int groupId, const QList<SheetImport::MappedRow> &rows);
// 0 "不导入" and the twelve fields, as the import map offers them.
QList<SheetImport::Field> contactImportFields();

struct VCardResult
{
    QList<QVariantMap> rows; // column → text, cut to the widths of the address-book import
    QString error;           // empty when every card was read
    bool ok() const { return error.isEmpty(); }
};
// Reads vCard 2.1, 3.0 and 4.0: FN (or N), ORG, TEL by its types, EMAIL, URL, ADR, NOTE;
// folded lines, quoted-printable, and UTF-8 or GBK text (by CHARSET, else UTF-8 when the
// bytes are UTF-8, else GBK). A broken card fails the whole file.
VCardResult readVCards(const QByteArray &data);

// vCard 3.0 (UTF-8) of the contacts given as CustomerInfo rows.
QByteArray writeVCards(const QList<QVariantMap> &contacts);

}
