#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

// "报表详细": the name, remark and rows per page of a stored layout.
class ReportDetailDialog : public QDialog
{
    Q_OBJECT
public:
    ReportDetailDialog(const QString &name, const QString &remark, int printRowCount, QWidget *parent = nullptr);

    QString name() const;
    QString remark() const;
    int printRowCount() const;

private:
    QLineEdit *m_name;
    QLineEdit *m_remark;
    QSpinBox *m_rows;
};
