/*
 * Edits the head data of one formula. m_formula holds the record, either a new one dated today or
 * the stored one, and the fields show it. Choosing a product changes m_formula at once, whereas
 * name, date and remark are read from the fields only in save(). The stored id goes back into
 * m_formula, where the opening window fetches it through formulaId().
 */
#include "client/formulas/fm_u_produceformulaedit.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/shell/editor/goodspicker.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

Fm_U_ProduceFormulaEdit::Fm_U_ProduceFormulaEdit(int formulaId, QWidget *parent)
    : RecordEditor(u"Fm_U_ProduceFormulaEdit"_s, u"配方编辑"_s, parent)
    , m_formula(Formulas::newFormula(QDate::currentDate()))
{
    m_name = addTextField(u"配方名称"_s, u"FormulaName"_s);
    m_name->setMaxLength(100);
    addDateField(u"添加时间"_s, u"AddDate"_s);
    QLineEdit *goods = addDisplayField(u"商品名称"_s, u"GoodsName"_s);
    connect(addFieldButton(goods, u"选择商品"_s), &QToolButton::clicked, this, [this] {
        const GoodsPicker::Goods chosen = SelectSingleGoods(this);
        // The id -1 means that nothing was picked; the formula then keeps its product.
        if (chosen.goodsId != -1)
            setProduct(chosen.goodsId);
    });
    addDisplayField(u"商品编码"_s, u"GoodCode"_s);
    addDisplayField(u"商品规格"_s, u"Spec"_s);
    addMemoField(u"备注"_s, u"Remark"_s, 3);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // A failed save leaves the dialog open, so accept() tells the caller that the formula was
        // stored.
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 250);

    // Id 0 stands for a new formula and skips the load, leaving the record that newFormula() made.
    if (formulaId != 0) {
        try {
            m_formula = Formulas::loadFormula(Database::connection(), formulaId);
        } catch (const DbError &failure) {
            // Saving then names the formula that is gone and is refused, never added anew.
            m_formula.formulaId = formulaId;
            ShellMessages::dbError(this, failure);
        }
    }
    setFieldValues({{u"FormulaName"_s, m_formula.formulaName}, {u"AddDate"_s, m_formula.addDate},
                    {u"GoodsName"_s, m_formula.goodsName}, {u"GoodCode"_s, m_formula.goodCode},
                    {u"Spec"_s, m_formula.spec}, {u"Remark"_s, m_formula.remark}});
}

void Fm_U_ProduceFormulaEdit::setProduct(int goodsId)
{
    try {
        // The lookup comes first: if it throws, neither m_formula nor the fields have changed and
        // the old product stays.
        const Formulas::GoodsNames names = Formulas::goodsNames(Database::connection(), goodsId);
        m_formula.goodsId = goodsId;
        m_formula.goodsName = names.goodsName;
        m_formula.goodCode = names.goodCode;
        m_formula.spec = names.spec;
        // The current field values are taken as the base, so a name, date or remark typed before
        // choosing the product is handed back along with the product's names.
        QVariantMap values = fieldValues();
        values.insert(u"GoodsName"_s, names.goodsName);
        values.insert(u"GoodCode"_s, names.goodCode);
        values.insert(u"Spec"_s, names.spec);
        setFieldValues(values);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

bool Fm_U_ProduceFormulaEdit::save()
{
    const QVariantMap values = fieldValues();
    // Works on a copy that already has the product and the id; m_formula stays unchanged if the
    // check or the database turns the save down.
    Formulas::Formula formula = m_formula;
    formula.formulaName = values.value(u"FormulaName"_s).toString();
    formula.addDate = values.value(u"AddDate"_s).toDate();
    formula.remark = values.value(u"Remark"_s).toString();
    // Trimming serves the check only: a name of blanks is refused, while " A " is passed on with
    // its blanks.
    if (formula.formulaName.trimmed().isEmpty()) {
        ShellMessages::inform(this, u"请输入配方名称!"_s);
        m_name->setFocus();
        return false;
    }
    try {
        // For a new formula this replaces the 0, so the caller can select the new row and a second
        // save() passes the stored id.
        m_formula.formulaId = Formulas::saveFormula(Database::connection(), formula);
        return true;
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    return false;
}
