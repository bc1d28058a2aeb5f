/*
 * Converts between the text of a box and an optional amount, keeping blank apart from zero: a
 * blank box reads as no value, and no value is shown as blank.
 */
#include "client/finance/moneyfield.h"

#include "client/shell/helpers/shellmessages.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace MoneyField {

bool read(QWidget *parent, QLineEdit *box, std::optional<Money> *value)
{
    const QString typed = box->text().trimmed();
    if (typed.isEmpty()) {
        value->reset();
        return true;
    }
    *value = Money::parse(typed);
    if (*value)
        return true;
    ShellMessages::inform(parent, u"请输入正确的金额!"_s);
    box->setFocus();
    return false;
}

QString text(const std::optional<Money> &value)
{
    if (!value)
        return {};
    // For example, 1234.5000 becomes 1234.50, while 1234.5670 keeps its third decimal as 1234.567.
    QString s = value->toString();
    // Four stored decimals; trailing zeros beyond the cents say nothing.
    while (s.endsWith(u'0') && s.indexOf(u'.') >= 0 && s.size() - s.indexOf(u'.') > 3)
        s.chop(1);
    return s;
}

}
