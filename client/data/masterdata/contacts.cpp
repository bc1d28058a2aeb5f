/*
 * Keeps the contacts in CustomerInfo and their group tree in CustomerGroup, and turns typed web
 * and mail text into URLs. Apart from renameGroup(), a write opens a Transaction, makes its checks
 * and changes inside it and commits last, so a Refusal thrown on the way leaves before the commit.
 * Deletes ask first what still points at the row: contacts through the list of uses, groups
 * through two direct queries. The MemberInfo table decides who is a member, and IsMember on the
 * contact is a copy that saveContact() sets and refreshMemberFlags() brings back in line.
 */
#include "client/data/masterdata/contacts.h"

#include "client/data/db/dialect.h"
#include "client/data/db/refusal.h"
#include "client/data/db/rowvalues.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/masterdata/recorduses.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Contacts {

namespace {
const auto NoName = u"客户名称不能为空,请输入!"_s;

// Stock-in types 3 and 4 and shipment type 3 have a department as their party, whose
// DeptID may equal a CustomerID: those bills are not the contact's.
const QList<RecordUse> &contactUseList()
{
    // Coalesce counts a bill without a type as the contact's. Without it, Null Not In (3,4) is not
    // true in SQL, the bill would be passed over and a contact still in use could be deleted.
    static const QList<RecordUse> uses{
        {u"入库单"_s, u"Select 1 From StockBill Where Coalesce(StockTypeID,0) Not In (3,4) And ProviderID=:id"_s},
        {u"出库单"_s, u"Select 1 From ShipmentBill Where Coalesce(ShipmentTypeID,0)<>3 And CustomerID=:id"_s},
        {u"应收款"_s, u"Select 1 From AccountReceivable Where CustomerID=:id"_s},
        {u"应付款"_s, u"Select 1 From AccountPayable Where ProviderID=:id"_s},
        {u"会员"_s, u"Select 1 From MemberInfo Where CustomerID=:id"_s},
        {u"积分记录"_s, u"Select 1 From ScoreHistory Where CustomerID=:id"_s},
    };
    return uses;
}

// Keeps null apart from empty text: a null becomes a null string, to be stored as NULL, while ""
// stays "".
QVariant textOrNull(const QVariant &value)
{
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value.toString());
}
} // namespace

const QStringList &editableColumns()
{
    // The position here numbers the placeholder in saveContact(), so CustomerName is :c0 and
    // Remark :c11. The names are joined into the SQL as they stand, so they must be fixed column
    // names and never typed text.
    static const QStringList columns{u"CustomerName"_s, u"ContactMan"_s, u"ContactPhone"_s, u"MobilePhone"_s,
                                     u"FaxNum"_s, u"Address"_s, u"ZipCode"_s, u"Url"_s, u"Email"_s,
                                     u"OICQ"_s, u"MSN"_s, u"Remark"_s};
    return columns;
}

int GetCustomerIDByName(const QSqlDatabase &db, const QString &name)
{
    // Ordered by the key, so two contacts of one name give the same answer on both back ends.
    const QVariant id = queryScalar(db, u"Select CustomerID From CustomerInfo Where CustomerName=:name Order By CustomerID Limit 1"_s,
                                    {{u":name"_s, name}});
    return id.isNull() ? 0 : id.toInt();
}

int refreshMemberFlags(const QSqlDatabase &db)
{
    Transaction tx(db);
    // The two updates touch different rows, those without a MemberInfo row and those with one, so
    // the sum counts no contact twice. One stale flag cleared and two new ones set return 3.
    const int cleared = runBound(db, uR"(Update CustomerInfo Set IsMember=Null Where IsMember Is Not Null
        And Not Exists (Select 1 From MemberInfo M Where M.CustomerID=CustomerInfo.CustomerID))"_s).numRowsAffected();
    // IsMember Is Null is tested by itself, because Null<>'1' is not true and a contact never
    // flagged would be missed.
    const int set = runBound(db, uR"(Update CustomerInfo Set IsMember='1' Where (IsMember Is Null Or IsMember<>'1')
        And Exists (Select 1 From MemberInfo M Where M.CustomerID=CustomerInfo.CustomerID))"_s).numRowsAffected();
    tx.commit();
    return cleared + set;
}

int saveContact(const QSqlDatabase &db, int kind, int groupId, const QVariantMap &values, bool member)
{
    // The name is stored trimmed, and a name of blanks counts as empty; the other columns keep
    // their blanks.
    const QString name = fieldOf(values, u"CustomerName"_s).toString().trimmed();
    if (name.isEmpty())
        throw Refusal(NoName);
    QVariantMap bound;
    QStringList columns, marks, sets;
    // Builds the pieces of both statements in step: i = 1 gives the column ContactMan, the mark
    // :c1 and the assignment ContactMan=:c1. All twelve columns are written, so a null value
    // clears what the row held before.
    for (int i = 0; i < editableColumns().size(); ++i) {
        const QString &column = editableColumns().at(i);
        const QString mark = u":c"_s + QString::number(i);
        bound.insert(mark, column == u"CustomerName"_s ? QVariant(name) : textOrNull(fieldOf(values, column)));
        columns << column;
        marks << mark;
        sets << column + u'=' + mark;
    }

    Transaction tx(db);
    int id = fieldOf(values, u"CustomerID"_s).toInt();
    if (id == 0) {
        // Kind and group are bound for a new contact alone. An update leaves both as stored,
        // whatever the arguments say; moveContacts() changes the group.
        bound.insert(u":kind"_s, kind);
        bound.insert(u":group"_s, groupId);
        id = insertReturningKey(db, u"Insert Into CustomerInfo ("_s + columns.join(u", "_s) + u", CustomerKind, GroupID) Values ("_s
                                     + marks.join(u", "_s) + u", :kind, :group)"_s,
                             u"CustomerID"_s, bound);
    } else {
        bound.insert(u":id"_s, id);
        // No row affected means that the contact was deleted meanwhile. The throw comes before the
        // bills are renamed.
        if (runBound(db, u"Update CustomerInfo Set "_s + sets.join(u", "_s) + u" Where CustomerID=:id"_s, bound).numRowsAffected() == 0)
            throw Refusal(u"该记录已不存在!"_s);
        // Bills carry the contact's current name.
        runBound(db, u"Update ShipmentBill Set CustomerName=:name Where CustomerID=:id And Coalesce(ShipmentTypeID,0)<>3"_s,
                 {{u":name"_s, name}, {u":id"_s, id}});
    }
    // A member row is added for a customer that has none, so saving twice adds one row. With
    // `member` false an existing row stays: this method does not end a membership.
    if (member && kind == Customer
        && queryScalar(db, u"Select 1 From MemberInfo Where CustomerID=:id Limit 1"_s, {{u":id"_s, id}}).isNull()) {
        // The mobile number goes first and the contact phone stands in when it is empty; the
        // insert below keeps the first 20 characters.
        QString phone = fieldOf(values, u"MobilePhone"_s).toString();
        if (phone.isEmpty())
            phone = fieldOf(values, u"ContactPhone"_s).toString();
        // A new member starts at zero points, so the member list shows figures, not blanks.
        runBound(db, uR"(Insert Into MemberInfo (AddDate, CustomerID, ContractPhone, Address,
                InitScore, IncomeScore, PayoutScore, ScoreSum)
            Values (:date, :id, :phone, :address, 0, 0, 0, 0))"_s,
                 {{u":date"_s, QDate::currentDate()}, {u":id"_s, id}, {u":phone"_s, phone.left(20)},
                  {u":address"_s, textOrNull(fieldOf(values, u"Address"_s))}});
        // Set in the same transaction as the new row, so the flag already agrees with what
        // refreshMemberFlags() would write.
        runBound(db, u"Update CustomerInfo Set IsMember='1' Where CustomerID=:id"_s, {{u":id"_s, id}});
    }
    tx.commit();
    return id;
}

QStringList contactUses(const QSqlDatabase &db, int customerId)
{
    return findRecordUses(db, contactUseList(), customerId);
}

void deleteContacts(const QSqlDatabase &db, const QList<int> &customerIds)
{
    // One transaction spans the whole list: when the third contact is in use, the throw skips the
    // commit for the two deleted before it. An id without a row is passed over silently.
    Transaction tx(db);
    for (int id : customerIds) {
        const QStringList uses = contactUses(db, id);
        if (!uses.isEmpty()) {
            // The name is read for the message alone; without one the message speaks of 该记录 and
            // leaves out the quotes.
            const QString name = queryScalar(db, u"Select CustomerName From CustomerInfo Where CustomerID=:id"_s, {{u":id"_s, id}}).toString();
            throw Refusal(inUseMessage(u"记录"_s + (name.isEmpty() ? QString() : u"“"_s + name + u"”"_s), uses));
        }
        runBound(db, u"Delete From CustomerInfo Where CustomerID=:id"_s, {{u":id"_s, id}});
    }
    tx.commit();
}

void moveContacts(const QSqlDatabase &db, const QList<int> &customerIds, int groupId)
{
    Transaction tx(db);
    for (int id : customerIds)
        runBound(db, u"Update CustomerInfo Set GroupID=:group Where CustomerID=:id"_s, {{u":group"_s, groupId}, {u":id"_s, id}});
    tx.commit();
}

QUrl webAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.contains(QRegularExpression(u"\\s"_s)))
        return {};
    QUrl url(text, QUrl::StrictMode);
    if (url.scheme().isEmpty() || !text.contains(u"://"_s))
        url = QUrl(u"http://"_s + text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A name before "@" would let "http://bank.cn@elsewhere" pass for the bank.
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    return url;
}

QUrl mailAddress(const QString &typed)
{
    const QString address = typed.trimmed();
    // One address: no blanks, no second address, no query that could add a body or more recipients.
    static const QRegularExpression oneAddress(u"^[^\\s@?&,;:<>\"/]+@[^\\s@?&,;:<>\"/]+\\.[^\\s@?&,;:<>\"/]+$"_s);
    if (!oneAddress.match(address).hasMatch())
        return {};
    // Built from its parts, not parsed from one string: setPath() takes the address as plain text,
    // so a percent sign in it is not decoded into another character.
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(address);
    return url;
}

int addGroup(const QSqlDatabase &db, int kind, int parentId, const QString &name, int userId)
{
    Transaction tx(db);
    const int id = insertReturningKey(db, uR"(Insert Into CustomerGroup (GroupName, ParentGroupID, CustomerKind, GroupType, UserNum, Createdate)
        Values (:name, :parent, :kind, 1, :user, :now))"_s,
                                   u"GroupID"_s,
                                   {{u":name"_s, name}, {u":parent"_s, parentId}, {u":kind"_s, kind}, {u":user"_s, userId},
                                    {u":now"_s, Dialect::serverNow(db)}});
    tx.commit();
    return id;
}

int parentGroup(const QSqlDatabase &db, int groupId)
{
    // A missing row and a Null parent both turn into 0, so the caller cannot tell a deleted group
    // from one at the top.
    return queryScalar(db, u"Select ParentGroupID From CustomerGroup Where GroupID=:id"_s, {{u":id"_s, groupId}}).toInt();
}

void renameGroup(const QSqlDatabase &db, int groupId, const QString &name)
{
    runBound(db, u"Update CustomerGroup Set GroupName=:name Where GroupID=:id"_s, {{u":name"_s, name}, {u":id"_s, groupId}});
}

void deleteGroup(const QSqlDatabase &db, int groupId)
{
    // Contacts are looked for before sub-groups, so a group holding both is refused with the
    // message about its data. A group that is already gone passes both checks and deletes nothing.
    Transaction tx(db);
    const QVariantMap id{{u":id"_s, groupId}};
    if (!queryScalar(db, u"Select 1 From CustomerInfo Where GroupID=:id Limit 1"_s, id).isNull())
        throw Refusal(u"该分组下有数据，该分组不能被删除！"_s);
    if (!queryScalar(db, u"Select 1 From CustomerGroup Where ParentGroupID=:id Limit 1"_s, id).isNull())
        throw Refusal(u"该分组下还有子分组，该分组不能被删除！"_s);
    runBound(db, u"Delete From CustomerGroup Where GroupID=:id"_s, id);
    tx.commit();
}

void moveGroup(const QSqlDatabase &db, int groupId, int parentId)
{
    Transaction tx(db);
    // Walk up from the new parent: meeting the group itself would make a loop the tree
    // could never show.
    for (int at = parentId, steps = 0; at != 0 && steps < 10000; ++steps) {
        // With 9 under 7 and 7 under 5, moving 5 below 9 visits 9, 7 and then 5, and is refused.
        // Moving a group below itself is caught on the first step, and parent 0 skips the walk.
        if (at == groupId)
            throw Refusal(u"不能把分组移到它自己的下级分组中!"_s);
        // A parent that no longer exists reads as 0 and ends the walk. The limit of 10000 steps
        // ends it too when the stored groups already form a loop that does not contain this one.
        at = queryScalar(db, u"Select ParentGroupID From CustomerGroup Where GroupID=:id"_s, {{u":id"_s, at}}).toInt();
    }
    runBound(db, u"Update CustomerGroup Set ParentGroupID=:parent Where GroupID=:id"_s, {{u":parent"_s, parentId}, {u":id"_s, groupId}});
    tx.commit();
}

}
