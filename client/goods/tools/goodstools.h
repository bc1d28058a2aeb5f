#pragma once

#include "client/shell/windowfactories.h"

class QWidget;

// The catalogue's tool windows: units, field names, merge and import.

// Registrations by command key: "goodsUnits", "customFields", "goodsFieldNames".
WindowRegistrations goodsToolWindows();

// "商品合并" over two goods; returns the kept GoodsID after a merge, 0 when cancelled.
int openGoodsMerge(QWidget *parent, int firstGoodsId, int secondGoodsId);

// "导入(&I)": asks for a workbook, shows "导入商品" and imports into the category; returns
// the number of goods added (0 when cancelled or refused).
int openGoodsImport(QWidget *parent, int goodsTypeId);
// The same on a workbook already chosen.
int openGoodsImportFile(QWidget *parent, int goodsTypeId, const QString &fileName);

// The unit list "商品单位" (modal); the caller re-reads its unit lists afterwards.
void openGoodsUnits(QWidget *parent);
