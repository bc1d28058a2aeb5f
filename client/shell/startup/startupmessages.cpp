/*
 * Passes information texts to a replaceable handler kept in a function-local static, and shows a
 * modal message box when that handler is empty.
 */
#include "client/shell/startup/startupmessages.h"

#include "client/shell/appstate.h"

#include <QMessageBox>

namespace {
InformationHandler &handler()
{
    static InformationHandler h;
    return h;
}
} // namespace

void ShowInformation(QWidget *parent, const QString &text)
{
    if (const InformationHandler &h = handler()) {
        h(parent, text);
        return;
    }
    // Falls back to the built-in title while the program title is empty.
    const QString title = AppState::programTitle();
    QMessageBox::information(parent, title.isEmpty() ? AppState::builtInTitle() : title, text);
}

InformationHandler SetInformationHandler(InformationHandler newHandler)
{
    InformationHandler previous = std::move(handler());
    handler() = std::move(newHandler);
    return previous;
}
