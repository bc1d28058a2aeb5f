#pragma once

#include "client/shell/editor/recordeditor.h"

// Fm_GoodsSearch "商品检索": name, code, spec, model and producing area to search the
// whole catalogue with.
class Fm_GoodsSearch : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_GoodsSearch(QWidget *parent = nullptr);

    // Column → typed text for the boxes that are not empty, in the order of the boxes.
    QList<QPair<QString, QString>> conditions() const;
};
