/*
 * Shows the goods and amount of one move line read-only and lets the quantity to move and the
 * remark be changed. It stores nothing itself: the caller runs it and, once accepted, reads
 * moveAmount() and remark(). Numbers are written, checked and read in the C locale throughout.
 */
#include "client/stockmoves/fm_goodmovedetailedit.h"

#include "client/data/format/fieldformat.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QLineEdit *shown(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    return edit;
}
} // namespace

Fm_GoodMoveDetailEdit::Fm_GoodMoveDetailEdit(const QString &goodsName, const QString &goodCode, double amount,
                                             const QVariant &moveAmount, const QString &remark, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Fm_GoodMoveDetailEdit"_s);
    setWindowTitle(u"调拨明细修改"_s);
    auto *form = new QFormLayout;
    form->addRow(u"商品名称"_s, shown(goodsName, this));
    form->addRow(u"商品编码"_s, shown(goodCode, this));
    form->addRow(u"数量"_s, shown(QString::number(amount, 'f', decimalsFor(FieldClass::Quantity)), this));
    // A null quantity gives a blank box, not 0, so accept() can ask for it. Fifteen significant
    // digits without padding show 2.5 as 2.5.
    m_moveAmount = new QLineEdit(moveAmount.isNull() ? QString() : QString::number(moveAmount.toDouble(), 'g', 15), this);
    auto *validator = new QDoubleValidator(this);
    // Must match the locale in moveAmount(); a comma accepted as decimal sign here would not be
    // read as one there.
    validator->setLocale(QLocale::c());
    m_moveAmount->setValidator(validator);
    form->addRow(u"调拨数量"_s, m_moveAmount);
    m_remark = new QLineEdit(remark, this);
    // A longer stored remark is cut to this length as well, not only typed text.
    m_remark->setMaxLength(250);
    form->addRow(u"备注"_s, m_remark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(u"确定(&O)"_s, this);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &Fm_GoodMoveDetailEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &Fm_GoodMoveDetailEdit::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, 200);
}

double Fm_GoodMoveDetailEdit::moveAmount() const
{
    // Text that does not parse as a number gives 0.
    return QLocale::c().toDouble(m_moveAmount->text().trimmed());
}

QString Fm_GoodMoveDetailEdit::remark() const
{
    return m_remark->text();
}

void Fm_GoodMoveDetailEdit::accept()
{
    // A blank box would otherwise be read as 0 by moveAmount().
    if (m_moveAmount->text().trimmed().isEmpty()) {
        ShellMessages::inform(this, u"请输入调拨数量!"_s);
        return;
    }
    QDialog::accept();
}
