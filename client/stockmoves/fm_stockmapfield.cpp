/*
 * Runs the import of opening stock: the base dialog supplies the mapped rows and the matching
 * ticks, and import() stores them for the current user under today's date. The result is the
 * returned success and the count in m_imported.
 */
#include "client/stockmoves/fm_stockmapfield.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/documents/openingstockimport.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/workprogress.h"

#include <QCheckBox>

#include <memory>

using namespace Qt::Literals::StringLiterals;

Fm_StockMapField::Fm_StockMapField(QWidget *parent)
    : GoodsSheetImportDialog(u"Fm_StockMapField"_s, u"库存导入"_s, OpeningStockImport::fields(), {580, 500}, parent)
{
}

bool Fm_StockMapField::import()
{
    const QList<SheetImport::MappedRow> rows = mappedRows();
    OpeningStockImport::GoodsMatch match;
    match.sameCode = sameCode()->isChecked();
    match.sameSpec = sameSpec()->isChecked();
    match.sameModel = sameModel()->isChecked();
    const int userId = currentUser().CurrentUserID;
    return DataAction::succeeded(DataAction::run(this, {}, [&] {
        // The progress shows while the one transaction runs; it takes no input meanwhile.
        auto progress = std::make_unique<WorkProgress>(this, u"正在导入..."_s);
        // Counts the opening rows created; when the import throws, the assignment is not reached
        // and the old count stays.
        m_imported = int(OpeningStockImport::importRows(Database::connection(), userId, QDate::currentDate(), rows, match,
                                                        [&](int done, int total) {
                                                            // Limits the repainting: 450 rows give steps at 200,
                                                            // 400 and, as the total, 450.
                                                            if (done == total || done % 200 == 0)
                                                                progress->step(done, total);
                                                        })
                             .initIds.size());
    }));
}
