#pragma once

#include "client/shell/editor/recordeditor.h"

class QCheckBox;

// Fm_GoodsSet "设置": whether duplicate goods are refused and what makes two goods the same
// (stored for every client), and whether a category lists its sub-categories' goods too
// (this computer only).
class Fm_GoodsSet : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_GoodsSet(QWidget *parent = nullptr);

    // Writes the settings; false after showing why it failed.
    bool save();

private:
    QCheckBox *m_notAllowRepeat = nullptr;
    QCheckBox *m_name = nullptr;
    QCheckBox *m_code = nullptr;
    QCheckBox *m_spec = nullptr;
    QCheckBox *m_model = nullptr;
    QCheckBox *m_subTypes = nullptr;
};
