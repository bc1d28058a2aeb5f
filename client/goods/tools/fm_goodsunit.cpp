/*
 * Maintains the units of measure with a list window and a small editor dialog. The list opens the
 * editor with id 0 to add or with the current key to edit, and after acceptance it reloads and
 * selects the affected row. The editor saves through GoodsUnits and keeps the resulting id, which
 * is how the list finds a newly added unit. Throughout, id 0 stands for "no unit yet" or "no
 * current row".
 */
#include "client/goods/tools/fm_goodsunit.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/goods/goodsunits.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_GoodsUnit::Fm_GoodsUnit(QWidget *parent)
    : ListWindow(u"Fm_GoodsUnit"_s, u"商品单位"_s, parent)
{
    setColumns({GridColumn{u"GoodsUnitName"_s, u"商品单位名称"_s, 160, GridColumn::Footer::Count},
                column(u"Remark"_s, u"备注"_s, 240),
                GridColumn{u"GoodsUnitID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    // The key must be among the columns selected by buildQuery(), since editing, deleting and
    // reselecting all go through it.
    setKeyField(u"GoodsUnitID"_s);
    setDefaultOrder(u"GoodsUnitID"_s);
    setStandardCommands(false, false, false);
    // Given to delete and edit only; adding needs no current row.
    const auto hasRow = [this] { return currentKey() != 0; };
    addCommand({u" 添加(&A) "_s, u"添加"_s, [this] { addRecord(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteRecord(); }, hasRow});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editRecord(); }, hasRow});
    // Activating a row reaches editRecord() without passing through hasRow, so editRecord() checks
    // for key 0 itself.
    setRowActivated([this] { editRecord(); });
    resize(520, 400);
    // Comes last, once columns, key and order are set. The virtual buildQuery() resolves to this
    // class's version here, which it would not do inside the base constructor.
    reload();
}

ListQuery Fm_GoodsUnit::buildQuery() const
{
    return ListQuery(u"Select GoodsUnitID, GoodsUnitName, Remark From GoodsUnit"_s);
}

void Fm_GoodsUnit::addRecord()
{
    Fm_GoodsUnitEdit editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        // Reload before selecting: a new unit has no row in the list until then. goodsUnitId() was
        // 0 when the editor opened and holds the saved id by now.
        reload();
        selectKey(editor.goodsUnitId());
    }
}

void Fm_GoodsUnit::editRecord()
{
    const int id = currentKey();
    if (id == 0)
        return;
    Fm_GoodsUnitEdit editor(id, this);
    if (editor.exec() == QDialog::Accepted) {
        reload();
        selectKey(id);
    }
}

void Fm_GoodsUnit::deleteRecord()
{
    const int id = currentKey();
    if (id == 0)
        return;
    runAction(u"您确认要删除所选记录吗?"_s, [id] { GoodsUnits::deleteUnit(Database::connection(), id); });
}

Fm_GoodsUnitEdit::Fm_GoodsUnitEdit(int goodsUnitId, QWidget *parent)
    : RecordEditor(u"Fm_GoodsUnitEdit"_s, u"商品单位维护"_s, parent)
    , m_goodsUnitId(goodsUnitId)
{
    m_name = addTextField(u"商品单位名称"_s, u"GoodsUnitName"_s, 2);
    m_name->setMaxLength(30);
    addTextField(u"商品单位备注"_s, u"Remark"_s, 2)->setMaxLength(255);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 140);
    // For a new unit there is nothing to load and the fields stay blank.
    if (goodsUnitId != 0) {
        try {
            const auto unit = GoodsUnits::loadUnit(Database::connection(), goodsUnitId);
            setFieldValues({{u"GoodsUnitName"_s, unit.goodsUnitName}, {u"Remark"_s, unit.remark}});
        } catch (const DbError &failure) {
            ShellMessages::dbError(this, failure);
        }
    }
}

bool Fm_GoodsUnitEdit::save()
{
    const QVariantMap values = fieldValues();
    // The name is trimmed before the empty check, so a name of spaces only is turned down like an
    // empty one, and " kg " is stored as "kg". The remark is kept as typed.
    const GoodsUnits::Unit unit{m_goodsUnitId, values.value(u"GoodsUnitName"_s).toString().trimmed(),
                                values.value(u"Remark"_s).toString()};
    if (unit.goodsUnitName.isEmpty()) {
        ShellMessages::inform(this, u"商品单位名称不能为空,请输入!"_s);
        m_name->setFocus();
        return false;
    }
    // The id changes only after saveUnit() returns. If it throws, a new unit still has id 0 and
    // confirming again is another attempt to add it.
    return DataAction::succeeded(
        DataAction::run(this, {}, [&] { m_goodsUnitId = GoodsUnits::saveUnit(Database::connection(), unit); }));
}
