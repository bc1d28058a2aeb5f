/*
 * Edits one material line of a formula. The constructor starts from a new line, replaces it with
 * the stored one when a detail id is given, and fills the fields from it. The chosen goods id
 * lives only in m_line, while amount, percentage, print mark and remark stay in the fields until
 * save() reads them into a copy and stores that.
 */
#include "client/formulas/fm_produceformuladetailedit.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/shell/editor/goodspicker.h"
#include "client/shell/helpers/shellmessages.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QLineEdit *numberBox(QLineEdit *edit)
{
    auto *validator = new QDoubleValidator(edit);
    // The C locale makes the point the decimal separator whatever the system's language, which
    // matches the parse in numberOf().
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QString numberText(const QVariant &value)
{
    // A null value becomes an empty box rather than 0. Fifteen significant digits hide binary
    // rounding: a stored 0.30000000000000004 is shown as 0.3.
    return value.isNull() || !value.isValid() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

QVariant numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // An empty or unreadable text becomes a null value, not 0, so save() can tell a missing amount
    // from a typed zero.
    return ok ? QVariant(value) : QVariant();
}

} // namespace

Fm_ProduceFormulaDetailEdit::Fm_ProduceFormulaDetailEdit(int formulaId, int detailId, QWidget *parent)
    : RecordEditor(u"Fm_ProduceFormulaDetailEdit"_s, u"配方明细维护"_s, parent)
    , m_line(Formulas::newLine(formulaId))
{
    m_goodsName = addDisplayField(u"商品名称"_s, u"GoodsName"_s);
    connect(addFieldButton(m_goodsName, u"选择商品"_s), &QToolButton::clicked, this, [this] {
        const GoodsPicker::Goods chosen = SelectSingleGoods(this);
        // The id -1 means that nothing was picked; the line then keeps its material.
        if (chosen.goodsId != -1)
            setMaterial(chosen.goodsId);
    });
    addDisplayField(u"商品编码"_s, u"GoodCode"_s);
    addDisplayField(u"商品规格"_s, u"Spec"_s);
    m_amount = numberBox(addTextField(u"数量"_s, u"Amount"_s));
    numberBox(addTextField(u"百分比"_s, u"Percentage"_s));
    addCheckField(u"是否打印"_s, u"IsPrint"_s);
    addMemoField(u"备注"_s, u"Remark"_s, 2);
    QPushButton *ok = addButton(u"确定"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The dialog closes only after a successful save; after a refusal it stays open for
        // correction.
        if (save())
            accept();
    });
    connect(addButton(u"取消"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 250);

    if (detailId != 0) {
        try {
            // A successful load replaces the whole line, including the formula id that newLine()
            // was given.
            m_line = Formulas::loadLine(Database::connection(), detailId);
        } catch (const DbError &failure) {
            // Saving then names the line that is gone and is refused, never added anew.
            m_line.detailId = detailId;
            ShellMessages::dbError(this, failure);
        }
    }
    setFieldValues({{u"GoodsName"_s, m_line.goodsName}, {u"GoodCode"_s, m_line.goodCode}, {u"Spec"_s, m_line.spec},
                    {u"Amount"_s, numberText(m_line.amount)}, {u"Percentage"_s, numberText(m_line.percentage)},
                    {u"IsPrint"_s, m_line.isPrint ? 1 : 0}, {u"Remark"_s, m_line.remark}});
}

void Fm_ProduceFormulaDetailEdit::setMaterial(int goodsId)
{
    try {
        // The names are read before the id is changed, so a failed lookup leaves both the line and
        // the fields on the previous material.
        const Formulas::GoodsNames names = Formulas::goodsNames(Database::connection(), goodsId);
        m_line.goodsId = goodsId;
        // Starting from the current field values hands back an amount or remark already typed
        // together with the new names.
        QVariantMap values = fieldValues();
        values.insert(u"GoodsName"_s, names.goodsName);
        values.insert(u"GoodCode"_s, names.goodCode);
        values.insert(u"Spec"_s, names.spec);
        setFieldValues(values);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

bool Fm_ProduceFormulaDetailEdit::save()
{
    const QVariantMap values = fieldValues();
    if (m_goodsName->text().isEmpty()) {
        ShellMessages::inform(this, u"请选择商品!"_s);
        return false;
    }
    // The typed values go into a copy, so a failed save leaves m_line as it was.
    Formulas::Line line = m_line;
    line.amount = numberOf(values.value(u"Amount"_s).toString());
    line.percentage = numberOf(values.value(u"Percentage"_s).toString());
    line.isPrint = values.value(u"IsPrint"_s).toInt() == 1;
    line.remark = values.value(u"Remark"_s).toString();
    // Only the amount is required here. An empty percentage is passed on as null, and an amount of
    // 0 passes this check.
    if (line.amount.isNull()) {
        ShellMessages::inform(this, u"请输入数量!"_s);
        m_amount->setFocus();
        return false;
    }
    // A failing save is told, and the dialog keeps what was typed.
    try {
        // After adding, the line carries its new id, so detailId() names the stored line and a
        // further save() no longer passes 0.
        m_line.detailId = Formulas::saveLine(Database::connection(), line);
        return true;
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    return false;
}
