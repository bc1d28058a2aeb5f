/*
 * Turns a column's field name into a display class, the class into a number of decimals, and that
 * into grid and Excel format strings or finished text. The decimals are read from decimalLengths()
 * at each call, so a change there shows at the next call.
 */
#include "client/data/format/fieldformat.h"

#include "client/data/format/decimallengths.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// The order of the tests decides: "TotalPrice" matches a money part before the plain "price" test
// can make it a Price, and "BalanceDate" is caught by notMoney although it contains "balance".
FieldClass classifyField(const QString &fieldName)
{
    static const QStringList moneyParts = {u"totalprice"_s, u"totalmoney"_s, u"cost"_s, u"shouldreceive"_s,
                                           u"shouldpay"_s, u"realpay"_s, u"gain"_s, u"realreceive"_s,
                                           u"balance"_s, u"income"_s, u"payout"_s};
    static const QStringList notMoney = {u"balancedate"_s, u"balancetypename"_s, u"incomescore"_s, u"payoutscore"_s};
    // Columns named plainly "Money" (an account's opening amount, a journal entry) and the
    // registered amounts; "MoneyType" is a currency's name and stays text.
    static const QStringList moneyNames = {u"money"_s, u"receivemoney"_s, u"paymoney"_s};
    const QString f = fieldName.toLower();
    if (moneyNames.contains(f))
        return FieldClass::Money;
    for (const QString &part : moneyParts)
        if (f.contains(part))
            return notMoney.contains(f) ? FieldClass::None : FieldClass::Money;
    if (f.contains(u"price"_s))
        return FieldClass::Price;
    if (f.contains(u"charge"_s))
        return f == u"chargetype"_s ? FieldClass::None : FieldClass::Charge;
    if (f.contains(u"amount"_s) || f.contains(u"lowerstorage"_s) || f.contains(u"topstorage"_s))
        return FieldClass::Quantity;
    return FieldClass::None;
}

int decimalsFor(FieldClass fieldClass)
{
    const DecimalLengths &d = decimalLengths();
    switch (fieldClass) {
    case FieldClass::Money: return d.money;
    case FieldClass::Price: return d.price;
    case FieldClass::Charge: return d.price;
    case FieldClass::Quantity: return d.amount;
    case FieldClass::None: break;
    }
    return -1;
}

QString DecimalDisplayFormat(int n)
{
    // The -1 that decimalsFor gives for None lands here too and gets the whole-number format.
    if (n <= 0)
        return u",0;-,0"_s;
    const QString zeros(n, u'0');
    return u",0."_s + zeros + u";-,0."_s + zeros;
}

QString DecimalExcelFormat(int n)
{
    if (n <= 0)
        return u"#,##0;-#,##0"_s;
    const QString zeros(n, u'0');
    return u"#,##0."_s + zeros + u";-#,##0."_s + zeros;
}

QString formatNumber(double value, int decimals)
{
    // The C locale leaves out group separators by default; resetting the number options brings
    // them back.
    static const QLocale c = [] {
        QLocale l(QLocale::C);
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return l;
    }();
    const int d = qMax(0, decimals);
    // Round half away from zero first, so 2.675 shows as 2.68 like the stored value reads.
    const double scale = std::pow(10.0, d);
    // The 1e-9 lifts products that fall just short of a half: 1.005 * 100 is slightly below 100.5
    // in binary, yet becomes 101 and shows as 1.01.
    double rounded = std::round(value * scale + (value >= 0 ? 1e-9 : -1e-9)) / scale;
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.00"
    return c.toString(rounded, 'f', d);
}
