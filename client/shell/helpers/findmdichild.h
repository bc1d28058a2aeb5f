#pragma once

#include <QMetaObject>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The window an MDI child frame holds.
QWidget *subWindowContent(QMdiSubWindow *sub);

// Looks through the MDI children from the most recently added to the first for one whose
// window is of `windowClass` (or derived from it) and, when `caption` is given, whose
// caption equals it exactly. The first match is brought to the front when `show` is set.
QMdiSubWindow *FindMdiSubWindow(QMdiArea *mdiArea, const QMetaObject &windowClass, const QString &caption = {},
                                bool show = true);
bool FindMdiChild(QMdiArea *mdiArea, const QMetaObject &windowClass, const QString &caption = {}, bool show = true);

// The same, typed: the window found, or nullptr.
template <typename Window>
Window *FindMdiChild(QMdiArea *mdiArea, const QString &caption = {}, bool show = true)
{
    QMdiSubWindow *sub = FindMdiSubWindow(mdiArea, Window::staticMetaObject, caption, show);
    return sub ? qobject_cast<Window *>(subWindowContent(sub)) : nullptr;
}
