#pragma once

#include <QString>

#include <functional>

class QWidget;
class DbError;

// Every message box of the shell goes through here, so that a test can answer in its place.
namespace ShellMessages {

enum class Kind { Information, Warning, Error, Question };

// Shows the box; for a question, true means Yes. Other kinds return true.
bool show(QWidget *parent, Kind kind, const QString &text);

inline void inform(QWidget *parent, const QString &text) { show(parent, Kind::Information, text); }
inline void warn(QWidget *parent, const QString &text) { show(parent, Kind::Warning, text); }
inline void error(QWidget *parent, const QString &text) { show(parent, Kind::Error, text); }
inline bool ask(QWidget *parent, const QString &text) { return show(parent, Kind::Question, text); }
// The standard box for a failed statement.
void dbError(QWidget *parent, const DbError &failure);

// Replaces the boxes (nullptr restores them). The handler gets what would be shown and
// returns the answer to a question.
using Handler = std::function<bool(Kind kind, const QString &text)>;
void setHandler(Handler handler);

}
