#pragma once

#include "client/shell/listwindow/listwindow.h"

// "库房信息" (Fm_Storage): the storages, added, edited and deleted through Fm_StorageInfo.
class StorageWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit StorageWindow(QWidget *parent = nullptr);

    void addRecord();
    void editRecord();
    void deleteRecord();

protected:
    ListQuery buildQuery() const override;
};
