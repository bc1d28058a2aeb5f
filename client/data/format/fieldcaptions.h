#pragma once

#include <QHash>
#include <QString>

// The user's captions for the standard goods fields (from GoodFieldCustom) and for the
// custom fields (from CustomField), keyed by lower-case field name ("goodsname",
// "customfield1"). Loaded at connection; grids and reports take their captions here.
QHash<QString, QString> &goodFieldCaptions();
QHash<QString, QString> &customFieldCaptions();
