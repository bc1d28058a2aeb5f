#pragma once

#include "client/shell/listwindow/listwindow.h"

class QLineEdit;

// "仓库列表": the storages as a list window with print, preview, design and export.
class StorageListWindow : public ListWindow
{
    Q_OBJECT
public:
    // The report kind its stored layouts are filed under.
    static constexpr int ReportTypeId = 80;
    static constexpr int ReportTwoTypeId = 1;

    explicit StorageListWindow(QWidget *parent = nullptr);

protected:
    ListQuery buildQuery() const override;

private:
    QLineEdit *m_name;
    QLineEdit *m_code;
};
