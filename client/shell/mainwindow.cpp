#include "client/shell/mainwindow.h"

#include <QMdiArea>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setCentralWidget(m_mdi);
    setWindowTitle(QStringLiteral("岚澈进销存管理软件SQL网络版"));
}

void MainWindow::runLoginStep()
{
}
