#pragma once

#include "client/data/production/formulas.h"
#include "client/shell/editor/recordeditor.h"

// "配方明细维护" (Fm_ProduceFormulaDetailEdit): one material line of a formula; detail id 0
// adds a printed line to the formula. "确定" stores it and closes; when storing fails the
// reason is shown and the dialog stays open with what was typed.
class Fm_ProduceFormulaDetailEdit : public RecordEditor
{
    Q_OBJECT
public:
    Fm_ProduceFormulaDetailEdit(int formulaId, int detailId, QWidget *parent = nullptr);

    int detailId() const { return m_line.detailId; }
    void setMaterial(int goodsId);
    bool save();

private:
    Formulas::Line m_line;
    QLineEdit *m_goodsName = nullptr;
    QLineEdit *m_amount = nullptr;
};
