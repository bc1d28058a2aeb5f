/*
 * Builds the dialogs that confirm one goods line before it goes on a bill: receiving, selling, and
 * either of them by bar code. The constructors add fields in the order they appear on screen
 * through the helpers of PickLineDialog and then set the focus where typing usually starts. m_row
 * holds the line's values, and the dialogs write what they look up or what the user picks back
 * into it. Database errors are shown and leave the dialog usable with what it has.
 */
#include "client/shell/pickers/linedialogs.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodspicking.h"
#include "client/data/goods/goodsprices.h"
#include "client/data/query/picklist.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const auto StepHint = u"调整价格,在本身售价基础上上调1%或下调1%"_s;

// Formats with the fixed number of decimals of the field class: with two decimals 3.5 becomes
// "3.50". qMax keeps a negative count from reaching QString::number as a precision.
QString number(double value, FieldClass cls)
{
    return QString::number(value, 'f', qMax(0, decimalsFor(cls)));
}
}

// ---- Stock-in ----

StockInLineDialog::StockInLineDialog(const QVariantMap &row, QWidget *parent)
    : PickLineDialog(u"Fm_ConfirmSelGoods"_s, u"商品进货--选择商品"_s, row, u"Price"_s, parent)
{
    addGoodsLabels(QString());
    addDisplayField(u"当前库存:"_s)->setText(number(row.value(u"StockAmount"_s).toDouble(), FieldClass::Quantity));
    addUnitField(u"单位:"_s, true);
    addPriceField(u"单价:"_s);
    addQuantityField(u"数量:"_s);
    m_produce = addDateField(u"生产日期:"_s, u"ProduceDate"_s, true);
    m_expiry = addDateField(u"有效期止:"_s, u"PeriodOfValidity"_s, true);
    addTextField(u"备注:"_s, u"Remark"_s, 2)->setMaxLength(250);
    addOkCancel();
    // The row's values go in before the production date is connected below. The other way round,
    // filling in a saved production date would recalculate the expiry date and could replace the
    // saved one.
    setFieldValues(row);
    connect(m_produce, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (date == m_produce->minimumDate())
            return; // the box is empty
        try {
            // Runs on each change of the production date, so a valid result replaces an expiry
            // date typed before. When none can be worked out, the expiry box keeps its value.
            const QDate expiry = GoodsPicking::expiryFor(Database::connection(), m_row.value(u"GoodsID"_s).toInt(), date);
            if (expiry.isValid())
                m_expiry->setDate(expiry);
        } catch (const DbError &error) {
            ShellMessages::dbError(this, error);
        }
    });
    quantityBox()->setFocus();
    // With the quantity selected, the first digit typed replaces it.
    quantityBox()->selectAll();
    resize(560, sizeHint().height());
}

// ---- Sale ----

SaleLineDialog::SaleLineDialog(const QVariantMap &row, int customerId, bool inserting, QWidget *parent)
    : PickLineDialog(u"Fm_ConfirmSaleSelGoods"_s, u"商品出库"_s, row, u"UnitPrice"_s, parent)
    , m_customerId(customerId)
{
    const QSqlDatabase db = Database::connection();
    const int goodsId = row.value(u"GoodsID"_s).toInt();
    // These values stand when the lookups below fail: a stock of 0 and the focus on the price.
    double stock = 0.0;
    int focus = 1;
    try {
        const QVariantMap goods = GoodsCatalogue::loadGoods(db, goodsId);
        const double salePrice = goods.value(u"SalePrice"_s).toDouble();
        // The base price is what the arrows step by and what the hint compares with. A goods
        // record with SalePrice 0 and UnitPrice 12 gives a base of 12.
        m_base = salePrice != 0.0 ? salePrice : goods.value(u"UnitPrice"_s).toDouble();
        // Sub-unit details come from the goods when an editor's own line lacks them.
        for (const QString &f : {u"HasSubUnit"_s, u"SubUnitID"_s, u"SubUnitRate"_s})
            if (!m_row.contains(f))
                m_row.insert(f, goods.value(f));
        // The stock of the row's own storage, not of all storages together.
        stock = GoodsPicking::stockAmountIn(db, goodsId, row.value(u"StorageID"_s).toInt());
        focus = GoodsPrices::shipmentFocusIndex(db);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    addGoodsLabels(u":"_s);
    addDisplayField(u"当前库存:"_s)->setText(number(stock, FieldClass::Quantity));
    addUnitField(u"单位:"_s, inserting);
    QDoubleSpinBox *priceBox = addPriceField(u"单价:"_s);

    QToolButton *kinds = addFieldButton(priceBox, u"售价"_s);
    auto *menu = new QMenu(kinds);
    // The kind is copied into the lambda, because `entry` is gone by the time the user picks from
    // the menu.
    for (const GoodsPrices::PriceKindEntry &entry : GoodsPrices::priceKindMenu())
        menu->addAction(entry.caption, this, [this, kind = entry.kind] { choosePriceKind(kind); });
    kinds->setMenu(menu);
    kinds->setPopupMode(QToolButton::InstantPopup);
    // The up/down control sits beside the "…" button.
    if (auto *row = kinds->parentWidget() ? kinds->parentWidget()->layout() : nullptr) {
        // Up is made before down, so they stand in that order after the menu button. Both are made
        // in the same loop, which is why priceChanged can test m_up alone.
        for (int direction : {1, -1}) {
            auto *step = new QToolButton(kinds->parentWidget());
            step->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
            step->setToolTip(StepHint);
            step->setAutoRaise(true);
            connect(step, &QToolButton::clicked, this, [this, direction] { stepPrice(direction); });
            row->addWidget(step);
            (direction > 0 ? m_up : m_down) = step;
        }
    }
    addQuantityField(u"数量:"_s);
    addTextField(u"备注:"_s, u"Remark"_s, 2)->setMaxLength(250);
    addOkCancel();
    // Placed after the arrows exist, so a price change set off by filling in the row can already
    // write its hint to them.
    setFieldValues(row);
    // An index of 2 puts the focus on the quantity, and any other value on the price.
    QDoubleSpinBox *focused = focus == 2 ? quantityBox() : priceBox;
    focused->setFocus();
    focused->selectAll();
    resize(560, sizeHint().height());
}

// The price may depend on the customer as well as on the goods and the kind. If the lookup fails,
// the price in the box stays.
void SaleLineDialog::choosePriceKind(int kind)
{
    try {
        setPrice(GoodsPrices::GoodsPriceByKind(Database::connection(), kind, m_row.value(u"GoodsID"_s).toInt(),
                                               m_customerId));
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

// One step is 1% of the base price, not of the current one, so a step up and a step down cancel
// out. With a base of 200, three steps up give 206. Without a usable base there is nothing to step
// by.
void SaleLineDialog::stepPrice(int direction)
{
    if (m_base <= 0.001)
        return;
    setPrice(price() + direction * m_base / 100.0);
}

// Rewrites the hints to show how far the price is from the base. It does nothing until the arrows
// exist, as the price field is created before them, nor with a base near zero, which the
// percentage would be divided by.
void SaleLineDialog::priceChanged()
{
    if (!m_up || m_base <= 0.001)
        return;
    const double current = price();
    QString hint;
    // Compared at the price decimals, so steps up and back down read as the original again.
    const double shown = std::round(current * 1e4) / 1e4;
    if (shown > m_base) {
        // The cast cuts off the fraction: with a base of 100, both 103 and 103.5 read as 3. The
        // small addend keeps a whole percentage that floating point left just under its value,
        // such as 2.9999999999, from reading as 2.
        const int p = int((current - m_base) * 100.0 / m_base + 1e-9);
        hint = u"商品原价:%1,价格已上调:%2"_s.arg(QString::number(m_base, 'f', 2)).arg(p) + u"%"_s;
    } else if (shown < m_base) {
        const int q = int((m_base - current) * 100.0 / m_base + 1e-9);
        hint = u"商品原价:%1,价格已下调:%2"_s.arg(QString::number(m_base, 'f', 2)).arg(q) + u"%"_s;
    }
    // At the base price the arrows go back to their general hint, and the price box has none.
    for (QToolButton *step : {m_up, m_down})
        step->setToolTip(hint.isEmpty() ? StepHint : hint);
    priceBox()->setToolTip(hint);
}

// ---- Bar code ----

BarCodeLineDialog::BarCodeLineDialog(bool shipping, const QVariantMap &row, const QList<QVariantMap> &storages,
                                     QWidget *parent)
    : PickLineDialog(shipping ? u"Fm_SelGoodsByBarCode"_s : u"Fm_SelGoodsByBarCode2"_s, u"确认商品"_s, row,
                     shipping ? u"UnitPrice"_s : u"Price"_s, parent)
    , m_shipping(shipping)
{
    addDisplayField(u"商品名称"_s)->setText(row.value(u"GoodsName"_s).toString());
    addDisplayField(u"商品规格"_s)->setText(row.value(u"Spec"_s).toString());
    addDisplayField(u"商品型号"_s)->setText(row.value(u"Model"_s).toString());
    addDisplayField(u"条形码"_s)->setText(row.value(u"BarCode"_s).toString());
    addDisplayField(u"商品单位"_s)->setText(row.value(u"GoodsUnitName"_s).toString());
    // Created empty here to keep its place in the form; the items are added below, once the
    // storage names are known.
    m_storage = addLookupField(shipping ? u"出货仓库"_s : u"收入仓库"_s, QString(), {});
    // Null when receiving, and followStorage tests for that before it touches the stock.
    QLineEdit *stock = shipping ? addDisplayField(u"当前库存"_s) : nullptr;
    try {
        QHash<int, QString> names;
        for (const PickEntry &e : FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s))
            if (e.key.toInt() != BlankPickKey)
                names.insert(e.key.toInt(), e.text);
        if (shipping) {
            // A shipment offers just the storages passed in, while a receipt offers every named
            // one. A storage whose name was not found appears under its id, so storage 7 reads
            // "7".
            for (const QVariantMap &s : storages) {
                const int id = s.value(u"StorageID"_s).toInt();
                m_storage->addItem(names.value(id, QString::number(id)), id);
                // The amount is kept under a second role of the item, so switching storages needs
                // no further query. followStorage reads it back under the same role.
                m_storage->setItemData(m_storage->count() - 1, s.value(u"Amount"_s), Qt::UserRole + 1);
            }
        } else {
            for (auto it = names.cbegin(); it != names.cend(); ++it)
                m_storage->addItem(it.value(), it.key());
            // QHash has no fixed order, so the list is sorted by name. The ids are stored in the
            // items and move with them.
            m_storage->model()->sort(0);
        }
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    const int preset = m_storage->findData(row.value(u"StorageID"_s).toInt());
    // A storage that is not in the list falls back to the first one. With an empty list the box
    // stays without a selection, and followStorage then writes an empty storage and an amount of
    // 0.
    m_storage->setCurrentIndex(preset < 0 ? 0 : preset);
    // Copies the chosen storage into the row, and for a shipment its amount as well, so the row
    // agrees with what the box shows.
    const auto followStorage = [this, stock] {
        m_row.insert(u"StorageID"_s, m_storage->currentData());
        if (stock) {
            const double amount = m_storage->currentData(Qt::UserRole + 1).toDouble();
            m_row.insert(u"RetainAmount"_s, amount);
            stock->setText(number(amount, FieldClass::Quantity));
        }
    };
    // Connected only now, so that filling and presetting the box does not run it. The call after
    // it covers the first selection, for which no signal arrives any more.
    connect(m_storage, &QComboBox::currentIndexChanged, this, followStorage);
    followStorage();
    addPriceField(u"单价"_s);
    QDoubleSpinBox *quantity = addQuantityField(u"数量"_s);
    addTextField(u"备注"_s, u"Remark"_s, 2)->setMaxLength(250);
    addOkCancel();
    quantity->setFocus();
    quantity->selectAll();
    resize(520, sizeHint().height());
}
