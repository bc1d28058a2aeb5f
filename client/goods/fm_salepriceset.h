#pragma once

#include "client/shell/editor/recordeditor.h"

// Fm_SalePriceSet "设置预设售价": the five preset sale prices of the goods being edited.
// "确定(&O)" only closes it; the editor stores the prices with the goods record.
class Fm_SalePriceSet : public RecordEditor
{
    Q_OBJECT
public:
    // `prices` holds SalePrice and SalePrice2..SalePrice5.
    explicit Fm_SalePriceSet(const QVariantMap &prices, QWidget *parent = nullptr);
    QVariantMap prices() const { return fieldValues(); }
};
