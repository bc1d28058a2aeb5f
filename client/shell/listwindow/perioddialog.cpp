/*
 * Asks for a start and an end date and hands both back as a DateRange. The constructor makes two
 * date boxes that can look empty, sets the end to today and leaves the start blank. accept()
 * closes the dialog only when both boxes hold a valid date, and range() reads them afterwards.
 */
#include "client/shell/listwindow/perioddialog.h"

#include "client/shell/listwindow/listwindow.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
QDateEdit *emptyDateBox(QWidget *parent)
{
    auto *box = new QDateEdit(parent);
    box->setCalendarPopup(true);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    // The lowest date stands for an empty box.
    box->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text in place of the date while the box stands at its minimum. An empty string
    // would switch that off and show 1900-01-01, hence the single space.
    box->setSpecialValueText(u" "_s);
    box->setDate(box->minimumDate());
    box->setMinimumWidth(130);
    return box;
}
}

PeriodDialog::PeriodDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_SelectDate"_s);
    setWindowTitle(u"选择时间"_s);
    m_start = emptyDateBox(this);
    m_end = emptyDateBox(this);
    m_end->setDate(QDate::currentDate());
    auto *form = new QFormLayout(this);
    form->addRow(u"开始时间:"_s, m_start);
    form->addRow(u"结束时间:"_s, m_end);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PeriodDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PeriodDialog::reject);
    form->addRow(buttons);
}

DateRange PeriodDialog::range() const
{
    return {ListWindow::dateOf(m_start), ListWindow::dateOf(m_end)};
}

// A missing date returns before QDialog::accept(), so the dialog stays open and keeps what was
// entered.
void PeriodDialog::accept()
{
    if (!ListWindow::dateOf(m_start).isValid()) {
        ShellMessages::inform(this, u"请选择开始时间！"_s);
        return;
    }
    if (!ListWindow::dateOf(m_end).isValid()) {
        ShellMessages::inform(this, u"请选择结束时间！"_s);
        return;
    }
    QDialog::accept();
}
