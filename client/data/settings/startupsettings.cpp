/*
 * Reads one-row settings tables into client-wide holders that other code reaches through
 * decimalLengths(), goodFieldCaptions() and customFieldCaptions(). Each holder is replaced as a
 * whole, so a reload also drops captions that are no longer stored.
 */
#include "client/data/settings/startupsettings.h"

#include "client/data/db/sqlrun.h"
#include "client/data/format/decimallengths.h"
#include "client/data/format/fieldcaptions.h"

#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

void LoadDecimalLengths(const QSqlDatabase &db)
{
    QSqlQuery query = runForward(db, u"Select AmountLength, PriceLength, MoneyLength From DecimaLengthSet"_s);
    DecimalLengths lengths{0, 0, 0};
    if (query.next()) {
        lengths.amount = query.value(0).toInt();
        lengths.price = query.value(1).toInt();
        lengths.money = query.value(2).toInt();
    }
    decimalLengths() = lengths;
}

namespace {
// Field name (lower case) -> caption, for every non-null column of the row.
QHash<QString, QString> captionsOf(const QSqlQuery &query)
{
    QHash<QString, QString> captions;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        // Null columns stay out of the hash, so a lookup misses them; an empty text that is not
        // null is still entered as a caption.
        if (!record.isNull(i))
            captions.insert(record.fieldName(i).toLower(), record.value(i).toString());
    }
    return captions;
}
} // namespace

void LoadGoodFieldCustom(const QSqlDatabase &db)
{
    QSqlQuery goods = runForward(db, u"Select * From GoodFieldCustom"_s);
    goodFieldCaptions() = goods.next() ? captionsOf(goods) : QHash<QString, QString>();

    // FieldName1..10 caption CustomField1..10.
    QSqlQuery custom = runForward(db, u"Select * From CustomField"_s);
    QHash<QString, QString> customCaptions;
    if (custom.next()) {
        // The key names the captioned field, not the column read: FieldName3 holding "Colour"
        // becomes the entry customfield3 -> "Colour".
        for (int n = 1; n <= 10; ++n) {
            const QVariant value = custom.value(u"FieldName"_s + QString::number(n));
            if (!value.isNull())
                customCaptions.insert(u"customfield"_s + QString::number(n), value.toString());
        }
    }
    customFieldCaptions() = customCaptions;
}
