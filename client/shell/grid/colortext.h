#pragma once

#include <QColor>
#include <QString>

// Colours in the local settings file are written as the classic colour identifiers
// ("clBlack", "clWindow") or as "$" + eight hex digits of the value 0x00BBGGRR.

// The identifier of a named standard colour, else "$00BBGGRR". An invalid colour gives "".
QString ColorToSettingText(const QColor &color);
// An identifier, else an integer text ("$" hexadecimal allowed), else `fallback`. System
// colours ("clWindow", "clBtnFace", ...) resolve through the application's palette.
QColor SettingTextToColor(const QString &text, const QColor &fallback = QColor());
