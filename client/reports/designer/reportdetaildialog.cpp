/*
 * Edits three values in widgets of its own and stores nothing: the caller runs exec() and, if it
 * was accepted, reads the results through the accessors.
 */
#include "client/reports/designer/reportdetaildialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

ReportDetailDialog::ReportDetailDialog(const QString &name, const QString &remark, int printRowCount, QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(name, this))
    , m_remark(new QLineEdit(remark, this))
    , m_rows(new QSpinBox(this))
{
    setWindowTitle(u"报表详细"_s);
    // QLineEdit cuts text already present to the limit, so a name of 120 characters is shown, and
    // returned, as its first 100.
    m_name->setMaxLength(100);
    m_remark->setMaxLength(255);
    // Must precede setValue(): a spin box starts with a maximum of 99, so a stored 200 would
    // become 99. Values beyond the range are clamped, 1500 to 1000.
    m_rows->setRange(0, 1000);
    m_rows->setValue(printRowCount);
    auto *form = new QFormLayout;
    form->addRow(u"报表名称"_s, m_name);
    form->addRow(u"报表备注"_s, m_remark);
    form->addRow(u"打印记录行数"_s, m_rows);
    auto *ok = new QPushButton(u"确定(&O)"_s, this);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

// These read the widgets directly, so they stay valid after exec() for as long as the dialog
// object exists.
QString ReportDetailDialog::name() const { return m_name->text(); }
QString ReportDetailDialog::remark() const { return m_remark->text(); }
int ReportDetailDialog::printRowCount() const { return m_rows->value(); }
