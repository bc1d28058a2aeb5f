#pragma once

#include <QDialog>

class QLineEdit;

// "修改用户名": the administrator's row, of which only the name may change.
class Fm_EditUserName : public QDialog
{
    Q_OBJECT
public:
    Fm_EditUserName(int userId, QWidget *parent = nullptr);
    QLineEdit *nameEdit() const { return m_name; }

public Q_SLOTS:
    void accept() override;

private:
    int m_userId = 0;
    QLineEdit *m_name = nullptr;
};
