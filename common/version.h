#pragma once

#include <QString>

// The program's version as set in the build ("1.0.0.1"); empty when none was set.
QString ProgramFileVersion();
// Drops the last dot and what follows, then removes the new last dot: "2.1.3.45" gives "2.13".
QString ShortVersionText(const QString &version = ProgramFileVersion());
