#pragma once

#include <QDate>

// Who books money and which day it is for the client: automatic entries are dated with
// the client's day.
namespace Finance {

struct Context
{
    int userId = 1;
    QDate today = QDate::currentDate();
};

}
