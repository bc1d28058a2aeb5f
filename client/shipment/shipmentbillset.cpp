/*
 * Edits the stock-out settings in a modal dialog: the constructor builds the controls and loads
 * the stored values into them, and store writes them back. The two combo boxes hold zero-based
 * indexes while the settings count from one, so loading subtracts one and storing adds it. The OK
 * button closes the dialog only when storing succeeded.
 */
#include "client/shipment/shipmentbillset.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/shipmentbills.h"
#include "client/shell/helpers/shellmessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

ShipmentBillSet::ShipmentBillSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Fm_ShipmentBillSet"_s);
    setWindowTitle(u"出库单设置"_s);
    m_price = new QComboBox(this);
    // The position of an entry is its stored value less one, so reordering these texts or
    // inserting one in the middle changes the meaning of settings already saved.
    m_price->addItems({u"预设售价"_s, u"预设售价2"_s, u"预设售价3"_s, u"预设售价4"_s, u"预设售价5"_s, u"平均售价"_s,
                       u"平均进价"_s, u"上次对该客户的售价"_s, u"单价"_s});
    m_focus = new QComboBox(this);
    m_focus->addItems({u"价格"_s, u"数量"_s});
    m_refuseNegative = new QCheckBox(u"库存不足时不允许出库"_s, this);
    m_refuseNegative->setToolTip(u"选中后,出库数量超过仓库中的库存时将不能出库"_s);

    auto *form = new QFormLayout;
    form->addRow(u"默认出库价"_s, m_price);
    form->addRow(u"默认光标位置"_s, m_focus);
    form->addRow(QString(), m_refuseNegative);
    auto *ok = new QPushButton(u"确定(&O)"_s, this);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    try {
        // When loading fails the message appears and the dialog still opens, with the controls as
        // they were built.
        const ShipmentBills::Settings settings = ShipmentBills::loadSettings(Database::connection());
        // Clamped to the nine entries: a stored 8 selects index 7, 上次对该客户的售价, while 0 gives -1 and
        // selects index 0, and 12 gives 11 and selects index 8.
        m_price->setCurrentIndex(qBound(0, settings.salePriceType - 1, m_price->count() - 1));
        m_focus->setCurrentIndex(qBound(0, settings.focusIndex - 1, m_focus->count() - 1));
        m_refuseNegative->setChecked(settings.refuseNegativeStock);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    connect(ok, &QPushButton::clicked, this, [this] {
        // After a failed save the dialog stays open with the choices kept, so the user can try
        // again or cancel.
        if (store())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ShipmentBillSet::store()
{
    ShipmentBills::Settings settings;
    // The reverse of loading: index 0 is stored as 1.
    settings.salePriceType = m_price->currentIndex() + 1;
    settings.focusIndex = m_focus->currentIndex() + 1;
    settings.refuseNegativeStock = m_refuseNegative->isChecked();
    try {
        ShipmentBills::saveSettings(Database::connection(), settings);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
        return false;
    }
    return true;
}
