#include "client/data/goods/goodsimport.h"

namespace GoodsImport {

const QList<SheetImport::Field> &goodsImportFields() { static const QList<SheetImport::Field> f; return f; }
int ImportGoodsFromExcel(const QSqlDatabase &, int, const QList<SheetImport::MappedRow> &,
                         const std::function<void(int, int)> &) { return 0; }

}
