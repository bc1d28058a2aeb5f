#pragma once

#include "client/shell/editor/recordeditor.h"

// "自定义字段维护" (Fm_CustomField): the captions of the ten custom goods fields.
class Fm_CustomField : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_CustomField(QWidget *parent = nullptr);
    // "确定(&O)": writes the names; false when it failed.
    bool save();
};

// "商品字段名称维护" (Fm_GoodFieldCustom): the captions the user wants for the standard
// goods fields.
class Fm_GoodFieldCustom : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_GoodFieldCustom(QWidget *parent = nullptr);
    bool save();
};
