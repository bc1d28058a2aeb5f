/*
 * A dialog with three password edits whose accept() replaces QDialog's, so that pressing OK tries
 * the change before anything closes. The accessors hand out the dialog's own widgets, which it
 * keeps.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "修改密码": the current user changes his own password.
class Fm_EditPass : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_EditPass(QWidget *parent = nullptr);

    QLineEdit *oldPasswordEdit() const { return m_old; }
    QLineEdit *newPasswordEdit() const { return m_new; }
    QLineEdit *confirmEdit() const { return m_confirm; }
    QPushButton *okButton() const { return m_ok; }

public Q_SLOTS:
    void accept() override;

private:
    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QPushButton *m_ok = nullptr;
};
