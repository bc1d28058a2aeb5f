#pragma once

#include "client/shell/listwindow/listwindow.h"

// "生产配方管理" (Fm_ProduceFormula): the production formulas with the material lines of the
// current one below ("配方明细"). Formulas are added and edited in "配方编辑", lines in
// "配方明细维护" or imported from a workbook; "物料预算" opens the requirement budget.
class FormulaWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit FormulaWindow(QWidget *parent = nullptr);

    void addFormula();
    void editFormula();
    void deleteFormula();
    void openBudget();
    void addLine();
    void editLine();
    void deleteLine();
    void importLines();

protected:
    ListQuery buildQuery() const override;
};
