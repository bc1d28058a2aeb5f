/*
 * Offers five text boxes, each keyed by a contact column name, and turns what was typed into
 * search conditions. The dialog runs no query itself: OK and Cancel only close it, and
 * conditions() reads the boxes when called.
 */
#include "client/masterdata/fm_customersearch.h"

#include "client/masterdata/contactwindow.h"

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_Customersearch::Fm_Customersearch(int kind, QWidget *parent)
    : RecordEditor(u"Fm_Customersearch"_s, ContactWindow::searchTitle(kind), parent)
{
    addTextField(u"名称"_s, u"CustomerName"_s, 2);
    addTextField(u"联系人"_s, u"ContactMan"_s, 2);
    addTextField(u"联系电话"_s, u"ContactPhone"_s, 2);
    addTextField(u"移动电话"_s, u"MobilePhone"_s, 2);
    addTextField(u"传真号码"_s, u"FaxNum"_s, 2);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 220);
}

QVariantMap Fm_Customersearch::conditions() const
{
    QVariantMap typed;
    const QVariantMap values = fieldValues();
    // "Li" typed under CustomerName alone gives one entry; five blank boxes give an empty map.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!it.value().toString().isEmpty())
            typed.insert(it.key(), it.value());
    return typed;
}
