/*
 * Lets the user edit the preset sale prices in boxes named after their columns, so the values come
 * back under the same keys they arrived with.
 */
#include "client/goods/fm_salepriceset.h"

#include <QDoubleSpinBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_SalePriceSet::Fm_SalePriceSet(const QVariantMap &prices, QWidget *parent)
    : RecordEditor(u"Fm_SalePriceSet"_s, u"设置预设售价"_s, parent)
{
    const QStringList fields = {u"SalePrice"_s, u"SalePrice2"_s, u"SalePrice3"_s, u"SalePrice4"_s, u"SalePrice5"_s};
    for (int i = 0; i < fields.size(); ++i) {
        // The caption number is the index plus one: SalePrice is captioned 1 and SalePrice2 is
        // captioned 2.
        QDoubleSpinBox *price = addNumberField(u"预设售价%1"_s.arg(i + 1), fields.at(i), FieldClass::Price);
        price->setSuffix(u" 元"_s);
        price->setMinimumWidth(120);
    }
    setFieldValues(prices);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 160);
}
