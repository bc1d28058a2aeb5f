#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

// The windows the main window's commands open, by command key. A command whose window
// is not in this table stays disabled.
enum class WindowKind {
    Mdi,   // a child of the main window, one per command, opened maximised
    Modal, // a dialog created for the call and freed afterwards
};

struct WindowFactory
{
    WindowKind kind = WindowKind::Mdi;
    // Makes the window; `parent` is the main window for a modal dialog, null for a child.
    std::function<QWidget *(QWidget *parent)> create;
};

template <typename Window>
QWidget *makeWindow(QWidget *parent)
{
    return new Window(parent);
}

// One area's windows, keyed by the command that opens each. Every area lists its windows in
// one registration file (the shell's own: shellWindows()); the program registers each area
// once at start-up.
using WindowRegistrations = QList<QPair<QString, WindowFactory>>;
void registerWindows(const WindowRegistrations &windows);

// Null when the command has no window yet.
const WindowFactory *findWindowFactory(const QString &commandKey);
// Adds or replaces one entry (tests use stand-in windows).
void registerWindowFactory(const QString &commandKey, WindowFactory factory);
void unregisterWindowFactory(const QString &commandKey);
