#pragma once

// While a statement waits for another client (SQLite busy), the pointer shows the program
// is busy; it returns when control is back in the event loop: the action has ended, or
// its message box has opened.
void InstallDatabaseWaitCursor();
