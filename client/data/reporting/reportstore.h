#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The stored report layouts (ReportList) and their kinds (ReportType). Plain routines over
// the connection; failures throw DbError.
namespace ReportStore {

// Any sub-kind: the prints that look a layout up by kind alone.
inline constexpr int AnySubKind = -1;

struct StoredReport
{
    int reportId = 0;
    int typeId = 0;
    int twoTypeId = 0;
    QString name;
    QDateTime addDate;
    bool isDefault = false;
    int printRowCount = 0;
    QString remark;
};

// The ReportContent of the default layout of a kind, if one is stored.
std::optional<QByteArray> defaultContent(const QSqlDatabase &db, int typeId, int twoTypeId = AnySubKind);
// The same with the row's 打印记录行数 (0: as many rows as fit on a page).
struct DefaultReport
{
    QByteArray content;
    int printRowCount = 0;
    QString name;
};
std::optional<DefaultReport> defaultReport(const QSqlDatabase &db, int typeId, int twoTypeId = AnySubKind);

// Inserts the ReportType row of (T, S) when there is none; `name` is used for a kind the
// built-in table does not know.
void ensureReportType(const QSqlDatabase &db, int typeId, int twoTypeId, const QString &name = {});
QString reportTypeNameStored(const QSqlDatabase &db, int typeId, int twoTypeId);

QList<StoredReport> list(const QSqlDatabase &db, int typeId, int twoTypeId);
std::optional<StoredReport> find(const QSqlDatabase &db, int reportId);
QByteArray content(const QSqlDatabase &db, int reportId);

// A new row of the kind (AddDate now, not default); returns its ReportID.
int add(const QSqlDatabase &db, int typeId, int twoTypeId, const QString &name, const QByteArray &content);
void saveContent(const QSqlDatabase &db, int reportId, const QByteArray &content);
void saveDetails(const QSqlDatabase &db, int reportId, const QString &name, const QString &remark, int printRowCount);
// Clears IsDefault on every layout of the kind and sets it on this one, in one transaction.
void setDefault(const QSqlDatabase &db, int typeId, int twoTypeId, int reportId);
void remove(const QSqlDatabase &db, int reportId);
// Copies a row, every column but the key, into a new row of the given kind with AddDate
// now and IsDefault 0. Returns the new ReportID, or 0 when the source row does not exist.
int copy(const QSqlDatabase &db, int sourceId, int typeId, int twoTypeId);

// "ReportID:" + id, the clipboard text of "复制".
QString clipboardText(int reportId);
// The id in a clipboard text that starts with "ReportID" and has a number after the
// colon; nothing for any other text.
std::optional<int> parseClipboardText(const QString &text);

}
