#pragma once

#include <QMainWindow>

class QMdiArea;

// The MDI frame of the client.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    QMdiArea *mdiArea() const { return m_mdi; }
    // Connects when needed, then shows the login dialog.
    void runLoginStep();

private:
    QMdiArea *m_mdi = nullptr;
};
