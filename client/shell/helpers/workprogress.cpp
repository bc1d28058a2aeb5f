#include "client/shell/helpers/workprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

WorkProgress::WorkProgress(QWidget *parent, const QString &text)
    : m_dialog(std::make_unique<QProgressDialog>(text, QString(), 0, 1, parent))
{
    // Not modal: a modal progress dialog runs the event loop at every step.
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_dialog->show();
    // Before the transaction: let the window appear.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WorkProgress::~WorkProgress() = default;

void WorkProgress::step(int done, int total)
{
    if (m_dialog->maximum() != total)
        m_dialog->setMaximum(qMax(1, total));
    m_dialog->setValue(qMin(done, m_dialog->maximum()));
    m_dialog->repaint();
}
