/*
 * Copies a fixed set of fields from a batch row into a new line under the spelling given here,
 * whatever case the batch uses; a field the batch lacks is still inserted, as an invalid value.
 */
#include "client/data/documents/batchlines.h"

#include "client/data/db/rowvalues.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

QVariantMap lineFromBatchRow(const QVariantMap &batch)
{
    QVariantMap line;
    for (const QString &field : {u"GoodsID"_s, u"GoodCode"_s, u"GoodsName"_s, u"Spec"_s, u"Model"_s, u"GoodsUnitName"_s,
                                 u"Price"_s, u"StorageID"_s, u"StorageName"_s, u"ProduceDate"_s, u"PeriodOfValidity"_s,
                                 u"DetailID"_s})
        line.insert(field, fieldOf(batch, field));
    line.insert(u"Amount"_s, fieldOf(batch, u"RetainAmount"_s));
    return line;
}
