/*
 * Declares a dialog that holds two edited values in its boxes until the caller reads them.
 */
#pragma once

#include <QDialog>

class QLineEdit;

// "调拨明细修改": the quantity to move and the remark of one move line.
class Fm_GoodMoveDetailEdit : public QDialog
{
    Q_OBJECT
public:
    // The quantity to move is a QVariant so that none entered yet differs from 0.
    Fm_GoodMoveDetailEdit(const QString &goodsName, const QString &goodCode, double amount, const QVariant &moveAmount,
                          const QString &remark, QWidget *parent = nullptr);

    double moveAmount() const;
    QString remark() const;
    QLineEdit *moveAmountBox() const { return m_moveAmount; }
    QLineEdit *remarkBox() const { return m_remark; }

public Q_SLOTS:
    void accept() override;

private:
    QLineEdit *m_moveAmount = nullptr;
    QLineEdit *m_remark = nullptr;
};
