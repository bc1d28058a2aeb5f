#pragma once

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

class QWidget;

// What the screenshot programs share: they draw windows over a small SQLite database and
// save each as a PNG into a folder, for looking at by hand.
namespace ScreenShots {

// The start of such a program: the application with the client's font and Qt's own texts
// in Chinese, the shot folder (the first argument, else defaultFolder) made, and a private
// folder for the program's settings and database. Keep it alive until the end of main.
class Session
{
public:
    Session(int &argc, char **argv, const QString &defaultFolder);

    // Creates a SQLite database with every table in the private folder and opens it as the
    // process connection. False, with the reason on stderr, when it cannot.
    bool openDatabase();

private:
    QApplication m_app;
    QTemporaryDir m_dir;
};

// Where a shot named NAME goes.
QString shotPath(const QString &name);

// Lets the event loop run for a while, so windows finish laying out and loading.
void settle(int milliseconds = 400);

// Shows the widget, lets it settle and saves what it draws.
void shoot(QWidget *w, const QString &name);

// Raises the window and saves the screen, so that its frame and popups show; the widget's
// own drawing where the screen cannot be read or the widget is not a window.
void shootScreen(QWidget *w, const QString &name);

}
