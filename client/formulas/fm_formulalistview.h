#pragma once

#include "client/data/reporting/reportlayout.h"

#include <QDialog>

class DataGrid;
class QLineEdit;
class QSqlQueryModel;
class RequirementModel;
struct PrintRequest;

// "查看配方" (Fm_FormulaListView): the formulas, read-only, and below "配方明细" the
// requirement of the current formula for "计划生产数量", computed when the window opens,
// when the current formula changes and on " 计算 ". Prints as report kind 53.
class Fm_FormulaListView : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_FormulaListView(QWidget *parent = nullptr);

    DataGrid *formulaGrid() const { return m_formulas; }
    DataGrid *requirementGrid() const { return m_grid; }
    RequirementModel *rows() const { return m_rows; }
    QLineEdit *quantityBox() const { return m_quantity; }
    bool selectFormula(int formulaId);
    // Computes the rows of the current formula; false (after saying why) when the quantity
    // is not a number or the database fails.
    bool compute();

    // What "打印(&P)" hands the report kit.
    PrintRequest printRequest() const;
    static ReportLayout builtInLayout();
    void print();
    void designReport();

private:
    QSqlQueryModel *m_model = nullptr;
    DataGrid *m_formulas = nullptr;
    DataGrid *m_grid = nullptr;
    RequirementModel *m_rows = nullptr;
    QLineEdit *m_quantity = nullptr;
};

// "查看配方" from the stock-in list: the viewer, modal.
void OpenFormulaView(QWidget *parent = nullptr);
