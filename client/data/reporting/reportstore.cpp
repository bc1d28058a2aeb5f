/*
 * Reads and writes the stored layouts in ReportList and the rows naming their kinds in ReportType.
 * Layout bytes pass through unparsed, so checking them is up to the caller. Listing and finding
 * return a row's details without its content, which is fetched separately by id. New and copied
 * rows start as non-default, and setDefault is what makes one the layout that defaultReport finds.
 * The clipboard helpers carry just a report id, which copy can take as its source.
 */
#include "client/data/reporting/reportstore.h"

#include "client/data/db/dbdate.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/reporting/reportkinds.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace ReportStore {

namespace {

// The caller takes only the first row, so the ordering decides which one wins if several are
// marked default: the lowest ReportID.
const auto DefaultOfKind = u"Select ReportContent, PrintRowCount, ReportName From ReportList Where ReportTypeID=:t And TwoTypeID=:s And IsDefault = 1 Order By ReportID"_s;
// Each sub-kind may have its own default, so several matches are normal here; again the lowest
// ReportID wins.
const auto DefaultOfAnySubKind = u"Select ReportContent, PrintRowCount, ReportName From ReportList Where ReportTypeID=:t And IsDefault = 1 Order By ReportID"_s;
const auto ListOfKind = uR"(
    Select ReportID, ReportTypeID, TwoTypeID, ReportName, AddDate, IsDefault, PrintRowCount, Remark
      From ReportList Where ReportTypeID=:t And TwoTypeID=:s Order By ReportID)"_s;
const auto OneReport = uR"(
    Select ReportID, ReportTypeID, TwoTypeID, ReportName, AddDate, IsDefault, PrintRowCount, Remark
      From ReportList Where ReportID=:id)"_s;

// Looks columns up by name, so a query passed here must select all eight of them, in any order.
// Null numbers read as 0 and null text as empty, and only an IsDefault of exactly 1 counts as
// default.
StoredReport readRow(const QSqlQuery &q)
{
    StoredReport r;
    r.reportId = q.value(u"ReportID"_s).toInt();
    r.typeId = q.value(u"ReportTypeID"_s).toInt();
    r.twoTypeId = q.value(u"TwoTypeID"_s).toInt();
    r.name = q.value(u"ReportName"_s).toString();
    r.addDate = q.value(u"AddDate"_s).toDateTime();
    r.isDefault = q.value(u"IsDefault"_s).toInt() == 1;
    r.printRowCount = q.value(u"PrintRowCount"_s).toInt();
    r.remark = q.value(u"Remark"_s).toString();
    return r;
}

QVariant blob(const QByteArray &bytes)
{
    return QVariant(bytes);
}

} // namespace

std::optional<DefaultReport> defaultReport(const QSqlDatabase &db, int typeId, int twoTypeId)
{
    // The two statements differ in their placeholders, so :s is bound only where it occurs.
    QSqlQuery q = twoTypeId == AnySubKind
        ? runForward(db, DefaultOfAnySubKind, {{u":t"_s, typeId}})
        : runForward(db, DefaultOfKind, {{u":t"_s, typeId}, {u":s"_s, twoTypeId}});
    if (!q.next())
        return std::nullopt;
    // Read by position, so both default queries must keep content, row count and name in this
    // order.
    return DefaultReport{q.value(0).toByteArray(), q.value(1).toInt(), q.value(2).toString()};
}

std::optional<QByteArray> defaultContent(const QSqlDatabase &db, int typeId, int twoTypeId)
{
    // Nothing means that no default row exists; a default row whose content is null still gives a
    // value, an empty byte array.
    if (auto report = defaultReport(db, typeId, twoTypeId))
        return report->content;
    return std::nullopt;
}

// Can be called repeatedly, since an existing row is left as it is, even if its name differs. The
// built-in name takes precedence over `name`, which only fills in for an unknown kind.
void ensureReportType(const QSqlDatabase &db, int typeId, int twoTypeId, const QString &name)
{
    const QVariantMap key = {{u":t"_s, typeId}, {u":s"_s, twoTypeId}};
    if (queryScalar(db, u"Select Count(*) From ReportType Where ReportTypeID =:t And TwoTypeID = :s"_s, key).toInt() > 0)
        return;
    QString typeName = reportTypeName(typeId, twoTypeId);
    if (typeName.isEmpty())
        typeName = name;
    // The kind's own type id is also stored as its parent. The order number leaves six places per
    // type: (2, 3) gives 2 * 6 + 3 - 6 = 9.
    runBound(db, uR"(Insert Into ReportType (ReportTypeID, TwoTypeID, ParentReportTypeID, OrderNo, ReportTypeName)
                     Values (:t, :s, :p, :o, :n))"_s,
             {{u":t"_s, typeId}, {u":s"_s, twoTypeId}, {u":p"_s, typeId},
              {u":o"_s, reportTypeOrderNo(typeId, twoTypeId)}, {u":n"_s, typeName}});
}

QString reportTypeNameStored(const QSqlDatabase &db, int typeId, int twoTypeId)
{
    return QueryScalarText(db, u"Select ReportTypeName From ReportType Where ReportTypeID =:t And TwoTypeID = :s"_s,
                           {{u":t"_s, typeId}, {u":s"_s, twoTypeId}});
}

QList<StoredReport> list(const QSqlDatabase &db, int typeId, int twoTypeId)
{
    QList<StoredReport> result;
    QSqlQuery q = runForward(db, ListOfKind, {{u":t"_s, typeId}, {u":s"_s, twoTypeId}});
    while (q.next())
        result << readRow(q);
    return result;
}

std::optional<StoredReport> find(const QSqlDatabase &db, int reportId)
{
    QSqlQuery q = runForward(db, OneReport, {{u":id"_s, reportId}});
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

QByteArray content(const QSqlDatabase &db, int reportId)
{
    return queryScalar(db, u"Select ReportContent From ReportList Where ReportID=:id"_s, {{u":id"_s, reportId}}).toByteArray();
}

// The print row count starts at 0, which lets the page decide, and the remark starts empty; both
// can be set later with saveDetails.
int add(const QSqlDatabase &db, int typeId, int twoTypeId, const QString &name, const QByteArray &content)
{
    return insertReturningKey(db, uR"(Insert Into ReportList (ReportTypeID, TwoTypeID, ReportName, AddDate, IsDefault, PrintRowCount, Remark, ReportContent)
                                     Values (:t, :s, :n, :d, 0, 0, :r, :c))"_s, u"ReportID"_s,
                             {{u":t"_s, typeId}, {u":s"_s, twoTypeId}, {u":n"_s, name},
                              {u":d"_s, DbDate::value(QDateTime::currentDateTime())}, {u":r"_s, QString()}, {u":c"_s, blob(content)}});
}

void saveContent(const QSqlDatabase &db, int reportId, const QByteArray &content)
{
    // Touches the content alone: name, remark, default mark and AddDate stay as they were.
    runBound(db, u"Update ReportList Set ReportContent=:c Where ReportID=:id"_s, {{u":c"_s, blob(content)}, {u":id"_s, reportId}});
}

void saveDetails(const QSqlDatabase &db, int reportId, const QString &name, const QString &remark, int printRowCount)
{
    runBound(db, u"Update ReportList Set ReportName=:n, Remark=:r, PrintRowCount=:p Where ReportID=:id"_s,
             {{u":n"_s, name}, {u":r"_s, remark}, {u":p"_s, printRowCount}, {u":id"_s, reportId}});
}

void setDefault(const QSqlDatabase &db, int typeId, int twoTypeId, int reportId)
{
    Transaction tx(db);
    // Clearing has to come first, because it covers the chosen report as well; in the other order
    // the new default would be wiped.
    runBound(db, u"Update ReportList Set IsDefault=0 Where ReportTypeID=:t And TwoTypeID=:s"_s,
             {{u":t"_s, typeId}, {u":s"_s, twoTypeId}});
    // Matches by id alone, so `reportId` must belong to the given kind. Otherwise this kind ends
    // up without a default and a report of another kind is marked.
    runBound(db, u"Update ReportList Set IsDefault=1 Where ReportID=:id"_s, {{u":id"_s, reportId}});
    tx.commit();
}

void remove(const QSqlDatabase &db, int reportId)
{
    runBound(db, u"Delete From ReportList Where ReportID=:id"_s, {{u":id"_s, reportId}});
}

// The name is taken over unchanged, so a copy within the same kind shares it with its source and
// differs by id and date.
int copy(const QSqlDatabase &db, int sourceId, int typeId, int twoTypeId)
{
    QSqlQuery q = runForward(db, u"Select ReportName, PrintRowCount, Remark, ReportContent From ReportList Where ReportID=:id"_s,
                             {{u":id"_s, sourceId}});
    // Zero serves as "not found" here, and parseClipboardText likewise refuses ids that are not
    // positive.
    if (!q.next())
        return 0;
    return insertReturningKey(db, uR"(Insert Into ReportList (ReportTypeID, TwoTypeID, ReportName, AddDate, IsDefault, PrintRowCount, Remark, ReportContent)
                                     Values (:t, :s, :n, :d, 0, :p, :r, :c))"_s, u"ReportID"_s,
                             {{u":t"_s, typeId}, {u":s"_s, twoTypeId}, {u":n"_s, q.value(0).toString()},
                              {u":d"_s, DbDate::value(QDateTime::currentDateTime())}, {u":p"_s, q.value(1).toInt()},
                              {u":r"_s, q.value(2).toString()}, {u":c"_s, blob(q.value(3).toByteArray())}});
}

QString clipboardText(int reportId)
{
    return u"ReportID:"_s + QString::number(reportId);
}

// Accepts what clipboardText writes, with spaces allowed around the number: "ReportID: 42 " gives
// 42. "ReportID42" has no colon, and "ReportID:" and "ReportID:0" have no usable id, so they give
// nothing.
std::optional<int> parseClipboardText(const QString &text)
{
    if (!text.startsWith(u"ReportID"_s))
        return std::nullopt;
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    bool ok = false;
    // toInt also clears `ok` for trailing text or a number too large for int.
    const int id = text.mid(colon + 1).trimmed().toInt(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

} // namespace ReportStore
