#pragma once

#include <QList>
#include <QString>

// Every command of the main window as data: where it sits in the menu, its key, the right
// that governs it and what it runs. The key also names its window in the window-factory table.
namespace Commands {

enum class Gate {
    Always,      // no right: available logged in or not
    LoggedIn,    // only while someone is logged in
    Right,       // enabled when the user has the right
    RightShown,  // shown only when the user has the right
    FirstUser,   // only for the user whose id is 1
};

enum class Run {
    Window,      // opens the window of the factory table
    Submenu,     // the entry is a submenu; the entries naming it as `submenu` sit in it
    Separator,
    Login, EditPassword, Logout, SideBarSwap, SideBarToggle, Exit,
    DataInit, Calculator, TextEditor, Skin,
    Cascade, TileHorizontal, TileVertical,
    Help, OnlineUpdate, Support, About,
};

struct Entry
{
    QString key;
    QString menu;     // caption of the top-level menu
    QString submenu;  // caption of the submenu it sits in, or empty
    QString caption;
    QString shortcut; // portable key text, e.g. "F9"
    int right = 0;
    Gate gate = Gate::Always;
    Run run = Run::Window;
    QChar glyph;      // the character drawn on its icon
};

const QList<Entry> &menuEntries();
const Entry *findEntry(const QString &key);

// Tool bar: command keys in order, empty for a separator, with their hints.
struct ToolButton
{
    QString key;
    QString hint;
};
const QList<ToolButton> &toolButtons();

// Side bar: four groups with their items; each item runs the command of its key.
struct SideItem
{
    QString key;
    QString caption;
};
struct SideGroup
{
    QString caption;
    bool open = true;
    QList<SideItem> items;
};
const QList<SideGroup> &sideGroups();

}
