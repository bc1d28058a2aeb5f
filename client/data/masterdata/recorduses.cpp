/*
 * Asks each table in a list whether it still refers to one id and words the hits as the refusal of
 * a delete.
 */
#include "client/data/masterdata/recorduses.h"

#include "client/data/db/sqlrun.h"

using namespace Qt::Literals::StringLiterals;

QStringList findRecordUses(const QSqlDatabase &db, const QList<RecordUse> &uses, int id)
{
    QStringList found;
    for (const RecordUse &use : uses) {
        // Once a bill's header has matched, the query on its lines is skipped.
        if (found.contains(use.name))
            continue;
        // Limit 1: only whether a row exists matters, not how many.
        if (!queryScalar(db, use.statement + u" Limit 1"_s, {{u":id"_s, id}}).isNull())
            found << use.name;
    }
    return found;
}

QString inUseMessage(const QString &what, const QStringList &uses)
{
    return u"该"_s + what + u"正在使用中（"_s + uses.join(u'、') + u"），不能被删除！"_s;
}
