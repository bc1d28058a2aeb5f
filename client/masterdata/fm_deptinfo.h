#pragma once

#include "client/shell/editor/recordeditor.h"

// "部门信息" (Fm_DeptInfo): one department; id 0 adds new ones, "保存并添加(&A)" one after
// another.
class Fm_DeptInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_DeptInfo(int deptId, QWidget *parent = nullptr);

    // The last department saved by this editor, 0 when none was.
    int lastSavedId() const { return m_lastSaved; }
    // Checks the name and saves; false when nothing was saved.
    bool save();
    // "保存并添加(&A)": saves and starts the next department in the same editor.
    bool saveAndAdd();

private:
    int m_deptId = 0;
    int m_lastSaved = 0;
    QString m_mnemonic; // kept as it was: this editor does not show it
    QLineEdit *m_name = nullptr;
};
