#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// Progress of long work that runs inside one transaction: the dialog is shown and painted
// before the work starts, and each step repaints it without running the event loop, so no
// click or key (and no timer's reload) reaches the program in the middle of the transaction.
class WorkProgress
{
public:
    WorkProgress(QWidget *parent, const QString &text);
    ~WorkProgress();
    void step(int done, int total);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
