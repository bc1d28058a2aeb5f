#pragma once

#include "client/shell/editor/recordeditor.h"

// Fm_Customersearch: name, contact, phones and fax to search the contacts of a kind with.
class Fm_Customersearch : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_Customersearch(int kind, QWidget *parent = nullptr);

    // Column → typed text, for the boxes that are not empty.
    QVariantMap conditions() const;
};
