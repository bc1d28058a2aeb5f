#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

// 数据初始化: a company starts afresh with its master data. Every document, the stock
// ledger, payables, receivables, their registrations and every journal entry but the
// opening balances ("初始余额") are deleted, then the running balances are recomputed.
// Keys keep counting on from where they were, so an old printout never names a new row.
namespace DataInit {

// The tables emptied whole, in the order they are emptied.
const QStringList &emptiedTables();

// Runs the initialisation as one transaction that keeps every other writer out: it
// commits whole or leaves every table as it was. Refused (Refusal) for any user but
// user 1, and while another client is writing (posting, saving a bill or a payment)
// for longer than the connection waits for a lock. `progress(done, total)` is called
// after each step; it must not process user input or run SQL.
void run(const QSqlDatabase &db, int userId, const std::function<void(int done, int total)> &progress = {});

inline constexpr const char16_t *OnlyFirstUserText = u"只有系统管理员(用户编号为1)才能执行数据初始化操作！";
inline constexpr const char16_t *OthersWritingText = u"其他用户正在录入或过帐单据，请在其他用户退出后再进行初始化操作！";

}
