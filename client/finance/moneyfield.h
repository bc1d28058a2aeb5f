#pragma once

#include "client/data/finance/money.h"

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

// Reading and filling the money boxes of the money editors.
namespace MoneyField {

// The typed amount; empty text gives nothing. Text that is not an amount ("-") is told to
// the user ("请输入正确的金额!") and gives false.
bool read(QWidget *parent, QLineEdit *box, std::optional<Money> *value);
// "1234.56": what the box shows for a stored amount (blank for none).
QString text(const std::optional<Money> &value);

}
