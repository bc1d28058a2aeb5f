#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box and file choice of the program goes through here, titled with the
// program's name; tests replace the boxes so that nothing waits for a click.
namespace Messages {
enum class Kind { Information, Warning, Question };

// Returns true for Yes (questions) or OK.
using Handler = std::function<bool(QWidget *parent, Kind kind, const QString &text)>;
using SaveFileChooser = std::function<QString(QWidget *parent, const QString &caption)>;

// An empty function restores the real boxes and dialogs.
void setHandler(Handler handler);
void setSaveFileChooser(SaveFileChooser chooser);

void information(QWidget *parent, const QString &text);
void warning(QWidget *parent, const QString &text);
bool question(QWidget *parent, const QString &text); // Yes/No, true on Yes

// A text file name chosen to save to (".txt" added when no suffix is typed); empty when cancelled.
QString chooseTextFileToSave(QWidget *parent, const QString &caption);
}
