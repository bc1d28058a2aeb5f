#include "client/shell/startup/startupmessages.h"

#include <QGuiApplication>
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
    QMessageBox::information(parent, QGuiApplication::applicationDisplayName(), text);
}

InformationHandler SetInformationHandler(InformationHandler newHandler)
{
    InformationHandler previous = std::move(handler());
    handler() = std::move(newHandler);
    return previous;
}
