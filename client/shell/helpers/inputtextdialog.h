#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// A one-line question: caption, a wrapped prompt and an edit of at most 255 characters
// with the text selected; "*" for each character when masked.
class InputTextWindow : public QDialog
{
    Q_OBJECT
public:
    InputTextWindow(const QString &caption, const QString &prompt, const QString &text, bool masked,
                    QWidget *parent = nullptr);
    QString text() const;
    QLineEdit *edit() const { return m_edit; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_prompt = nullptr;
    QLineEdit *m_edit = nullptr;
};

// Asks modally. OK copies the typed text into `text` and returns true; Cancel returns false
// and leaves `text` as it was.
bool InputTextDialog(const QString &caption, const QString &prompt, QString &text, bool masked = false,
                     QWidget *parent = nullptr);
