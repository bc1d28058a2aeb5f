#pragma once

#include <QMdiSubWindow>
#include <QString>

class QMdiArea;
struct QMetaObject;

// The open child window of that class (or a class derived from it), looked for from the
// last opened to the first; with a caption, only a window with exactly that caption.
// With `show`, the window found is brought to the front. Null when none matches.
QMdiSubWindow *FindMdiChild(QMdiArea *area, const QMetaObject &windowClass, const QString &caption = {},
                            bool show = true);

// The same in the client's main window.
QMdiSubWindow *FindMdiChild(const QMetaObject &windowClass, const QString &caption = {}, bool show = true);

// The same by window type: the window found, or nullptr.
template <typename Window>
Window *FindMdiChild(QMdiArea *mdiArea, const QString &caption = {}, bool show = true)
{
    QMdiSubWindow *sub = FindMdiChild(mdiArea, Window::staticMetaObject, caption, show);
    return sub ? qobject_cast<Window *>(sub->widget()) : nullptr;
}
