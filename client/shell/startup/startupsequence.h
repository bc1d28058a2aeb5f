#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The client's process state as the main window's creation sets it: date formats, the
// program folder with its settings file and layout folder, and the title from
// [System] ProgramName.
void PrepareProgramState(const QString &programFolder);

// The first time the main window is shown: grids take their colour style, the caption
// becomes the program title, and the login dialog knows the window has been seen.
void ApplyMainWindowFirstShow(QWidget *mainWindow);

// Calls ApplyMainWindowFirstShow once, right after the window's first show event has
// been handled by the window itself.
class FirstShowWatcher : public QObject
{
    Q_OBJECT
public:
    explicit FirstShowWatcher(QWidget *mainWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
