/*
 * Finds an open MDI child by the class of the widget inside it, walking the creation-order list
 * backwards so that the newest match wins. The second overload supplies the main window's area and
 * yields null when there is no main window.
 */
#include "client/shell/helpers/findmdichild.h"

#include "client/shell/mainwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

QMdiSubWindow *FindMdiChild(QMdiArea *area, const QMetaObject &windowClass, const QString &caption, bool show)
{
    if (!area)
        return nullptr;
    const QList<QMdiSubWindow *> children = area->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget *window = (*it)->widget();
        if (!window || !window->metaObject()->inherits(&windowClass))
            continue;
        // An empty caption accepts any title; otherwise the match is exact and case-sensitive.
        if (!caption.isEmpty() && window->windowTitle() != caption)
            continue;
        if (show)
            area->setActiveSubWindow(*it);
        return *it;
    }
    return nullptr;
}

QMdiSubWindow *FindMdiChild(const QMetaObject &windowClass, const QString &caption, bool show)
{
    MainWindow *main = MainWindow::instance();
    return FindMdiChild(main ? main->mdiArea() : nullptr, windowClass, caption, show);
}
