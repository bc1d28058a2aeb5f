/*
 * Sends message boxes through one replaceable function: an installed handler answers in their
 * place, otherwise the matching modal QMessageBox opens under the program's title. The handler is
 * shared by the whole process.
 */
#include "client/shell/helpers/shellmessages.h"

#include "client/data/db/dberror.h"
#include "client/shell/appstate.h"

#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace ShellMessages {

namespace {
// A function-local static, created on first use, so the order of static initialisation does not
// matter.
Handler &handler()
{
    static Handler h;
    return h;
}
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

bool show(QWidget *parent, Kind kind, const QString &text)
{
    if (handler())
        return handler()(kind, text);
    const QString title = AppState::programTitle();
    switch (kind) {
    case Kind::Information:
        QMessageBox::information(parent, title, text);
        return true;
    case Kind::Warning:
        QMessageBox::warning(parent, title, text);
        return true;
    case Kind::Error:
        QMessageBox::critical(parent, title, text);
        return true;
    case Kind::Question:
        // No is the default button, and dismissing the box also gives false.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    }
    return true;
}

void dbError(QWidget *parent, const DbError &failure)
{
    show(parent, Kind::Error, failure.message());
}

}
