#pragma once

#include "client/shell/editor/recordeditor.h"
#include "client/shell/listwindow/listwindow.h"

// "商品单位" (Fm_GoodsUnit): the units of measure, added, edited and deleted through
// Fm_GoodsUnitEdit; a unit that goods use is not deleted.
class Fm_GoodsUnit : public ListWindow
{
    Q_OBJECT
public:
    explicit Fm_GoodsUnit(QWidget *parent = nullptr);

    void addRecord();
    void editRecord();
    void deleteRecord();

protected:
    ListQuery buildQuery() const override;
};

// "商品单位维护" (Fm_GoodsUnitEdit): one unit; id 0 adds a new one.
class Fm_GoodsUnitEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_GoodsUnitEdit(int goodsUnitId, QWidget *parent = nullptr);

    int goodsUnitId() const { return m_goodsUnitId; }
    // "确定(&O)": checks the name, saves and closes; false when nothing was saved.
    bool save();

private:
    int m_goodsUnitId = 0;
    QLineEdit *m_name = nullptr;
};
