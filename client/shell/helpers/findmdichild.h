#pragma once

#include "client/shell/mainwindow/findmdichild.h"

#include <QMdiSubWindow>

// FindMdiChild by window type: the window found, or nullptr.
template <typename Window>
Window *FindMdiChild(QMdiArea *mdiArea, const QString &caption = {}, bool show = true)
{
    QMdiSubWindow *sub = FindMdiChild(mdiArea, Window::staticMetaObject, caption, show);
    return sub ? qobject_cast<Window *>(sub->widget()) : nullptr;
}
