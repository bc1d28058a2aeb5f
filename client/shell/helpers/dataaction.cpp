/*
 * Wraps a data routine in a confirmation, a wait cursor and error messages. Exceptions of the two
 * database kinds end here and become an Outcome, so callers test the result instead of catching
 * them.
 */
#include "client/shell/helpers/dataaction.h"

#include "client/data/db/refusal.h"
#include "client/shell/helpers/shellmessages.h"

#include <QApplication>
#include <QGuiApplication>

#include <optional>

namespace DataAction {

Outcome run(QWidget *parent, const QString &question, const std::function<void()> &routine)
{
    if (!question.isEmpty() && !ShellMessages::ask(parent, question))
        return Outcome::Cancelled;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Outcome outcome = Outcome::Done;
    QString message;
    // Holds a copy of the error, since the caught one is gone by the time the message is shown.
    std::optional<DbError> failure;
    // Refusal is caught before DbError, because as a kind of DbError it would otherwise be
    // reported as a failure.
    try {
        routine();
    } catch (const Refusal &refusal) {
        outcome = Outcome::Refused;
        message = refusal.message();
    } catch (const DbError &error) {
        outcome = Outcome::Failed;
        failure = error;
    }
    // The box is shown with the normal cursor back.
    QGuiApplication::restoreOverrideCursor();
    if (outcome == Outcome::Refused)
        ShellMessages::inform(parent, message);
    else if (outcome == Outcome::Failed)
        ShellMessages::dbError(parent, *failure); // a lock time-out reads in the system's words
    return outcome;
}

}
