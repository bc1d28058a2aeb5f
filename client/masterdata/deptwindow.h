#pragma once

#include "client/shell/listwindow/listwindow.h"

// "部门信息" (Fm_Dept): the departments, edited through Fm_DeptInfo.
class DeptWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit DeptWindow(QWidget *parent = nullptr);

    void addRecord();
    void editRecord();
    void deleteRecord();

protected:
    ListQuery buildQuery() const override;
};

// The department window with "选择(&S)": the chosen DeptID, or -1 when closed otherwise.
int PickDepartment(QWidget *parent = nullptr);
