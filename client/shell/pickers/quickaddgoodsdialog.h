#pragma once

#include "client/shell/editor/recordeditor.h"

class QComboBox;
class QLineEdit;

// Fm_QuickAddGoods, "快速添加商品": a new goods record on one page "商品信息", filed under
// the category given. "确定(&O)" stores it (a name is required); no duplicate test.
class QuickAddGoodsDialog : public RecordEditor
{
    Q_OBJECT
public:
    explicit QuickAddGoodsDialog(int goodsTypeId, QWidget *parent = nullptr);
    int goodsId() const { return m_goodsId; }
    QLineEdit *nameBox() const { return m_name; }
    // Stores the goods; false (message shown) when refused.
    bool save();

private:
    void reloadUnits();

    QLineEdit *m_name = nullptr;
    QComboBox *m_unit = nullptr;
    int m_goodsId = 0;
};
