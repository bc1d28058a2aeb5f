#pragma once

#include <QSqlDatabase>
#include <QString>

// A document kind whose posted flag closes it: while the flag is set, its header and lines
// cannot change. Every routine that posts, withdraws or writes such a document goes through
// the functions below, so the rule lives in one place.
struct PostedDocument
{
    QString table;          // StockBill
    QString key;            // StockBillID
    QString flag;           // IsSent: 1 = posted
    QString cancelFlag;     // IsCancelImport: set when withdrawn, cleared when posted again; may be empty
    QString notFound;       // 找不到该入库单!
    QString alreadyPosted;  // 该入库单已经入库,不能重复入库!
    QString notPosted;      // 该入库单尚未入库,不能取消入库!
    QString closed;         // 该入库单已经入库,不能修改!
};

namespace PostedDocuments {
extern const PostedDocument StockBill;
extern const PostedDocument Shipment;
extern const PostedDocument GoodsMove;
extern const PostedDocument StockCheck;
extern const PostedDocument OpeningStock;
}

// Sets the posted flag (and clears the cancel flag) only if the document is not posted;
// throws Refusal (not found / already posted) otherwise. The conditional update is checked
// by its row count, so of two clients posting at once exactly one succeeds.
void claimPosting(const QSqlDatabase &db, const PostedDocument &doc, int id);
// The same for a document that has a cancel flag, answering whether it was set: whether the
// document had been posted and withdrawn before. One statement on PostgreSQL.
bool claimPostingWasWithdrawn(const QSqlDatabase &db, const PostedDocument &doc, int id);
// Clears the posted flag (and sets the cancel flag) only if it is set; Refusal otherwise.
void claimUnposting(const QSqlDatabase &db, const PostedDocument &doc, int id);
// The first step of every save, line edit, import and delete of a document: throws Refusal
// when the document is missing or posted. It also locks the header row (PostgreSQL) so a
// posting that starts meanwhile waits for the write to commit.
void requireUnposted(const QSqlDatabase &db, const PostedDocument &doc, int id);
// Whether the flag is set; throws Refusal when the document does not exist.
bool isPosted(const QSqlDatabase &db, const PostedDocument &doc, int id);
