#pragma once

#include "client/data/query/period.h"

#include <QDialog>

class QDateEdit;

// "选择时间": a start and an end date (the end starts as today). "确定(&O)" returns both
// only when both are chosen; closing otherwise changes nothing.
class PeriodDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PeriodDialog(QWidget *parent = nullptr);
    DateRange range() const;
    QDateEdit *startBox() const { return m_start; }
    QDateEdit *endBox() const { return m_end; }

public Q_SLOTS:
    void accept() override;

private:
    QDateEdit *m_start;
    QDateEdit *m_end;
};
