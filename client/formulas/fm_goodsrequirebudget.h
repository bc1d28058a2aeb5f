#pragma once

#include <QDialog>

class DataGrid;
class QLineEdit;
class RequirementModel;

// "物料需求预算" (Fm_GoodsRequireBudget): the materials a planned quantity of the formula's
// product needs against the stock on hand. Nothing is computed before "计算(&C)";
// "导出(&P)" writes the rows to a workbook.
class Fm_GoodsRequireBudget : public QDialog
{
    Q_OBJECT
public:
    Fm_GoodsRequireBudget(int formulaId, int goodsId, const QString &productName, const QString &productCode,
                          QWidget *parent = nullptr);

    QLineEdit *quantityBox() const { return m_quantity; }
    DataGrid *grid() const { return m_grid; }
    RequirementModel *rows() const { return m_rows; }
    // "计算(&C)": false (after saying why) when the quantity is not a number.
    bool compute();
    void exportRows();

    // The export's fields and captions, in the workbook's order.
    static QList<QPair<QString, QString>> exportFields();

private:
    int m_formulaId;
    QString m_productName;
    QString m_productCode;
    QLineEdit *m_quantity = nullptr;
    DataGrid *m_grid = nullptr;
    RequirementModel *m_rows = nullptr;
};

// Opens the budget window for a formula, modal.
void OpenGoodsRequireBudget(int formulaId, int goodsId, const QString &productName, const QString &productCode,
                            QWidget *parent = nullptr);
