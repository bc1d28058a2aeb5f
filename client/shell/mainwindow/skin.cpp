/*
 * Switches the whole application to the Fusion style and lays a light palette and a style sheet
 * over it, or takes both off again. The palette goes to the application, while the sheet goes to
 * the one window passed in. The state is a single flag for the process, set by apply and read by
 * isOn; it is not stored here.
 */
#include "client/shell/mainwindow/skin.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace Skin {

namespace {
bool g_on = false;

// Starts from the current style's standard palette, so roles not named below keep that style's
// colours. This is why apply has to set the style before it calls this.
QPalette skinPalette()
{
    QPalette p = QApplication::style()->standardPalette();
    const QColor window(236, 238, 245);
    const QColor base(255, 255, 255);
    const QColor highlight(58, 120, 216);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Button, QColor(230, 233, 242));
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(244, 246, 252));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::WindowText, QColor(20, 24, 36));
    p.setColor(QPalette::Text, QColor(20, 24, 36));
    p.setColor(QPalette::ButtonText, QColor(20, 24, 36));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, Qt::black);
    // setColor without a group writes the active, inactive and disabled colours together. The
    // disabled greys must therefore come after the general text colours, or they would be
    // overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(140, 144, 156));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 144, 156));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(140, 144, 156));
    return p;
}

const auto SkinSheet = uR"(
    QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f8fc, stop:1 #dfe3ee);
               border-bottom: 1px solid #b8bfd2; }
    QMenuBar::item { padding: 4px 10px; background: transparent; }
    QMenuBar::item:selected { background: #cfdcf6; border-radius: 3px; }
    QMenu { background: #fbfbfe; border: 1px solid #a9b3ca; }
    QMenu::item { padding: 5px 26px 5px 28px; }
    QMenu::item:selected { background: #3a78d8; color: white; }
    QMenu::item:disabled { color: #9ca1ad; }
    QMenu::icon:checked { background: #bcd2f7; border: 2px solid #2a5cb0; border-radius: 3px;
                          position: absolute; top: 1px; right: 1px; bottom: 1px; left: 1px; }
    QMenu::separator { height: 1px; background: #d5d9e4; margin: 3px 8px; }
    QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fafbfe, stop:1 #e2e6f0);
               border-bottom: 1px solid #b8bfd2; spacing: 4px; padding: 2px; }
    QToolBar QToolButton { color: black; padding: 3px 8px; border: 1px solid transparent; border-radius: 4px; }
    QToolBar QToolButton:hover { background: #e6eefc; border-color: #9fb8e6; }
    QToolBar QToolButton:pressed { background: #cddcf7; }
    QToolBar QToolButton:disabled { color: #9ca1ad; }
    QStatusBar { background: #e4e7f0; border-top: 1px solid #b8bfd2; }
    QStatusBar QLabel { padding: 1px 8px; }
)"_s;
} // namespace

void apply(QWidget *mainWindow, bool on)
{
    // Creating and setting a style repolishes the application's widgets, so this is skipped when
    // Fusion is already in use. The comparison ignores case because style names are not
    // case-sensitive.
    if (QApplication::style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    g_on = on;
    // With the skin off, the style's standard palette is set explicitly, since the application
    // would otherwise keep the skin colours from an earlier call.
    QApplication::setPalette(on ? skinPalette() : QApplication::style()->standardPalette());
    // Without a window only the style and palette change. An empty string removes a sheet set
    // earlier.
    if (mainWindow)
        mainWindow->setStyleSheet(on ? SkinSheet : QString());
}

// Reports what the last apply call asked for, and false before the first one.
bool isOn()
{
    return g_on;
}

}
