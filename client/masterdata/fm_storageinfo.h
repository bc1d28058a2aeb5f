#pragma once

#include "client/shell/editor/recordeditor.h"

// "库房信息" (Fm_StorageInfo): one storage; id 0 adds a new one.
class Fm_StorageInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_StorageInfo(int storageId, QWidget *parent = nullptr);

    int storageId() const { return m_storageId; }
    // "确定(&O)": checks the name, saves and closes; false when nothing was saved.
    bool save();

private:
    int m_storageId = 0;
    QLineEdit *m_name = nullptr;
};
