#pragma once

#include <QString>

class QMdiArea;
class QMdiSubWindow;
struct QMetaObject;

// The open child window of that class (or a class derived from it), looked for from the
// last opened to the first; with a caption, only a window with exactly that caption.
// With `show`, the window found is brought to the front. Null when none matches.
QMdiSubWindow *FindMdiChild(QMdiArea *area, const QMetaObject &windowClass, const QString &caption = {},
                            bool show = true);

// The same in the client's main window.
QMdiSubWindow *FindMdiChild(const QMetaObject &windowClass, const QString &caption = {}, bool show = true);
