#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "用户登录": the valid users' login names and a password. A successful login fills the
// current user and remembers the name for the next start on this computer.
class Fm_Login : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_Login(QWidget *parent = nullptr);

    QComboBox *userList() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
