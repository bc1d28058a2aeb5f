/*
 * Sends message boxes and the choice of a file to save through two replaceable functions. The
 * three public box functions all end in show, which prefers an installed handler and otherwise
 * opens the real box; chooseTextFileToSave decides in the same way.
 */
#include "server/gui/messages.h"

#include "server/core/servertexts.h"

#include <QFileDialog>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace Messages {

namespace {
// Created on first use and returned by reference, so setHandler can assign to it at any time. An
// empty std::function tests as false, which is how the real boxes come back.
Handler &handler()
{
    static Handler h;
    return h;
}

SaveFileChooser &saveChooser()
{
    static SaveFileChooser c;
    return c;
}

bool show(QWidget *parent, Kind kind, const QString &text)
{
    if (handler())
        return handler()(parent, kind, text);
    switch (kind) {
    case Kind::Information:
        QMessageBox::information(parent, ServerTexts::AppTitle, text);
        return true;
    case Kind::Warning:
        QMessageBox::warning(parent, ServerTexts::AppTitle, text);
        return true;
    case Kind::Question:
        // No is the default button and also what Escape chooses, so a hasty key press returns
        // false.
        return QMessageBox::question(parent, ServerTexts::AppTitle, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
            == QMessageBox::Yes;
    }
    return false;
}
} // namespace

void setHandler(Handler h)
{
    handler() = std::move(h);
}

void setSaveFileChooser(SaveFileChooser chooser)
{
    saveChooser() = std::move(chooser);
}

void information(QWidget *parent, const QString &text)
{
    show(parent, Kind::Information, text);
}

void warning(QWidget *parent, const QString &text)
{
    show(parent, Kind::Warning, text);
}

bool question(QWidget *parent, const QString &text)
{
    return show(parent, Kind::Question, text);
}

QString chooseTextFileToSave(QWidget *parent, const QString &caption)
{
    if (saveChooser())
        return saveChooser()(parent, caption);
    // A dialog object is used because the static getSaveFileName takes no default suffix. With it
    // "log" becomes "log.txt", while "log.csv" stays as typed.
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"txt"_s);
    dialog.setNameFilters({u"文本文件 (*.txt)"_s, u"所有文件 (*)"_s});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace Messages
