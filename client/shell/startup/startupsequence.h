#pragma once

#include <QString>

// The client's process state as the main window's creation sets it: date formats, the
// program folder with its settings file and layout folder, and the title from
// [System] ProgramName.
void PrepareProgramState(const QString &programFolder);
