#pragma once

class QWidget;

// The client's skin: the Fusion style with a bundled palette and style sheet. Off, Fusion
// keeps its own standard palette. The sheet is set on the main window, so its menus, bars
// and the dialogs it owns follow it.
namespace Skin {
void apply(QWidget *mainWindow, bool on);
bool isOn();
}
