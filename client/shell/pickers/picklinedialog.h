#pragma once

#include "client/shell/editor/recordeditor.h"

#include <QVariantMap>

class QComboBox;
class QDoubleSpinBox;

// What the line dialogs of the pickers share: the goods shown under the user's goods-field
// captions, the unit list (base unit, and the sub-unit where the goods offers one), the
// price kept exact while the unit is switched back and forth, and the line handed back in
// the base unit, the unit bills store.
class PickLineDialog : public RecordEditor
{
    Q_OBJECT
public:
    // The row as edited: quantity and price converted to the base unit.
    QVariantMap line() const;

    QComboBox *unitBox() const { return m_unit; }
    QDoubleSpinBox *priceBox() const { return m_priceBox; }
    QDoubleSpinBox *quantityBox() const { return m_quantity; }
    double price() const { return m_price; }
    // Sets the price exactly (the box shows it rounded to the price decimals).
    void setPrice(double price);
    bool subUnitShown() const;

protected:
    PickLineDialog(const QString &formName, const QString &caption, const QVariantMap &row, const QString &priceField,
                   QWidget *parent);

    // Name, code, spec and model, read-only, under the goods-field captions (+ suffix).
    void addGoodsLabels(const QString &suffix);
    // The unit list: the sub-unit too when `offerSubUnit` and the goods has one.
    void addUnitField(const QString &label, bool offerSubUnit);
    QDoubleSpinBox *addPriceField(const QString &label);
    QDoubleSpinBox *addQuantityField(const QString &label);
    void addOkCancel();
    // Called after the price changed (by the user, a unit switch or setPrice).
    virtual void priceChanged() {}

    QVariantMap m_row;
    QString m_priceField;

private:
    void unitChosen(int index);

    QComboBox *m_unit = nullptr;
    QDoubleSpinBox *m_priceBox = nullptr;
    QDoubleSpinBox *m_quantity = nullptr;
    double m_price = 0.0;
    int m_unitShown = 0; // 0 base, 1 sub-unit
    bool m_settingPrice = false;
};
