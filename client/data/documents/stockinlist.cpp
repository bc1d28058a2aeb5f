/*
 * Builds the SQL that the stock-in list runs, reads bills for the workbook export and for the
 * print, and renames a stock-in type. For an export, readExportRows turns the bill ids into flat
 * rows plus a row count per bill, and writeBillExport needs both, because the counts tell it where
 * a bill's merged cells begin and end. A print comes from readBillPrint alone, which gathers
 * header, party label, payable balance, lines and the default layout into one BillPrint. Both
 * paths take line totals from the same lineTotal, so a line shows the same figure on paper and in
 * the workbook.
 */
#include "client/data/documents/stockinlist.h"

#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/ledger/exactmoney.h"
#include "client/data/reporting/reportstore.h"
#include "client/data/spreadsheet/workbookwriter.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace StockInList {

namespace {

// The party of a bill: the department for production and return-of-issue bills (3, 4),
// the contact for the others.
const auto PartyName = u"Case When A.StockTypeID In (3,4) Then G.DeptName Else B.CustomerName End"_s;

// The report kind under which readBillPrint asks ReportStore for the default layout; the bill's
// type id goes along as the second key.
const auto ReportTypeStockIn = 1;

// Quantity × price rounded once to the stored four places; empty when either is 0.
QVariant lineTotal(const QVariant &amount, const QVariant &price)
{
    // Null or non-numeric input converts to 0 here and so ends as an empty total, not as 0.
    const double a = amount.toDouble();
    const double p = price.toDouble();
    if (a == 0 || p == 0)
        return {};
    using namespace Ledger::Exact;
    // The factors are scaled integers, so the product is exact and the only rounding is the one
    // below. For 3 × 1.23455 the exact product is 3.70365, a tie at the fourth place, and rounding
    // half away from zero gives 3.7037.
    const Int product = fromDouble(a) * fromDouble(p); // twelve places
    return toDouble(roundQuotient(product, power10(2 * Places - 4), Half::AwayFromZero), 4);
}

} // namespace

// ProviderID is joined to both CustomerInfo and DeptInfo, since the same number can exist in each;
// the Case in PartyName then picks the name that fits the bill's type. The left joins keep a bill
// whose party, user or storage is gone. The closing condition holds for every row, so a caller can
// append " And ..." directly, as readBillPrint does. PartyName has to stay defined above this
// constant, because constants of one source file are initialised in the order they are written.
const QString BillStatement = u"Select A.*, "_s + PartyName
    + uR"( As CustomerName, C.UserName, D.StorageName, E.StockTypeName From ((((StockBill A Left Join CustomerInfo B on (A.ProviderID=B.CustomerID)) Left Join UserInfo C on (A.UserID=C.UserID)) Left Join StorageInfo D on (A.StorageID=D.StorageID)) Left Join StockType E on (A.StockTypeID=E.StockTypeID)) Left Join DeptInfo G on (A.ProviderID=G.DeptID) Where 2>1)"_s;

// TotalPrice is worked out by the database here and is not rounded to four places as lineTotal
// does. A zero amount or price gives Null through the Case, and a null one gives Null through the
// product.
const QString LineStatement = uR"(Select B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsTypeName,A.Amount,A.Width,A.Height,A.Area,A.UnitPrice As Price,Case When A.Amount=0 Or A.UnitPrice=0 Then Null Else A.Amount*A.UnitPrice End As TotalPrice,A.DetailID,A.GoodsID,A.StorageID,A.ProduceDate,A.Remark,D.GoodsUnitName,E.StorageName From (((StockDetail A Left Join GoodsInfo B on (A.GoodsID=B.GoodsID))Left Join GoodsType C on (B.GoodsTypeID=C.GoodsTypeID)) Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID)) Left Join StorageInfo E On (A.StorageID=E.StorageID) Where A.StockBillID=:key Order By A.DetailID)"_s;

// The Case is spelled out again because a Where clause cannot refer to the select list's alias
// CustomerName. Any wildcards for the Like have to be part of the value bound to :party.
const QString PartyCondition = u"("_s + PartyName + u" like :party)"_s;

// Must name the same types as the Case in PartyName. If the two drift apart, a bill would show a
// department's name next to a contact's balance, or the reverse.
bool isDepartmentType(int stockTypeId)
{
    return stockTypeId == 3 || stockTypeId == 4;
}

QString partyLabel(int stockTypeId)
{
    switch (stockTypeId) {
    case 1:
        return u"供货商"_s;
    case 2:
        return u"客户名称"_s;
    case 3:
        return u"生产部门"_s;
    case 4:
        return u"领用部门"_s;
    // Takes types 5 and 6 and also an unknown type, such as the 0 that readBillPrint gets when the
    // bill has no type.
    default:
        return u"对方单位"_s;
    }
}

// The field names double as the keys of the rows from readExportRows, so they must match the
// column aliases of its query. Two have no column there: RecId is numbered while the sheet is
// written, and TotalPrice is computed per row. The order of this list is the order of the columns
// when it is passed to writeBillExport.
QList<ExportField> exportFields()
{
    return {
        {u"RecId"_s, u"序号"_s},          {u"StockBillCode"_s, u"入库单号"_s},    {u"StockTypeName"_s, u"入库方式"_s},
        {u"CustomerName"_s, u"单位或部门名称"_s}, {u"StockDate"_s, u"入库日期"_s}, {u"MakeBillMan"_s, u"制单人"_s},
        {u"PaperCode"_s, u"原始单号"_s},  {u"StorageName"_s, u"收入仓库"_s},      {u"GoodsName"_s, u"商品名称"_s},
        {u"GoodCode"_s, u"商品编码"_s},   {u"Spec"_s, u"商品规格"_s},             {u"Model"_s, u"商品型号"_s},
        {u"Brand"_s, u"品牌"_s},          {u"UnitName"_s, u"单位"_s},             {u"Width"_s, u"宽度"_s},
        {u"Height"_s, u"高度"_s},         {u"Area"_s, u"面积"_s},                 {u"Amount"_s, u"数量"_s},
        {u"Price"_s, u"单价"_s},          {u"TotalPrice"_s, u"总价"_s},           {u"Carriage"_s, u"运费"_s},
        {u"OtherCharge"_s, u"其他费用"_s}, {u"ShouldPay"_s, u"应付"_s},
    };
}

// Only values that are the same on every line of a bill belong here, because just the first line's
// value is written. StorageName stays out since the export reads it from the line's own storage,
// which can differ within a bill.
QStringList mergedFields()
{
    return {u"StockBillCode"_s, u"StockTypeName"_s, u"CustomerName"_s, u"StockDate"_s, u"MakeBillMan"_s,
            u"PaperCode"_s,     u"Carriage"_s,      u"OtherCharge"_s,  u"ShouldPay"_s};
}

ExportRows readExportRows(const QSqlDatabase &db, const QList<int> &billIds)
{
    // Without ids the statement would end in an empty "In ()", which databases such as PostgreSQL
    // reject, so an empty result is returned before any SQL is built.
    ExportRows result;
    if (billIds.isEmpty())
        return result;
    // The ids come from the list itself (integers, never typed text); one statement reads
    // the lines of every bill instead of one statement per bill.
    QStringList ids;
    for (int id : billIds)
        ids << QString::number(id);
    // StockBillID has to remain the first column, as the rows are grouped by value(0) below.
    // Ordering by DetailID within a bill fixes the order of its lines in the export.
    const QString statement = u"Select A.StockBillID, A.StockBillCode, E.StockTypeName, "_s + PartyName
        + uR"( As CustomerName, A.StockDate, C.UserName As MakeBillMan, A.PaperCode, A.Carriage, A.OtherCharge, A.ShouldPay,
 I.GoodsName, I.Brand, I.GoodCode, I.Spec, I.Model, H.GoodsUnitName As UnitName, L.Width, L.Height, L.Area,
 L.Amount, L.UnitPrice As Price, S.StorageName
 From (((((((StockDetail L Inner Join StockBill A On (L.StockBillID=A.StockBillID))
 Left Join GoodsInfo I On (L.GoodsID=I.GoodsID)) Left Join GoodsUnit H On (I.GoodsUnitID=H.GoodsUnitID))
 Left Join StorageInfo S On (L.StorageID=S.StorageID)) Left Join CustomerInfo B On (A.ProviderID=B.CustomerID))
 Left Join UserInfo C On (A.UserID=C.UserID)) Left Join StockType E On (A.StockTypeID=E.StockTypeID))
 Left Join DeptInfo G On (A.ProviderID=G.DeptID)
 Where L.StockBillID In ()"_s
        + ids.join(u',') + u") Order By L.StockBillID, L.DetailID"_s;

    QHash<int, QList<QVariantMap>> linesOfBill;
    QSqlQuery q = runForward(db, statement);
    const QSqlRecord record = q.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    // Field names as the export spells them (PostgreSQL folds them to lower case).
    QHash<QString, QString> spelled;
    // Maps the lower-case form of each export name to its proper spelling, for example "goodsname"
    // to "GoodsName". Without it the exact-case lookups in writeBillExport would find nothing on
    // PostgreSQL. A column that is no export field, such as StockBillID, keeps the name the driver
    // gave.
    for (const ExportField &f : exportFields())
        spelled.insert(f.fieldName.toLower(), f.fieldName);
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(spelled.value(names.at(i).toLower(), names.at(i)), q.value(i));
        row.insert(u"TotalPrice"_s, lineTotal(row.value(u"Amount"_s), row.value(u"Price"_s)));
        linesOfBill[q.value(0).toInt()].append(row);
    }
    // Walks the caller's ids and not the query's order, so the export follows the list as the user
    // sees it sorted. Bills with 2 and 3 lines give lineCounts {2, 3} and five rows; a bill
    // without lines is left out of both, which keeps the sum of the counts equal to the number of
    // rows.
    for (int id : billIds) {
        const QList<QVariantMap> lines = linesOfBill.value(id);
        if (lines.isEmpty())
            continue;
        result.lineCounts << int(lines.size());
        result.rows << lines;
    }
    return result;
}

// Expects the counts in rows.lineCounts to add up to rows.rows.size(), since one running index
// walks the rows through all bills. Refusals and file errors come back in the result's message,
// with ok left unset.
TableExportResult writeBillExport(const QString &fileName, const QList<ExportField> &fields, const QStringList &merged,
                                  const ExportRows &rows, const ExportProgress &progress)
{
    TableExportResult result;
    const int rowCount = int(rows.rows.size());
    // The caption takes a sheet row as well, so at most MaxRows − 1 data rows fit, which is the
    // limit the message names.
    if (rowCount + 1 > WorkbookWriter::MaxRows) {
        result.message = u"要导出的数据有%1行,超过了Excel工作表的上限(%2行),无法导出。"_s.arg(rowCount).arg(WorkbookWriter::MaxRows - 1);
        return result;
    }
    WorkbookWriter book(fileName);
    if (!book.isOpen()) {
        result.message = book.errorText();
        return result;
    }
    const int captionStyle = book.addStyle(QString(), Qt::AlignHCenter | Qt::AlignVCenter);
    QList<int> styles;       // per field, on every row
    QList<int> mergedStyles; // per field, merged over a bill's lines: centred vertically
    QList<bool> numeric;
    QList<bool> isMerged;
    for (int c = 0; c < fields.size(); ++c) {
        const QString format = excelFormatForField(fields.at(c).fieldName);
        styles << book.addStyle(format);
        mergedStyles << book.addStyle(format, Qt::AlignVCenter);
        // "@" is Excel's text format. Fields that carry it, codes for instance, are written as
        // text even when they look like numbers, which keeps leading zeros.
        numeric << (format != u"@"_s);
        isMerged << merged.contains(fields.at(c).fieldName, Qt::CaseInsensitive);
        book.setColumn(c, 12);
        book.writeText(0, c, fields.at(c).caption, captionStyle);
    }

    // Writes a number only if the column is numeric and the value converts; everything else goes
    // out as text. The null check is needed because a null of type double converts to 0 with ok
    // set and would put a 0 into an empty cell.
    const auto write = [&](int sheetRow, int c, const QVariant &value, int style) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (numeric.at(c) && !value.isNull() && ok)
            book.writeNumber(sheetRow, c, number, style);
        else
            book.writeText(sheetRow, c, exportCellText(value), style);
    };

    int row = 0;
    for (int lineCount : rows.lineCounts) {
        for (int line = 0; line < lineCount; ++line, ++row) {
            const QVariantMap &values = rows.rows.at(row);
            const int sheetRow = row + 1;
            for (int c = 0; c < fields.size(); ++c) {
                const QString &field = fields.at(c).fieldName;
                // RecId counts rows across the whole sheet and is never merged: after a first bill
                // of 2 lines, the next bill starts at 3.
                if (field.compare(u"RecId"_s, Qt::CaseInsensitive) == 0) {
                    write(sheetRow, c, row + 1, styles.at(c));
                    continue;
                }
                if (!isMerged.at(c)) {
                    write(sheetRow, c, values.value(field), styles.at(c));
                    continue;
                }
                // The bill's first line has already written this cell for all its lines.
                if (line != 0)
                    continue;
                const QVariant value = values.value(field);
                // For a bill of 3 lines whose first sits on sheet row 4 (counted from 0), the
                // merge covers rows 4 to 6. A single line takes the plain write, as there is no
                // range to merge.
                if (lineCount > 1) {
                    // The range is merged with its text, then a number takes the first cell.
                    book.mergeText(sheetRow, c, sheetRow + lineCount - 1, c, exportCellText(value), mergedStyles.at(c));
                    bool ok = false;
                    const double number = value.toDouble(&ok);
                    if (numeric.at(c) && !value.isNull() && ok)
                        book.writeNumber(sheetRow, c, number, mergedStyles.at(c));
                } else {
                    write(sheetRow, c, value, mergedStyles.at(c));
                }
            }
            if (progress)
                progress(row + 1);
        }
    }
    result.ok = book.commit();
    if (!result.ok)
        result.message = book.errorText();
    return result;
}

void renameStockType(const QSqlDatabase &db, int stockTypeId, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw Refusal(u"入库类别名称不能为空!"_s);
    // The trimmed name is what gets stored. The number of rows changed serves as the test that the
    // type exists, so no separate query is needed.
    QSqlQuery q = runBound(db, u"Update StockType Set StockTypeName=:n Where StockTypeID=:id"_s,
                           {{u":n"_s, trimmed}, {u":id"_s, stockTypeId}});
    if (q.numRowsAffected() != 1)
        throw Refusal(u"找不到该入库类别!"_s);
}

// The print's lines are plain lists without keys, so this order must match, position by position,
// the values readBillPrint appends. A field added here needs its value added there at the same
// place.
QStringList printLineFields()
{
    return {u"LineNo"_s, u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsTypeName"_s, u"Amount"_s,
            u"Price"_s, u"TotalPrice"_s, u"DetailID"_s, u"StorageID"_s, u"Remark"_s, u"GoodsUnitName"_s};
}

BillPrint readBillPrint(const QSqlDatabase &db, int billId)
{
    BillPrint print;
    {
        QSqlQuery q = runForward(db, BillStatement + u" And A.StockBillID=:id"_s, {{u":id"_s, billId}});
        if (!q.next())
            throw Refusal(u"找不到该入库单!"_s);
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            print.header.insert(record.fieldName(i), q.value(i));
        while (q.next()) {}
    }
    // Column names keep the driver's spelling as header keys, and PostgreSQL returns them in lower
    // case, so the lookup ignores case. A missing column gives an empty value, which makes the
    // type id below 0.
    const auto header = [&print](const QString &field) {
        for (auto it = print.header.cbegin(); it != print.header.cend(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    const int typeId = header(u"StockTypeID"_s).toInt();
    print.header.insert(u"PartyLabel"_s, partyLabel(typeId) + u':');
    // The accumulated payable belongs to a contact; a department id would name some other
    // contact's account.
    if (!isDepartmentType(typeId))
        print.header.insert(u"TotalBalance"_s,
                            queryScalar(db, u"Select Sum(Balance) As TotalBalance From AccountPayable Where ProviderID=:p"_s,
                                        {{u":p"_s, header(u"ProviderID"_s)}}));
    else
        print.header.insert(u"TotalBalance"_s, QVariant());

    print.lineFields = printLineFields();
    // Reads the price and amount only; the total comes from lineTotal, so it is rounded exactly.
    // LineNo is counted from 1 in DetailID order.
    QSqlQuery lines = runForward(db, uR"(Select B.GoodsName,B.GoodCode,B.Spec,B.Model,C.GoodsTypeName,A.Amount, A.UnitPrice As Price,A.DetailID,A.StorageID,A.Remark,D.GoodsUnitName From ((StockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID)) Left Join GoodsType C On (B.GoodsTypeID=C.GoodsTypeID)) Left Join GoodsUnit D On (B.GoodsUnitID=D.GoodsUnitID) Where A.StockBillID=:id Order By A.DetailID)"_s,
                                 {{u":id"_s, billId}});
    int number = 0;
    while (lines.next()) {
        const QVariant amount = lines.value(u"Amount"_s);
        const QVariant price = lines.value(u"Price"_s);
        print.lines.append({++number, lines.value(u"GoodsName"_s), lines.value(u"GoodCode"_s), lines.value(u"Spec"_s),
                            lines.value(u"Model"_s), lines.value(u"GoodsTypeName"_s), amount, price,
                            lineTotal(amount, price), lines.value(u"DetailID"_s), lines.value(u"StorageID"_s),
                            lines.value(u"Remark"_s), lines.value(u"GoodsUnitName"_s)});
    }

    // Without a stored layout the lines are left unpadded and printRowCount stays 0. With a row
    // count of 10, a bill of 3 lines gets 7 blank rows, while one of 12 lines keeps all 12.
    if (auto stored = ReportStore::defaultReport(db, ReportTypeStockIn, typeId)) {
        print.storedLayout = stored->content;
        print.printRowCount = stored->printRowCount;
        if (stored->printRowCount > 0)
            padLines(&print.lines, int(print.lineFields.size()), stored->printRowCount);
    }
    return print;
}

// Each blank row gets fieldCount empty values, so it is as wide as a real line and can be read by
// position; its LineNo is empty too.
void padLines(QList<QList<QVariant>> *lines, int fieldCount, int rowCount)
{
    while (lines->size() < rowCount) {
        QList<QVariant> blank;
        blank.resize(fieldCount);
        lines->append(blank);
    }
}

}
