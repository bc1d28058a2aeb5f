/*
 * Imports the lines of a workbook into one formula. ImportFormulaLines opens the workbook in the
 * dialog first and shows the window only if that worked; import() then passes the mapped rows and
 * the three same-goods choices to the data layer.
 */
#include "client/formulas/fm_importformula.h"

#include "client/data/db/database.h"
#include "client/data/production/formulaimport.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/workprogress.h"

#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

Fm_ImportFormula::Fm_ImportFormula(int formulaId, QWidget *parent)
    : GoodsSheetImportDialog(u"Fm_ImportFormula"_s, u"导入配方"_s, FormulaImport::formulaImportFields(), {560, 500}, parent)
    , m_formulaId(formulaId)
{
}

bool Fm_ImportFormula::import()
{
    const QList<SheetImport::MappedRow> rows = mappedRows();
    const FormulaImport::SameGoods same{sameCode()->isChecked(), sameSpec()->isChecked(), sameModel()->isChecked()};
    // The lambda holds rows and same by reference, so it must finish before import() returns.
    return DataAction::succeeded(DataAction::run(this, {}, [this, &rows, &same] {
        WorkProgress progress(this, u"正在导入配方,请稍候..."_s);
        m_imported = FormulaImport::ImportFormulaLines(Database::connection(), m_formulaId, rows, same,
                                                       [&progress](int done, int total) { progress.step(done, total); });
    }));
}

bool ImportFormulaLines(const QString &fileName, int formulaId, QWidget *parent)
{
    Fm_ImportFormula window(formulaId, parent);
    if (!window.openWorkbook(fileName))
        return false;
    // An accepted window that imported nothing still gives false.
    return window.exec() == QDialog::Accepted && window.importedCount() > 0;
}
