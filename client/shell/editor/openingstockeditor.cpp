/*
 * Edits one opening-stock row: the constructor loads it into m_row and fills the fields, and
 * accept merges the fields into a copy and saves that. The goods are not an input field; setGoods
 * writes their id straight into m_row and shows the texts. Fields must be declared before values
 * are set and before setClosed runs, since both work on the fields declared so far.
 */
#include "client/shell/editor/openingstockeditor.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/shell/editor/goodspicker.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

OpeningStockEditor::OpeningStockEditor(int initId, QWidget *parent)
    : RecordEditor(u"Fm_StockInitEdit"_s, u"库存初始化信息编辑"_s, parent)
{
    QList<PickEntry> storages;
    bool readable = true;
    // Both reads share one try, so either failure clears the flag. For a stored row that closes
    // the editor; a new row stays open, with the message shown.
    try {
        storages = FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s);
        if (initId > 0)
            m_row = OpeningStockRows::load(Database::connection(), initId);
    } catch (const DbError &error) {
        readable = false;
        ShellMessages::dbError(this, error);
    }
    if (initId == 0) {
        m_row.userId = currentUser().CurrentUserID;
        m_row.initDate = QDate::currentDate();
    }

    m_name = addDisplayField(u"商品名称"_s);
    m_pickGoods = addFieldButton(m_name, u"选择商品"_s);
    m_code = addDisplayField(u"商品编码"_s);
    m_spec = addDisplayField(u"规格"_s);
    m_model = addDisplayField(u"型号"_s);
    m_amount = addNumberField(u"数量"_s, u"Amount"_s, FieldClass::Quantity);
    m_price = addNumberField(u"单价"_s, u"Price"_s, FieldClass::Price);
    m_storage = addLookupField(u"库房"_s, u"StorageID"_s, storages);
    addTextField(u"备注"_s, u"Remark"_s, 2);
    auto *ok = addButton(u"确定"_s);
    // The second argument keeps this button enabled when the editor is closed for changes.
    auto *cancel = addButton(u"取消"_s, true);
    connect(ok, &QPushButton::clicked, this, &OpeningStockEditor::accept);
    connect(cancel, &QPushButton::clicked, this, &OpeningStockEditor::reject);
    connect(m_pickGoods, &QToolButton::clicked, this, [this] {
        const GoodsPicker::Goods goods = SelectSingleGoods(this);
        // An id of -1 means nothing was chosen, and the goods already shown stay.
        if (goods.goodsId != -1)
            setGoods(goods.goodsId, goods.goodsName, goods.goodCode, goods.spec, goods.model);
    });

    setFieldValues({{u"Amount"_s, m_row.amount}, {u"Price"_s, m_row.price}, {u"StorageID"_s, m_row.storageId},
                    {u"Remark"_s, m_row.remark}});
    setGoods(m_row.goodsId.isNull() ? -1 : m_row.goodsId.toInt(), m_row.goodsName, m_row.goodCode, m_row.spec, m_row.model);
    // A row that could not be read is never saved as a new one.
    setClosed(m_row.isImport || (initId > 0 && !readable));
    resize(520, 230);
}

void OpeningStockEditor::setGoods(int goodsId, const QString &name, const QString &code, const QString &spec,
                                  const QString &model)
{
    // Only a positive id counts as goods; 0 and -1 become a null value, which the save can tell
    // from a real key.
    m_row.goodsId = goodsId > 0 ? QVariant(goodsId) : QVariant();
    m_name->setText(name);
    m_code->setText(code);
    m_spec->setText(spec);
    m_model->setText(model);
}

void OpeningStockEditor::accept()
{
    // accept can be called without the disabled button, so the closed state is tested here too.
    if (isClosed())
        return;
    const QVariantMap values = fieldValues();
    // The changes go into a copy, so a refused save leaves m_row as it was and the editor open for
    // another try.
    OpeningStockRows::Row row = m_row;
    row.amount = values.value(u"Amount"_s).toDouble();
    row.price = values.value(u"Price"_s).toDouble();
    row.storageId = values.value(u"StorageID"_s);
    row.remark = values.value(u"Remark"_s).toString();
    int saved = 0;
    // The data module refuses a row without goods or storage with the editor's own words.
    if (!DataAction::succeeded(DataAction::run(this, {}, [&] { saved = OpeningStockRows::save(Database::connection(), row); })))
        return;
    m_row = row;
    // A new row gets its id from the save; from here initId() returns it to the caller.
    m_row.initId = saved;
    RecordEditor::accept();
}
