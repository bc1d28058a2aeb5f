/*
 * Rejects a length out of range, writes the three values in one transaction and copies them into
 * the in-memory decimalLengths() after the commit.
 */
#include "client/data/settings/decimalsettings.h"

#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"

using namespace Qt::Literals::StringLiterals;

void SaveDecimalLengths(const QSqlDatabase &db, const DecimalLengths &lengths)
{
    // Checked before the transaction opens, so a refusal touches no row.
    for (int length : {lengths.amount, lengths.price, lengths.money})
        if (length < 0 || length > MaxDecimalLength)
            throw Refusal(u"小数位数必须在0到%1之间！"_s.arg(MaxDecimalLength));
    const QVariantMap values{{u":amount"_s, lengths.amount}, {u":price"_s, lengths.price}, {u":money"_s, lengths.money}};
    Transaction tx(db);
    // The update has no Where clause, so zero affected rows is read as an empty table.
    const QSqlQuery update = runBound(
        db, u"Update DecimaLengthSet Set AmountLength = :amount, PriceLength = :price, MoneyLength = :money"_s, values);
    if (update.numRowsAffected() == 0)
        runBound(db, u"Insert Into DecimaLengthSet (AmountLength, PriceLength, MoneyLength) Values (:amount, :price, :money)"_s,
                 values);
    tx.commit();
    decimalLengths() = lengths;
}
