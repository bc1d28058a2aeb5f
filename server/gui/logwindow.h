#pragma once

#include <QDialog>

class QPlainTextEdit;
class RequestLog;

// A copy of the request log to read, save as a text file or clear. Typing in the copy
// never changes the program's log.
class LogWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LogWindow(RequestLog *log, QWidget *parent = nullptr);

    QPlainTextEdit *textArea() const { return m_text; }
    // Returns whether a file was written.
    bool save();
    void clearLog();

private:
    RequestLog *m_log;
    QPlainTextEdit *m_text;
};
