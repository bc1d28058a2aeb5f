/*
 * Common part of the goods line dialogs, whose subclasses put their form together from the add
 * methods. Quantity and price are edited in the unit chosen, and line() converts them back to the
 * base unit. The exact price lives in a member while the box holds a rounded copy, and typing,
 * unit switches and setPrice all end in priceChanged.
 */
#include "client/shell/pickers/picklinedialog.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/format/fieldcaptions.h"
#include "client/data/goods/goodspicking.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// The start price counts as a base unit price, since m_unitShown begins at 0. A row without the
// price field starts at 0.
PickLineDialog::PickLineDialog(const QString &formName, const QString &caption, const QVariantMap &row,
                               const QString &priceField, QWidget *parent)
    : RecordEditor(formName, caption, parent)
    , m_row(row)
    , m_priceField(priceField)
    , m_price(row.value(priceField).toDouble())
{
}

void PickLineDialog::addGoodsLabels(const QString &suffix)
{
    const QList<QPair<QString, QString>> fields = {{u"GoodsName"_s, u"商品名称"_s}, {u"GoodCode"_s, u"商品编码"_s},
                                                   {u"Spec"_s, u"商品规格"_s}, {u"Model"_s, u"商品型号"_s}};
    for (const auto &[field, fallback] : fields) {
        // Captions are looked up by lower-case field name, and a blank one counts as not set.
        const QString own = goodFieldCaptions().value(field.toLower()).trimmed();
        addDisplayField((own.isEmpty() ? fallback : own) + suffix)->setText(m_row.value(field).toString());
    }
}

void PickLineDialog::addUnitField(const QString &label, bool offerSubUnit)
{
    // The empty field name marks the value as unbound; line() skips such keys and fills in price
    // and quantity itself.
    m_unit = addLookupField(label, QString(), {});
    m_unit->addItem(m_row.value(u"GoodsUnitName"_s).toString(), 0);
    if (offerSubUnit && GoodsPicking::offersSubUnit(m_row)) {
        try {
            m_unit->addItem(GoodsPicking::subUnitName(Database::connection(), m_row), 1);
        } catch (const DbError &error) {
            ShellMessages::dbError(this, error);
        }
    }
    m_unit->setCurrentIndex(0);
    m_unit->setEnabled(m_unit->count() > 1);
    // Connected last, so that filling the list does not trigger a price conversion.
    connect(m_unit, &QComboBox::currentIndexChanged, this, &PickLineDialog::unitChosen);
}

QDoubleSpinBox *PickLineDialog::addPriceField(const QString &label)
{
    m_priceBox = addNumberField(label, QString(), FieldClass::Price);
    // Set before connecting, so the box's rounding of the start value cannot overwrite m_price.
    m_priceBox->setValue(m_price);
    connect(m_priceBox, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (m_settingPrice)
            return;
        m_price = value;
        priceChanged();
    });
    return m_priceBox;
}

QDoubleSpinBox *PickLineDialog::addQuantityField(const QString &label)
{
    m_quantity = addNumberField(label, QString(), FieldClass::Quantity);
    // A row that has no Amount entry starts at 1.
    m_quantity->setValue(m_row.value(u"Amount"_s, 1.0).toDouble());
    return m_quantity;
}

void PickLineDialog::addOkCancel()
{
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
}

void PickLineDialog::setPrice(double price)
{
    m_price = price;
    if (m_priceBox) {
        // The box signals its rounded value, and the flag keeps that from replacing the exact one.
        // With two decimals 10 / 3 shows as 3.33, yet switching back gives 10, not 9.99.
        m_settingPrice = true;
        m_priceBox->setValue(price);
        m_settingPrice = false;
    }
    priceChanged();
}

bool PickLineDialog::subUnitShown() const
{
    return m_unitShown == 1;
}

void PickLineDialog::unitChosen(int index)
{
    const int unit = m_unit->itemData(index).toInt();
    if (unit == m_unitShown)
        return;
    const double rate = GoodsPicking::subUnitRate(m_row);
    // Checked before any state changes, because the price may be divided by the rate.
    if (rate <= 0.0)
        return;
    m_unitShown = unit;
    // Only the price is converted; the quantity typed stays and now counts the new unit. At a rate
    // of 12, a base price of 24 becomes 2, and 2 * 12 leads back to 24.
    setPrice(unit == 1 ? m_price / rate : m_price * rate);
}

QVariantMap PickLineDialog::line() const
{
    QVariantMap row = m_row;
    // The remark and dates are bound fields; the price, quantity and unit are kept here.
    const QVariantMap bound = fieldValues();
    for (auto it = bound.cbegin(); it != bound.cend(); ++it)
        if (!it.key().isEmpty())
            row.insert(it.key(), it.value());
    double quantity = m_quantity ? m_quantity->value() : row.value(u"Amount"_s).toDouble();
    double price = m_price;
    // Works on local copies, so line() can be called repeatedly without altering the dialog.
    if (subUnitShown())
        GoodsPicking::subUnitToBase(GoodsPicking::subUnitRate(m_row), &quantity, &price);
    row.insert(u"Amount"_s, quantity);
    row.insert(m_priceField, price);
    return row;
}
