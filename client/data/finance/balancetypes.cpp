/*
 * Maintains the income and expense categories: lists them in display order and lets a user add,
 * edit, reorder and delete them. The listing first fills in missing order numbers in a transaction
 * of its own. The four changing routines check the journal right before they open a transaction,
 * and commit as their last step. Those that work on existing categories read the stored rows
 * through load inside that transaction, so they decide on what the database holds and not on what
 * a window last showed.
 */
#include "client/data/finance/balancetypes.h"

#include "client/data/auth/rightids.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/finance/financesql.h"

using namespace Qt::Literals::StringLiterals;

namespace Finance {

namespace {
const auto Gone = u"该收支分类已不存在,可能已被其他用户删除!"_s;

// Columns are taken by position, so the select list and the initializer must both follow the field
// order of BalanceTypeRow. A null parent or order reads as 0, and a flag counts as set only when
// it equals 1.
BalanceTypeRow load(const QSqlDatabase &db, int balanceTypeId)
{
    QSqlQuery q = runForward(db, u"Select BalanceTypeID, BalanceTypeName, Type, ParentBalanceTypeID, SortNum, IsStat, "
                                  "IsSystem, Remark From BalanceType Where BalanceTypeID = :id"_s,
                             {{u":id"_s, balanceTypeId}});
    if (!q.next())
        throw Refusal(Gone);
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
            q.value(5).toInt() == 1, q.value(6).toInt() == 1, q.value(7).toString()};
}
}

QList<BalanceTypeRow> balanceTypes(const QSqlDatabase &db)
{
    {
        // The inner block ends this transaction before the listing begins. A row with id 12 and no
        // order gets SortNum 12.
        Transaction tx(db);
        runBound(db, u"Update BalanceType Set SortNum = BalanceTypeID Where SortNum Is Null"_s);
        tx.commit();
    }
    QList<BalanceTypeRow> rows;
    // BalanceTypeID settles ties between equal order numbers, so the list keeps one order from
    // load to load.
    QSqlQuery q = runForward(db, u"Select BalanceTypeID, BalanceTypeName, Type, ParentBalanceTypeID, SortNum, IsStat, "
                                  "IsSystem, Remark From BalanceType Order By SortNum, BalanceTypeID"_s);
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                     q.value(5).toInt() == 1, q.value(6).toInt() == 1, q.value(7).toString()});
    return rows;
}

int addBalanceType(const QSqlDatabase &db, const Context &context, int type, int parentId)
{
    requireRight(db, context, RightId::Journal);
    Transaction tx(db);
    // Any type other than 1 is stored as 2, so the column holds no third kind from here.
    const int id = Sql::insert(db, u"Insert Into BalanceType (BalanceTypeName, Type, ParentBalanceTypeID, IsStat, IsSystem, "
                                    "IsDel, UserNum) Values (:name, :type, :parent, 1, 0, 0, :user)"_s,
                               u"BalanceTypeID"_s,
                               {{u":name"_s, u"新增分类"_s}, {u":type"_s, type == 1 ? 1 : 2}, {u":parent"_s, parentId},
                                {u":user"_s, context.userId}});
    // The id is known only after the insert, hence the second statement: new category 31 gets
    // SortNum 31.
    runBound(db, u"Update BalanceType Set SortNum = BalanceTypeID Where BalanceTypeID = :id"_s, {{u":id"_s, id}});
    tx.commit();
    return id;
}

void saveBalanceType(const QSqlDatabase &db, const Context &context, const BalanceTypeRow &row)
{
    requireRight(db, context, RightId::Journal);
    Transaction tx(db);
    const BalanceTypeRow stored = load(db, row.balanceTypeId);
    // The stored flag decides, so a caller cannot rename a system category by clearing isSystem in
    // its row. Other names are trimmed first, which makes a name of blanks count as empty.
    const QString name = stored.isSystem ? stored.name : row.name.trimmed();
    if (name.isEmpty())
        throw Refusal(u"请输入分类类目名称!"_s);
    // Type, parent and order are not written; differing values for them in the row are ignored.
    runBound(db, u"Update BalanceType Set BalanceTypeName = :name, IsStat = :stat, Remark = :remark "
                 "Where BalanceTypeID = :id"_s,
             {{u":name"_s, name}, {u":stat"_s, row.isStat ? 1 : 0}, {u":remark"_s, Sql::textOrNull(row.remark)},
              {u":id"_s, row.balanceTypeId}});
    tx.commit();
}

void swapBalanceTypeOrder(const QSqlDatabase &db, const Context &context, int firstId, int secondId)
{
    requireRight(db, context, RightId::Journal);
    Transaction tx(db);
    // Both orders are read before either is written. With 4 and 9, the first category gets 9 and
    // the second still gets 4.
    const BalanceTypeRow first = load(db, firstId);
    const BalanceTypeRow second = load(db, secondId);
    const QString update = u"Update BalanceType Set SortNum = :sort Where BalanceTypeID = :id"_s;
    runBound(db, update, {{u":sort"_s, second.sortNum}, {u":id"_s, firstId}});
    runBound(db, update, {{u":sort"_s, first.sortNum}, {u":id"_s, secondId}});
    tx.commit();
}

void deleteBalanceType(const QSqlDatabase &db, const Context &context, int balanceTypeId)
{
    requireRight(db, context, RightId::Journal);
    Transaction tx(db);
    const BalanceTypeRow row = load(db, balanceTypeId);
    // Entries refer to their category by id, and sub-categories to their parent in the same way,
    // so deleting a row still in use would leave those ids pointing at nothing.
    if (queryScalar(db, u"Select Count(*) From Balance Where BalanceTypeID = :id"_s, {{u":id"_s, balanceTypeId}}).toInt() > 0)
        throw Refusal(u"该收支分类在收支管理中已被使用,不能被删除!"_s);
    if (queryScalar(db, u"Select Count(*) From BalanceType Where ParentBalanceTypeID = :id"_s, {{u":id"_s, balanceTypeId}}).toInt() > 0)
        throw Refusal(u"该收支分类下还有子分类,不能被删除!"_s);
    // The automatic entries look these up by name; without them they would lose their category.
    if (row.isSystem)
        throw Refusal(u"系统分类不能被删除!"_s);
    runBound(db, u"Delete From BalanceType Where BalanceTypeID = :id"_s, {{u":id"_s, balanceTypeId}});
    tx.commit();
}

}
