#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>

// One MDI child per kind: an open window of the class is brought to the front, otherwise a
// new one is made, opened maximised and freed when closed.
template <typename Window>
Window *openMdiChild(QMdiArea *mdi)
{
    for (QMdiSubWindow *sub : mdi->subWindowList())
        if (auto *existing = qobject_cast<Window *>(sub->widget())) {
            mdi->setActiveSubWindow(sub);
            return existing;
        }
    auto *window = new Window;
    QMdiSubWindow *sub = mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    return window;
}
