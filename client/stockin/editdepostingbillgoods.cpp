/*
 * Edits one line of a stock-in bill in boxes of its own. The constructor copies the values out of
 * the line model, and accept writes the edited ones back in a single setValues call; in between
 * the model is only read, so cancelling needs no undo. The line is remembered by its row number,
 * so rows must not be added or removed while the dialog is open. As a date box can't be empty,
 * NoDate stands for a missing date: dateBox puts it in and dateOf turns it back into null.
 */
#include "client/stockin/editdepostingbillgoods.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/documents/stockinbills.h"
#include "client/data/format/fieldformat.h"
#include "client/shell/helpers/dataaction.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The lowest date of a date box stands for "no date".
const QDate NoDate(1900, 1, 1);

// Takes the window colour as background, so that a read-only box does not look like one to type
// in.
QLineEdit *shown(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    edit->setPalette(p);
    return edit;
}

QDateEdit *dateBox(const QVariant &value, QWidget *parent)
{
    auto *box = new QDateEdit(parent);
    box->setCalendarPopup(true);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    // The special text appears only at the minimum date, so the minimum has to be NoDate itself.
    // The text is a space because an empty one would switch the feature off and show 1900-01-01.
    box->setMinimumDate(NoDate);
    box->setSpecialValueText(u" "_s);
    box->setDate(value.toDate().isValid() ? value.toDate() : NoDate);
    return box;
}

// Gives a null that still has the type QDate, so a cleared box is written as "no date". The day
// 1900-01-01 itself can therefore not be entered as a real date.
QVariant dateOf(const QDateEdit *box)
{
    return box->date() == NoDate ? QVariant(QMetaType::fromType<QDate>()) : QVariant(box->date());
}

QDoubleSpinBox *numberBox(double value, FieldClass cls, QWidget *parent)
{
    auto *spin = new QDoubleSpinBox(parent);
    // Decimals and range must be set before the value. A new spin box has 2 decimals and ends at
    // 99.99, so a quantity of 150 set first would be cut to 99.99.
    spin->setDecimals(qMax(0, decimalsFor(cls)));
    spin->setRange(-1e12, 1e12);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignRight);
    spin->setValue(value);
    return spin;
}
} // namespace

Fm_EditDepostingBillGoods::Fm_EditDepostingBillGoods(BillLineModel *lines, int row, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_lines(lines), m_row(row)
{
    setObjectName(u"Fm_EditDepostingBillGoods"_s);
    setWindowTitle(u"进货单编辑"_s);
    const auto value = [&](const QString &field) { return lines->value(row, field); };
    QString stock;
    try {
        const QVariant sum = queryScalar(Database::connection(),
                                         u"Select Sum(RetainAmount) As StockAmount From GoodsStockDetail Where GoodsID=:id"_s,
                                         {{u":id"_s, value(u"GoodsID"_s).toInt()}});
        // Sum over no rows is null, which converts to 0, so goods never stocked show a zero. The
        // box stays empty only when the query fails.
        stock = QString::number(sum.toDouble(), 'f', qMax(0, decimalsFor(FieldClass::Quantity)));
    } catch (const DbError &) {
        // The stock is only shown; the line can be edited without it.
    }

    auto *form = new QFormLayout;
    form->addRow(u"商品名称:"_s, shown(value(u"GoodsName"_s).toString(), this));
    form->addRow(u"商品编码:"_s, shown(value(u"GoodCode"_s).toString(), this));
    form->addRow(u"商品规格:"_s, shown(value(u"Spec"_s).toString(), this));
    form->addRow(u"商品型号:"_s, shown(value(u"Model"_s).toString(), this));
    form->addRow(u"单位:"_s, shown(value(u"GoodsUnitName"_s).toString(), this));
    m_stock = shown(stock, this);
    form->addRow(u"当前库存:"_s, m_stock);
    m_price = numberBox(value(u"UnitPrice"_s).toDouble(), FieldClass::Price, this);
    auto *history = new QToolButton(this);
    history->setText(u"…"_s);
    history->setToolTip(u"历史进价"_s);
    history->hide();
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(m_price, 1);
    priceRow->addWidget(history);
    form->addRow(u"进价:"_s, priceRow);
    m_amount = numberBox(value(u"Amount"_s).toDouble(), FieldClass::Quantity, this);
    form->addRow(u"数量:"_s, m_amount);
    m_produce = dateBox(value(u"ProduceDate"_s), this);
    form->addRow(u"生产日期:"_s, m_produce);
    m_expiry = dateBox(value(u"PeriodOfValidity"_s), this);
    form->addRow(u"有效期止"_s, m_expiry);
    m_remark = new QLineEdit(value(u"Remark"_s).toString(), this);
    m_remark->setMaxLength(250);
    form->addRow(u"备注:"_s, m_remark);

    // Connected after both date boxes have their starting values, so opening a line does not
    // replace its stored expiry. Only a production date changed by the user or by code afterwards
    // does, and clearing that date leaves the expiry alone.
    connect(m_produce, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (date == NoDate)
            return;
        try {
            const QVariant expiry = StockInBills::expiryFor(Database::connection(), m_lines->value(m_row, u"GoodsID"_s), date);
            if (!expiry.isNull())
                m_expiry->setDate(expiry.toDate());
        } catch (const DbError &) {
            // The expiry stays as typed.
        }
    });

    auto *ok = new QPushButton(u"确定(&O)"_s, this);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Fm_EditDepostingBillGoods::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);
    // A height of 0 is raised to the least the layout needs, so the dialog opens just tall enough
    // for its rows.
    resize(380, 0);
}

// The five values go to the model together, with the price rounded as money first. The dialog
// closes only when the write succeeded; otherwise it stays open with what was typed, ready for
// another try.
void Fm_EditDepostingBillGoods::accept()
{
    const QVariantMap values{{u"UnitPrice"_s, roundMoney(m_price->value())},
                             {u"Amount"_s, m_amount->value()},
                             {u"ProduceDate"_s, dateOf(m_produce)},
                             {u"PeriodOfValidity"_s, dateOf(m_expiry)},
                             {u"Remark"_s, m_remark->text()}};
    if (DataAction::succeeded(DataAction::run(this, {}, [&] { m_lines->setValues(Database::connection(), m_row, values); })))
        QDialog::accept();
}
