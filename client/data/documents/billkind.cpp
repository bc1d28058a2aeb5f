/*
 * Describes the four bills as constant data and builds the fixed part of their numbers. Each
 * constant ties a posted document to its number column, line table and writable columns, so code
 * that takes a BillKind can serve all of them; functions special to one kind are plugged in as
 * pointers at the end. Values match the struct's members by position, so their order must follow
 * the declaration.
 */
#include "client/data/documents/billkind.h"

#include "client/data/documents/goodsmoves.h"
#include "client/data/documents/stockchecks.h"
#include "client/data/documents/stockinbills.h"

using namespace Qt::Literals::StringLiterals;

QString BillKind::codePrefix(int typeId, const QDate &date) const
{
    // Type 3 on 7 May 2024 turns "RK-0%1-" into "RK-03-20240507-"; the 0 is literal, so type 12
    // gives "RK-012-". A head without %1, such as "DB-", skips arg(), which would warn about the
    // missing marker.
    const QString head = codeHead.contains(u"%1"_s) ? codeHead.arg(typeId) : codeHead;
    return head + date.toString(u"yyyyMMdd"_s) + u'-';
}

namespace BillKinds {

// Only the address of the document is taken, so these constants do not depend on it being
// initialised first.
const BillKind StockIn{
    &PostedDocuments::StockBill, u"StockBillCode"_s, u"RK-0%1-"_s, u"StockDetail"_s, u"DetailID"_s,
    {u"ProviderID"_s, u"StockDate"_s, u"RealPay"_s, u"StorageID"_s, u"ShouldPay"_s, u"Remark"_s, u"UserID"_s,
     u"PaperCode"_s, u"MakeBillMan"_s, u"Manager"_s, u"StockTypeID"_s, u"AddDate"_s, u"AccountID"_s, u"Director"_s,
     u"FinanceStaff"_s, u"BookKeeper"_s, u"StoreKeeper"_s, u"OtherCharge"_s, u"Carriage"_s},
    {u"GoodsID"_s, u"Amount"_s, u"UnitPrice"_s, u"ProduceDate"_s, u"StorageID"_s, u"Remark"_s,
     u"PeriodOfValidity"_s, u"BatchNo"_s, u"Width"_s, u"Height"_s, u"Area"_s},
    nullptr,
    &StockInBills::storeShouldPay,
};

// No functions follow the column lists, so the pointers keep their null defaults.
const BillKind Shipment{
    &PostedDocuments::Shipment, u"ShipmentBillCode"_s, u"CK-0%1-"_s, u"ShipmentDetail"_s, u"DetailID"_s,
    {u"ShipmentDate"_s, u"UserID"_s, u"CustomerID"_s, u"Remark"_s, u"StorageID"_s, u"ShouldReceive"_s,
     u"RealReceive"_s, u"MakeBillMan"_s, u"Manager"_s, u"ShipmentTypeID"_s, u"CustomerName"_s, u"PaperCode"_s,
     u"Rebate"_s, u"AddDate"_s, u"AccountID"_s, u"OriginalPrice"_s, u"StoreKeeper"_s, u"BookKeeper"_s,
     u"FinanceStaff"_s, u"Director"_s, u"Receiver"_s, u"DeliverAddress"_s, u"Carriage"_s, u"OtherCharge"_s,
     u"Freight"_s},
    {u"GoodsID"_s, u"UnitPrice"_s, u"Remark"_s, u"StorageID"_s, u"Amount"_s, u"StockPrice"_s, u"Rebate"_s,
     u"DeliverPrice"_s, u"OtherCharge"_s, u"Title"_s, u"BatchNo"_s, u"PrintPrice"_s, u"PrintAmount"_s,
     u"PrintUnit"_s, u"PrintSpec"_s},
};

// DetailID is an ordinary column here, the batch key that lineFromBatchRow() copies; the line's
// own key is MoveDetailID.
const BillKind GoodsMove{
    &PostedDocuments::GoodsMove, u"MoveCode"_s, u"DB-"_s, u"GoodsMoveDetail"_s, u"MoveDetailID"_s,
    {u"MoveDate"_s, u"AddDate"_s, u"SourceStorageID"_s, u"DestStorageID"_s, u"PaperCode"_s, u"UserID"_s,
     u"Manager"_s, u"Remark"_s},
    {u"GoodsID"_s, u"Amount"_s, u"Price"_s, u"ProduceDate"_s, u"MoveAmount"_s, u"StorageID"_s,
     u"PeriodOfValidity"_s, u"AddDate"_s, u"DetailID"_s, u"Remark"_s, u"StockBillID"_s, u"StockDate"_s,
     u"StockPrice"_s},
    &GoodsMoves::checkLine,
};

const BillKind StockCheck{
    &PostedDocuments::StockCheck, u"CheckCode"_s, u"PD-"_s, u"StockCheckDetail"_s, u"CheckDetailID"_s,
    {u"StorageID"_s, u"CheckDate"_s, u"PaperCode"_s, u"UserID"_s, u"Manager"_s, u"GoodsType"_s, u"Balance"_s,
     u"Remark"_s, u"Title"_s, u"AddDate"_s},
    {u"DetailID"_s, u"GoodsID"_s, u"StorageID"_s, u"Amount"_s, u"CheckAmount"_s, u"Price"_s, u"ProduceDate"_s,
     u"PeriodOfValidity"_s, u"AddDate"_s, u"Remark"_s},
    nullptr,
    &StockChecks::storeBalance,
};

}
