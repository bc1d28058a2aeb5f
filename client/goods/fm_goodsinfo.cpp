/*
 * Builds the editor for one goods record and moves data between its boxes and the catalogue. The
 * constructor creates the fields, and load() then fills them and keeps two states: m_record, the
 * full stored row, and m_loaded, the box values right after filling. record() lays changed boxes
 * over m_record, and save() sends the result to GoodsCatalogue and loads the stored row back.
 * Moving and adding go through the same save() before load() replaces the record. The further sale
 * prices have no box here, so they travel in m_record with m_pricesChanged as their change mark.
 */
#include "client/goods/fm_goodsinfo.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/format/fieldcaptions.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/query/picklist.h"
#include "client/goods/fm_salepriceset.h"
#include "client/goods/goodspicturepage.h"
#include "client/goods/tools/goodstools.h"
#include "client/shell/helpers/shellmessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const auto EmptyName = u"商品名称不能为空,请输入!"_s;
// These columns have no box on the form. They are read from and written to m_record, so
// fieldValues() cannot reveal a change in them.
const QStringList HiddenPrices = {u"SalePrice2"_s, u"SalePrice3"_s, u"SalePrice4"_s, u"SalePrice5"_s};

QList<PickEntry> unitEntries()
{
    return FillPickList(Database::connection(), u"GoodsUnit"_s, u"GoodsUnitID"_s, u"GoodsUnitName"_s);
}

// Refills a unit box while keeping its choice by key, not by position, because the reloaded list
// may have units added, removed or reordered.
void fillUnits(QComboBox *box, const QList<PickEntry> &entries)
{
    const QVariant kept = box->currentData();
    box->clear();
    for (const PickEntry &entry : entries)
        box->addItem(entry.text, entry.key);
    // currentData() is invalid when nothing was selected, and findData() gives -1 when the kept
    // unit is gone. Both cases fall back to the first entry; on an empty box, index 0 selects
    // nothing.
    const int at = kept.isValid() ? box->findData(kept) : -1;
    box->setCurrentIndex(at < 0 ? 0 : at);
}
}

// The caption table is looked up by the lower-case column name, so GoodCode is found under
// "goodcode". A missing or blank caption gives the fallback.
QString Fm_GoodsInfo::caption(const QString &field, const QString &fallback) const
{
    const QString own = goodFieldCaptions().value(field.toLower()).trimmed();
    return own.isEmpty() ? fallback : own;
}

Fm_GoodsInfo::Fm_GoodsInfo(int goodsId, int goodsTypeId, QWidget *parent)
    : RecordEditor(u"Fm_GoodsInfo"_s, u"商品信息"_s, parent)
{
    // Both lists are read before the fields are built because the fields need them. After a
    // database error the form is still built, with numbered captions where names are missing.
    QList<PickEntry> units;
    QStringList customNames;
    try {
        units = unitEntries();
        customNames = GoodsCatalogue::loadCustomFieldNames(Database::connection());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }

    beginPage(u"基本信息"_s);
    m_name = addTextField(caption(u"GoodsName"_s, u"商品名称"_s), u"GoodsName"_s);
    m_name->setMaxLength(120);
    addTextField(caption(u"GoodCode"_s, u"商品编码"_s), u"GoodCode"_s)->setMaxLength(50);
    addTextField(caption(u"Brand"_s, u"商品品牌"_s), u"Brand"_s)->setMaxLength(50);
    addTextField(caption(u"Spec"_s, u"商品规格"_s), u"Spec"_s)->setMaxLength(120);
    addTextField(caption(u"Model"_s, u"商品型号"_s), u"Model"_s)->setMaxLength(120);
    addTextField(caption(u"ProducingArea"_s, u"产地"_s), u"ProducingArea"_s)->setMaxLength(50);
    addTextField(caption(u"Manufacturer"_s, u"生产厂家"_s), u"Manufacturer"_s)->setMaxLength(120);
    addDateField(caption(u"ProduceDate"_s, u"生产日期"_s), u"ProduceDate"_s, true);
    QSpinBox *term = addIntegerField(caption(u"KeepQualityTerm"_s, u"保质期"_s), u"KeepQualityTerm"_s);
    term->setSuffix(u" 天"_s);
    term->setMinimum(0);
    m_salePrice = addNumberField(caption(u"SalePrice"_s, u"预设售价"_s), u"SalePrice"_s, FieldClass::Price);
    m_salePrice->setSuffix(u" 元"_s);
    connect(addFieldButton(m_salePrice, u"设置预设售价"_s), &QToolButton::clicked, this, &Fm_GoodsInfo::editSalePrices);
    m_unit = addLookupField(u"基本单位"_s, u"GoodsUnitID"_s, units);
    connect(addFieldButton(m_unit, u"商品单位维护"_s), &QToolButton::clicked, this, [this] {
        openGoodsUnits(this);
        reloadUnits();
    });
    addNumberField(caption(u"StockPrice"_s, u"参考进价"_s), u"StockPrice"_s, FieldClass::Price);
    addTextChoiceField(caption(u"Color"_s, u"颜色"_s), u"Color"_s, {u"白色"_s, u"黑色"_s, u"银色"_s, u"红色"_s, u"蓝色"_s})
        ->lineEdit()->setMaxLength(50);
    addNumberField(u"单价"_s, u"UnitPrice"_s, FieldClass::Price);
    addNumberField(caption(u"LowerStorage"_s, u"最低库存"_s), u"LowerStorage"_s, FieldClass::Quantity);
    addNumberField(caption(u"TopStorage"_s, u"最高库存"_s), u"TopStorage"_s, FieldClass::Quantity);
    addTextField(u"条形码"_s, u"BarCode"_s)->setMaxLength(50);
    addCheckField(u"属于积分商品"_s, u"IsScoreGood"_s);
    m_hasSubUnit = addCheckField(u"子单位"_s, u"HasSubUnit"_s);
    addCheckField(u"是否预警提醒"_s, u"IsWarn"_s);
    m_subUnit = addLookupField(u"子单位名称"_s, u"SubUnitID"_s, units);
    m_subRate = addNumberField(u"换算比例"_s, u"SubUnitRate"_s, FieldClass::None);
    // Four decimals let a ratio such as 1/12 be entered as 0.0833.
    m_subRate->setDecimals(4);
    addMemoField(u"备注"_s, u"Remark"_s, 2);
    const auto followSubUnit = [this] {
        m_subUnit->setEnabled(m_hasSubUnit->isChecked());
        m_subRate->setEnabled(m_hasSubUnit->isChecked());
    };
    // The signal fires on a change of state only, which is why the constructor also calls
    // followSubUnit() itself after loading.
    connect(m_hasSubUnit, &QCheckBox::toggled, this, followSubUnit);

    beginPage(u"自定义字段"_s);
    for (int i = 1; i <= 10; ++i) {
        // The name list counts from 0 and the columns from 1. value() gives an empty string past
        // the end, so with three names CustomField4 to CustomField10 get their numbered captions.
        const QString name = customNames.value(i - 1).trimmed();
        addTextField(name.isEmpty() ? u"自定义字段%1"_s.arg(i) : name, u"CustomField%1"_s.arg(i))->setMaxLength(50);
    }

    QWidget *picturePage = beginPage(u"图片信息"_s);
    m_picturePage = pages()->indexOf(picturePage);
    m_pictures = new GoodsPicturePage(picturePage);
    // The cast and the indexes below depend on beginPage() giving the page a vertical layout.
    // Inserting at 1 pushes what stood there to 2, whose stretch is then cleared so that the
    // pictures take the spare height.
    auto *pageLayout = static_cast<QVBoxLayout *>(picturePage->layout());
    pageLayout->insertWidget(1, m_pictures, 1);
    pageLayout->setStretch(2, 0);

    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    // The dialog closes only after a successful save; a refused one leaves it open with the input
    // intact.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton(u"保存并添加(&A)"_s), &QPushButton::clicked, this, &Fm_GoodsInfo::saveAndAdd);
    connect(addButton(u"上一条(&P)"_s), &QPushButton::clicked, this, [this] { moveBy(-1); });
    connect(addButton(u"下一条(&N)"_s), &QPushButton::clicked, this, [this] { moveBy(1); });
    m_copy = new QCheckBox(u"复制当前记录"_s, this);
    addButtonRowWidget(m_copy);
    resize(700, 560);

    try {
        load(goodsId != 0 ? GoodsCatalogue::loadGoods(Database::connection(), goodsId) : GoodsCatalogue::newGoods(goodsTypeId));
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    // Loading an unticked record into an unticked box emits no toggled signal, so without this
    // call the sub-unit boxes would stay enabled for it.
    followSubUnit();
}

// Makes a record the one being edited and resets change tracking. The snapshot in m_loaded has to
// come last and from the boxes, not from the record, so that rounding done by a box does not look
// like an edit.
void Fm_GoodsInfo::load(const QVariantMap &record)
{
    m_record = record;
    m_pricesChanged = false;
    m_goodsId = record.value(u"GoodsID"_s).toInt();
    setFieldValues(record);
    // A new record has no pictures yet; they are added once it is saved.
    pages()->setTabVisible(m_picturePage, m_goodsId != 0);
    m_pictures->setGoods(m_goodsId);
    m_loaded = fieldValues();
}

// Starts from the stored row, so columns without a box survive a save. If 1.23456 is stored and
// its box shows 1.23, an untouched box leaves 1.23456, while typing 1.50 puts 1.50 in. Values for
// columns the row lacks are added even when untouched.
QVariantMap Fm_GoodsInfo::record() const
{
    QVariantMap merged = m_record;
    const QVariantMap typed = fieldValues();
    // A box left as it was keeps the stored value: a price with more decimals than the box
    // shows is not rounded by saving something else.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (!m_record.contains(it.key()) || it.value() != m_loaded.value(it.key()))
            merged.insert(it.key(), it.value());
    return merged;
}

// A new record counts as modified even with nothing typed, so moveBy() tests for an untouched one
// separately.
bool Fm_GoodsInfo::isModified() const
{
    return m_goodsId == 0 || m_pricesChanged || fieldValues() != m_loaded;
}

bool Fm_GoodsInfo::save()
{
    if (m_name->text().trimmed().isEmpty()) {
        ShellMessages::inform(this, EmptyName);
        pages()->setCurrentIndex(0);
        m_name->setFocus();
        return false;
    }
    try {
        const int id = GoodsCatalogue::saveGoods(Database::connection(), record());
        if (!m_saved.contains(id))
            m_saved << id;
        // Loading the stored row back gives a new record its key, shows its picture page and
        // clears the change marks, so a further save works on the same goods.
        load(GoodsCatalogue::loadGoods(Database::connection(), id));
        return true;
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    return false;
}

bool Fm_GoodsInfo::saveAndAdd()
{
    if (m_name->text().trimmed().isEmpty()) {
        ShellMessages::inform(this, EmptyName);
        m_name->setFocus();
        return false;
    }
    if (!save())
        return false;
    // The category comes from the record just saved and reloaded, so a series of new goods stays
    // in the category of the previous one.
    QVariantMap next = GoodsCatalogue::newGoods(m_record.value(u"GoodsTypeID"_s).toInt());
    if (m_copy->isChecked()) {
        // Everything but the identity, so the copy differs from the saved goods in its key alone.
        next = m_record;
        next.remove(u"GoodsID"_s);
    }
    // The zero key makes load() treat the values as a new record and hide the picture page. The
    // filled-in copy also becomes the m_loaded snapshot, so moving away from an untouched copy
    // discards it.
    next.insert(u"GoodsID"_s, 0);
    load(next);
    m_name->setFocus();
    return true;
}

// Goes to the neighbouring goods, saving pending changes first. A failed save keeps the current
// record in the editor.
bool Fm_GoodsInfo::moveBy(int step)
{
    if (!m_neighbour)
        return false;
    const int target = m_neighbour(m_goodsId, step);
    // Without this test, leaving an empty new record would run save() and be stopped by the
    // missing name.
    const bool untouchedNew = m_goodsId == 0 && !m_pricesChanged && fieldValues() == m_loaded;
    if (!untouchedNew && isModified() && !save())
        return false;
    // Checked after the save, so stepping past the last goods still stores the pending changes,
    // although the method then returns false.
    if (target == 0)
        return false;
    try {
        load(GoodsCatalogue::loadGoods(Database::connection(), target));
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
        return false;
    }
    return true;
}

// Passes the preset prices through the dialog and back into the editor without touching the
// database. SalePrice returns to its box, the others to m_record, and the next save() writes them
// together.
void Fm_GoodsInfo::editSalePrices()
{
    QVariantMap prices;
    prices.insert(u"SalePrice"_s, m_salePrice->value());
    for (const QString &field : HiddenPrices)
        prices.insert(field, m_record.value(field));
    Fm_SalePriceSet dialog(prices, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QVariantMap chosen = dialog.prices();
    m_salePrice->setValue(chosen.value(u"SalePrice"_s).toDouble());
    for (const QString &field : HiddenPrices)
        m_record.insert(field, chosen.value(field));
    // The hidden prices are in no box, so without this mark isModified() would miss them and
    // moveBy() would drop them unsaved.
    m_pricesChanged = true;
}

void Fm_GoodsInfo::reloadUnits()
{
    try {
        // One query serves both boxes and runs before either is cleared, so a database error
        // leaves their entries and choices as they were.
        const QList<PickEntry> units = unitEntries();
        fillUnits(m_unit, units);
        fillUnits(m_subUnit, units);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}
