#pragma once

#include "client/data/production/formulas.h"
#include "client/shell/editor/recordeditor.h"

// "配方编辑" (Fm_U_ProduceFormulaEdit): a formula's name, date, remark and product; id 0
// adds a new formula dated today. "确定(&O)" stores it; "取消(&C)" leaves everything as it was.
class Fm_U_ProduceFormulaEdit : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_U_ProduceFormulaEdit(int formulaId, QWidget *parent = nullptr);

    int formulaId() const { return m_formula.formulaId; }
    // The product chosen through "…" (tests choose without the picker).
    void setProduct(int goodsId);
    // "确定(&O)": false (after saying why) when nothing was stored.
    bool save();

private:
    Formulas::Formula m_formula;
    QLineEdit *m_name = nullptr;
};
