#include "client/shell/helpers/findmdichild.h"

#include <QMdiArea>
#include <QMdiSubWindow>

QWidget *subWindowContent(QMdiSubWindow *sub)
{
    return sub->widget();
}

QMdiSubWindow *FindMdiSubWindow(QMdiArea *mdiArea, const QMetaObject &windowClass, const QString &caption, bool show)
{
    if (!mdiArea)
        return nullptr;
    const QList<QMdiSubWindow *> children = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QMdiSubWindow *sub = *it;
        QWidget *window = sub->widget();
        if (!window || !window->metaObject()->inherits(&windowClass))
            continue;
        if (!caption.isEmpty() && window->windowTitle() != caption)
            continue;
        if (show) {
            if (sub->isMinimized())
                sub->showNormal();
            sub->show();
            mdiArea->setActiveSubWindow(sub);
        }
        return sub;
    }
    return nullptr;
}

bool FindMdiChild(QMdiArea *mdiArea, const QMetaObject &windowClass, const QString &caption, bool show)
{
    return FindMdiSubWindow(mdiArea, windowClass, caption, show) != nullptr;
}
