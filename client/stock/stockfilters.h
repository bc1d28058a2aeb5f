#pragma once

#include "client/data/stock/stocklists.h"
#include "client/shell/grid/gridcolumn.h"

#include <QString>

class ListWindow;
class QToolButton;
class QWidget;

// Shared pieces of the stock list windows: filter bar, columns and the clipboard copy. filter bars.
namespace StockFilters {

// The goods field's caption as the user named it ("商品名称" when not renamed).
QString goodsCaption(const QString &field, const QString &fallback);
// The toggle "显示库存为0的记录", down as the local setting [System] key says (default
// down); each click stores the new state.
QToolButton *showZeroToggle(QWidget *parent, const QString &settingKey);
// "复制商品信息": name (while its column is shown), code, spec and model of the current row
// onto the clipboard; nothing on an empty list.
void copyGoodsInfo(const ListWindow *window);
// The grid's columns from a stock list's declaration; a cost price keeps its caption.
QList<GridColumn> gridColumns(const QList<StockLists::ListColumn> &columns);

}
