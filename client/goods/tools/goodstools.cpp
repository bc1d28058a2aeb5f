#include "client/goods/tools/goodstools.h"

WindowRegistrations goodsToolWindows() { return {}; }
int openGoodsMerge(QWidget *, int, int) { return 0; }
int openGoodsImport(QWidget *, int) { return 0; }
int openGoodsImportFile(QWidget *, int, const QString &) { return 0; }
void openGoodsUnits(QWidget *) {}
