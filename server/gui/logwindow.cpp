/*
 * Shows the lines of the request log in an editable text box. They are copied once when the window
 * is built, so lines logged later do not appear in it. Saving writes the box as it stands, edits
 * included, while clearing empties both the box and the log.
 */
#include "server/gui/logwindow.h"

#include "server/core/requestlog.h"
#include "server/gui/messages.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

LogWindow::LogWindow(RequestLog *log, QWidget *parent)
    : QDialog(parent), m_log(log)
{
    setWindowTitle(u"系统日志"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(560, 380);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *save = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), u"保存(&S)"_s);
    QAction *clear = toolBar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), u"清空(&D)"_s);
    QAction *close = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), u"关闭(&C)"_s);
    save->setObjectName(u"SaveLog"_s);
    clear->setObjectName(u"ClearLog"_s);
    connect(save, &QAction::triggered, this, &LogWindow::save);
    connect(clear, &QAction::triggered, this, &LogWindow::clearLog);
    connect(close, &QAction::triggered, this, &LogWindow::reject);

    m_text = new QPlainTextEdit(this);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setPlainText(m_log->lines().join(u'\n'));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // In the layout's menu bar place the tool bar stays above the text, outside the layout's
    // ordinary items.
    layout->setMenuBar(toolBar);
    layout->addWidget(m_text);
}

// Cancelling and failing both return false, but only a failure shows a message. A missing final
// line break is added, so "a\nb" is written as "a\nb\n"; an empty text gives an empty file.
bool LogWindow::save()
{
    const QString path = Messages::chooseTextFileToSave(this, u"保存日志"_s);
    if (path.isEmpty())
        return false;
    QString text = m_text->toPlainText();
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed open or
    // write leaves an existing file as it was. The order matters: commit is reached only after
    // both succeeded.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        Messages::warning(this, u"日志文件无法保存：%1"_s.arg(path));
        return false;
    }
    return true;
}

void LogWindow::clearLog()
{
    m_log->clear();
    m_text->clear();
}
