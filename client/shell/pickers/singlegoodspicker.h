#pragma once

#include "client/data/goods/goodspicking.h"

#include <QDialog>

class GoodsBrowser;

// Fm_SelectSingelGood, "选择商品": one goods record, by "选择(&S)" or a double click.
// The answer's goodsId stays -1 when cancelled or when the list is empty.
class SingleGoodsPicker : public QDialog
{
    Q_OBJECT
public:
    explicit SingleGoodsPicker(QWidget *parent = nullptr);

    GoodsBrowser *browser() const { return m_browser; }
    GoodsPicking::SelectedGoods selected() const { return m_selected; }
    // Chooses the current goods and closes; nothing when the list is empty.
    bool chooseCurrent();

private:
    GoodsBrowser *m_browser = nullptr;
    GoodsPicking::SelectedGoods m_selected;
};
