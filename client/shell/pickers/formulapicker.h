#pragma once

#include "client/shell/grid/gridcolumn.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>

class BillLineModel;
class DataGrid;
class QSpinBox;
class QSqlQueryModel;

// The columns of the formula grid ("序号" comes from the grid): 配方名称, 生产商品, 商品编码,
// 商品规格, 商品型号, 添加日期, 备注, over Formulas::FormulaList.
QList<GridColumn> formulaGridColumns();

// "选择配方" (Fm_FormulaList): the formulas, read-only, and "出库套数" (1 to 100000). "选择(&S)"
// appends the current formula's materials, each `sets` times its formula quantity, to the
// target bill lines: kept in memory for a new bill, stored at once for a saved one (and
// refused for a posted one, with nothing added). Then the picker closes, also when there
// is no formula.
class FormulaPicker : public QDialog
{
    Q_OBJECT
public:
    explicit FormulaPicker(QWidget *parent = nullptr);

    void setTarget(BillLineModel *lines) { m_target = lines; }

    DataGrid *formulaGrid() const { return m_grid; }
    QSpinBox *setsBox() const { return m_sets; }
    // The key of the current formula (0 when the list is empty); selecting one by key.
    int currentFormulaId() const;
    bool selectFormula(int formulaId);

    // "选择(&S)": false when the lines could not be added (the reason was shown) and the
    // picker stays open.
    bool choose();
    // The lines the last "选择(&S)" handed to the target.
    QList<QVariantMap> chosenLines() const { return m_chosen; }

private:
    void reload();

    DataGrid *m_grid = nullptr;
    QSqlQueryModel *m_model = nullptr;
    QSpinBox *m_sets = nullptr;
    BillLineModel *m_target = nullptr;
    QList<QVariantMap> m_chosen;
};

// The shipment editor's "从配方中选择": shows the picker over `lines` (modal); true when lines
// were added.
bool SelectFormulaForShipment(BillLineModel *lines, QWidget *parent = nullptr);
