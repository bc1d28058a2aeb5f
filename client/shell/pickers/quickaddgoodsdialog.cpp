/*
 * Form for creating a goods record while picking. The constructor loads categories and units and
 * builds fields bound by name; on confirmation save() collects them in one map and has
 * GoodsPicking store it. The dialog is accepted only when that succeeds, so after a refusal it
 * stays open with the input, and callers read the new id after acceptance. Units can be maintained
 * from here through the opener registered in Pickers.
 */
#include "client/shell/pickers/quickaddgoodsdialog.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/format/fieldcaptions.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/goods/goodspicking.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/pickers/pickers.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

const auto EmptyName = u"商品名称不能为空,请输入!"_s;

// Falls back when the user's caption is missing or blank.
QString caption(const QString &field, const QString &fallback)
{
    const QString own = goodFieldCaptions().value(field.toLower()).trimmed();
    return own.isEmpty() ? fallback : own;
}

// The category tree as an indented list, root value 0 first.
QList<PickEntry> categoryEntries()
{
    QList<PickEntry> entries;
    const QList<GoodsCatalogue::Category> all = GoodsCatalogue::loadCategories(Database::connection());
    // Walks depth first, so each category is followed directly by its subtree, and siblings keep
    // the order they were loaded in. Each level indents by two spaces: a child of a top category
    // gets 2, its own child 4. The std::function type lets the lambda call itself.
    std::function<void(int, int)> walk = [&](int parent, int depth) {
        // A category that is its own parent, such as a row 0 under parent 0, would otherwise
        // recurse into itself. The depth limit ends longer loops as well; levels 0 to 31 are
        // listed.
        for (const GoodsCatalogue::Category &c : all)
            if (c.parentGoodsTypeId == parent && c.goodsTypeId != parent && depth < 32) {
                entries.append({c.goodsTypeId, QString(depth * 2, u' ') + c.goodsTypeName});
                walk(c.goodsTypeId, depth + 1);
            }
    };
    walk(0, 0);
    return entries;
}

QList<PickEntry> unitEntries()
{
    return FillPickList(Database::connection(), u"GoodsUnit"_s, u"GoodsUnitID"_s, u"GoodsUnitName"_s);
}

} // namespace

QuickAddGoodsDialog::QuickAddGoodsDialog(int goodsTypeId, QWidget *parent)
    : RecordEditor(u"Fm_QuickAddGoods"_s, u"快速添加商品"_s, parent)
{
    QList<PickEntry> categories;
    QList<PickEntry> units;
    // An error is shown and the form still opens with what was read. If the categories fail, the
    // units are not read either.
    try {
        categories = categoryEntries();
        units = unitEntries();
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    beginPage(u"商品信息"_s);
    addLookupField(u"商品分类"_s, u"GoodsTypeID"_s, categories);
    m_name = addTextField(caption(u"GoodsName"_s, u"商品名称"_s), u"GoodsName"_s);
    m_name->setMaxLength(120);
    addTextField(caption(u"Manufacturer"_s, u"生产厂家"_s), u"Manufacturer"_s)->setMaxLength(120);
    addTextField(caption(u"Spec"_s, u"商品规格"_s), u"Spec"_s)->setMaxLength(120);
    addTextField(caption(u"Model"_s, u"商品型号"_s), u"Model"_s)->setMaxLength(120);
    addTextField(caption(u"GoodCode"_s, u"商品编码"_s), u"GoodCode"_s)->setMaxLength(50);
    addTextField(caption(u"Brand"_s, u"商品品牌"_s), u"Brand"_s)->setMaxLength(50);
    addTextField(caption(u"ProducingArea"_s, u"商品产地"_s), u"ProducingArea"_s)->setMaxLength(50);
    addDateField(caption(u"ProduceDate"_s, u"生产日期"_s), u"ProduceDate"_s, true);
    QSpinBox *term = addIntegerField(caption(u"KeepQualityTerm"_s, u"保质期"_s), u"KeepQualityTerm"_s);
    term->setSuffix(u" 天"_s);
    term->setMinimum(0);
    m_unit = addLookupField(u"基本单位"_s, u"GoodsUnitID"_s, units);
    QToolButton *unitList = addFieldButton(m_unit, u"商品单位维护"_s);
    // Checked once, when the dialog is built; an opener registered later does not enable this
    // button.
    unitList->setEnabled(bool(Pickers::unitListOpener()));
    connect(unitList, &QToolButton::clicked, this, [this] {
        if (const auto open = Pickers::unitListOpener()) {
            open(this);
            // Units added in the opened window become selectable here, provided the opener returns
            // only after that window has closed.
            reloadUnits();
        }
    });
    addNumberField(caption(u"SalePrice"_s, u"预设售价"_s), u"SalePrice"_s, FieldClass::Price);
    addNumberField(caption(u"StockPrice"_s, u"参考进价"_s), u"StockPrice"_s, FieldClass::Price);
    addTextChoiceField(caption(u"Color"_s, u"颜色"_s), u"Color"_s, {u"白色"_s, u"黑色"_s, u"银色"_s, u"红色"_s, u"蓝色"_s})
        ->lineEdit()
        ->setMaxLength(50);
    addNumberField(u"单价"_s, u"UnitPrice"_s, FieldClass::Price);
    addTextField(u"条形码"_s, u"BarCode"_s)->setMaxLength(50);
    addNumberField(caption(u"LowerStorage"_s, u"最低库存"_s), u"LowerStorage"_s, FieldClass::Quantity);
    addNumberField(caption(u"TopStorage"_s, u"最高库存"_s), u"TopStorage"_s, FieldClass::Quantity);
    addMemoField(u"备注"_s, u"Remark"_s, 2);

    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消"_s), &QPushButton::clicked, this, &QDialog::reject);
    // The preset is matched by field name, so it has to come after the category field was added.
    setFieldValues({{u"GoodsTypeID"_s, goodsTypeId}});
    resize(640, sizeHint().height());
}

void QuickAddGoodsDialog::reloadUnits()
{
    // The key is remembered rather than the index, as positions can shift when units are added or
    // removed.
    const QVariant kept = m_unit->currentData();
    try {
        // Queried before the list is cleared, so a database error leaves the old entries and the
        // choice in place.
        const QList<PickEntry> units = unitEntries();
        m_unit->clear();
        for (const PickEntry &e : units)
            m_unit->addItem(e.text, e.key);
        const int at = m_unit->findData(kept);
        // If the remembered unit is gone, the first entry is chosen; on an empty list nothing is
        // selected.
        m_unit->setCurrentIndex(at < 0 ? 0 : at);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

bool QuickAddGoodsDialog::save()
{
    // The name is the one field checked here, and blanks alone count as empty. Focus goes back to
    // it so the user can type at once.
    if (m_name->text().trimmed().isEmpty()) {
        ShellMessages::inform(this, EmptyName);
        m_name->setFocus();
        return false;
    }
    const QVariantMap values = fieldValues();
    int id = 0;
    if (!DataAction::succeeded(DataAction::run(this, {}, [&] {
            id = GoodsPicking::quickAddGoods(Database::connection(), values);
        })))
        return false;
    // Taken over only after the run succeeded, so a failed attempt leaves the stored id unchanged.
    m_goodsId = id;
    return true;
}
