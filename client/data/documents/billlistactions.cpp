#include "client/data/documents/billlistactions.h"

#include "client/data/db/refusal.h"
#include "client/data/documents/billstore.h"

using namespace Qt::Literals::StringLiterals;

namespace BillListActions {

bool mayUnpost(int userId)
{
    return userId == 1;
}

void post(const QSqlDatabase &db, const LedgerContext &context, Posting routine, int billId)
{
    routine(db, context, billId);
}

void unpost(const QSqlDatabase &db, const LedgerContext &context, Posting routine, int billId)
{
    if (!mayUnpost(context.userId))
        throw Refusal(u"只有系统管理员(用户编号为1)才能取消已过帐的单据！"_s);
    routine(db, context, billId);
}

void remove(const QSqlDatabase &db, const BillKind &kind, int billId)
{
    // The saving routines' rule: a posted bill (or one posted by another client a moment
    // ago) keeps its lines and header.
    Bills::deleteBill(db, kind, billId);
}

}
