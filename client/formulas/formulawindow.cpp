/*
 * Lists the production formulas with the material lines of the current one below, and starts the
 * windows that change them. The commands work on the current keys of the two grids, where 0 means
 * that there is no current row. Each edit runs in a modal dialog that does its own storing;
 * afterwards the window reloads the formulas or just the lines, depending on what could have
 * changed. Deletions go through runAction instead.
 */
#include "client/formulas/formulawindow.h"

#include "client/data/db/database.h"
#include "client/data/production/formulas.h"
#include "client/formulas/fm_goodsrequirebudget.h"
#include "client/formulas/fm_importformula.h"
#include "client/formulas/fm_produceformuladetailedit.h"
#include "client/formulas/fm_u_produceformulaedit.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/pickers/formulapicker.h"

#include <QFileDialog>

using namespace Qt::Literals::StringLiterals;

namespace {
const auto DeleteQuestion = u"您确信要删除此记录吗"_s;
}

FormulaWindow::FormulaWindow(QWidget *parent)
    : ListWindow(u"Fm_ProduceFormula"_s, u"生产配方管理"_s, parent)
{
    setColumns(formulaGridColumns());
    setKeyField(u"FormulaID"_s);
    setDefaultOrder(u"A.FormulaID"_s);
    setStandardCommands(false, false, false);

    // Evaluated anew on each call, so the commands given this condition follow the current row.
    // Adding a formula goes without it, since it needs no row.
    const auto hasFormula = [this] { return currentKey() != 0; };
    addCommand({u"新增(&A) "_s, u"新增"_s, [this] { addFormula(); }});
    addCommand({u"删除(&D)"_s, u"删除"_s, [this] { deleteFormula(); }, hasFormula});
    addCommand({u"修改(&E)"_s, u"修改"_s, [this] { editFormula(); }, hasFormula});
    addCommand({u"物料预算"_s, u"物料预算"_s, [this] { openBudget(); }, hasFormula});
    setRowActivated([this] { editFormula(); });

    GridColumn isPrint = column(u"IsPrint"_s, u"是否打印"_s, 64);
    // The column is set up before the list below is built, because the list takes a copy of it.
    isPrint.editor = GridColumn::Editor::Check;
    setDetail(u"配方明细"_s,
              {column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 100),
               column(u"Spec"_s, u"规格"_s, 90), column(u"Model"_s, u"型号"_s, 90),
               column(u"GoodsUnitName"_s, u"单位"_s, 50), column(u"Amount"_s, u"数量"_s, 80),
               column(u"Percentage"_s, u"百分比"_s, 70), isPrint, column(u"Remark"_s, u"备注"_s, 180),
               GridColumn{u"DetailID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}},
              Formulas::FormulaLineList);
    setDetailKeyField(u"DetailID"_s);
    // Nothing here adds up: no footer rows.
    grid()->setFooterVisible(false);
    detailGrid()->setFooterVisible(false);
    // Changing or deleting needs a current line, while adding and importing need only a formula to
    // put lines into.
    const auto hasLine = [this] { return currentDetailKey() != 0; };
    addDetailCommand({u"新增"_s, {}, [this] { addLine(); }, hasFormula});
    addDetailCommand({u"删除"_s, {}, [this] { deleteLine(); }, hasLine});
    addDetailCommand({u"修改"_s, {}, [this] { editLine(); }, hasLine});
    addDetailCommand({u"导入(&I)"_s, {}, [this] { importLines(); }, hasFormula});
    setDetailRowActivated([this] { editLine(); });
    resize(1000, 620);
    // Loading comes last, when columns, key fields and the detail grid are set up.
    reload();
}

ListQuery FormulaWindow::buildQuery() const
{
    return ListQuery(Formulas::FormulaList);
}

void FormulaWindow::addFormula()
{
    Fm_U_ProduceFormulaEdit editor(0, this);
    if (editor.exec() == QDialog::Accepted) {
        // The order matters: the new formula is in the list only after the reload, so it can be
        // selected only then, and its lines are fetched once it is current.
        reload();
        selectKey(editor.formulaId());
        reloadDetail();
    }
}

void FormulaWindow::editFormula()
{
    const int id = currentKey();
    // The row activation is registered without the hasFormula condition, so the check is repeated
    // here. Passing 0 on would open the editor for a new formula.
    if (id == 0)
        return;
    Fm_U_ProduceFormulaEdit editor(id, this);
    if (editor.exec() == QDialog::Accepted)
        reload();
}

void FormulaWindow::deleteFormula()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The id is captured by value, so the deletion applies to the formula that was current when
    // the command began.
    runAction(DeleteQuestion, [id] { Formulas::deleteFormula(Database::connection(), id); });
}

void FormulaWindow::openBudget()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // Name and code come from the current row of the list, not from a new query.
    OpenGoodsRequireBudget(id, currentValue(u"GoodsID"_s).toInt(), currentValue(u"GoodsName"_s).toString(),
                           currentValue(u"GoodsCode"_s).toString(), this);
}

void FormulaWindow::addLine()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // Detail id 0 makes the dialog add a line to this formula.
    Fm_ProduceFormulaDetailEdit editor(id, 0, this);
    editor.exec();
    reloadDetail();
}

void FormulaWindow::editLine()
{
    const int line = currentDetailKey();
    // Without this check a 0 would reach the dialog, which takes it as a request for a new line.
    if (line == 0)
        return;
    Fm_ProduceFormulaDetailEdit editor(currentKey(), line, this);
    editor.exec();
    // The lines are read again even after a cancel, so the result of exec() is not needed.
    reloadDetail();
}

void FormulaWindow::deleteLine()
{
    const int line = currentDetailKey();
    if (line == 0)
        return;
    runAction(DeleteQuestion, [line] { Formulas::deleteLine(Database::connection(), line); });
}

void FormulaWindow::importLines()
{
    const int id = currentKey();
    if (id == 0)
        return;
    const QString file = QFileDialog::getOpenFileName(this, u"导入配方"_s, {}, u"Excel文件(*.xlsx *.xls)"_s);
    // An empty name means that the file choice was cancelled.
    if (file.isEmpty())
        return;
    ImportFormulaLines(file, id, this);
    // Runs whatever the import returned; only the lines are reloaded, as the import adds nothing
    // to the formula list.
    reloadDetail();
}
