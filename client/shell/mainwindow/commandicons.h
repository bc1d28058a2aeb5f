#pragma once

#include <QColor>
#include <QIcon>

// Icons for the commands: a rounded tile in the colour of the command's menu with one
// character of its caption, drawn at the sizes the menus, tool bar and side bar use.
QIcon commandIcon(QChar glyph, const QColor &tint);
// The tint of each top-level menu's commands.
QColor menuTint(const QString &menuCaption);
// The program's own icon (window, tray, about box).
QIcon programIcon();
