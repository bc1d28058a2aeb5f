/*
 * Builds a small fixed-width question box and wraps it in a blocking call. InputTextDialog creates
 * the window on the stack, runs it with exec and copies the text back to the caller's string after
 * acceptance, so a box that is cancelled or closed changes nothing. The line edit holds the typed
 * text and can still be read once the box has closed.
 */
#include "client/shell/helpers/inputtextdialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

InputTextWindow::InputTextWindow(const QString &caption, const QString &prompt, const QString &text, bool masked,
                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"InputTextDialog"_s);
    setWindowTitle(caption);
    QFont dialogFont(u"宋体"_s, 9);
    dialogFont.setStyleHint(QFont::Serif);
    setFont(dialogFont);

    m_prompt = new QLabel(prompt, this);
    m_prompt->setWordWrap(true);
    m_edit = new QLineEdit(this);
    // The limit comes before the text, so a longer starting text is cut to its first 255
    // characters.
    m_edit->setMaxLength(255);
    m_edit->setText(text);
    m_edit->selectAll();
    if (masked) {
        m_edit->setEchoMode(QLineEdit::Password);
        // The classic "*" rather than the style's dot.
        m_edit->setStyleSheet(u"lineedit-password-character: 42;"_s);
    }
    m_prompt->setBuddy(m_edit);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addSpacing(4);
    layout->addWidget(buttons);

    // The width of a standard input query: 180 dialog units of the average character.
    const QFontMetrics metrics(dialogFont);
    // A horizontal dialog unit is a quarter of the average character width: at 6 pixels a
    // character, 180 * 6 / 4 gives 270 pixels.
    const int clientWidth = 180 * metrics.averageCharWidth() / 4;
    setFixedWidth(clientWidth);
    // Taken once the layout holds its widgets, because the size hint is worked out from them.
    setFixedHeight(sizeHint().height());
}

QString InputTextWindow::text() const
{
    return m_edit->text();
}

void InputTextWindow::showEvent(QShowEvent *event)
{
    // Centres the box on the primary screen's free area at each showing, whichever screen the
    // parent is on.
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_edit->setFocus();
}

bool InputTextDialog(const QString &caption, const QString &prompt, QString &text, bool masked, QWidget *parent)
{
    InputTextWindow dialog(caption, prompt, text, masked, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.text();
    return true;
}
