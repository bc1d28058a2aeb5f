#pragma once

#include <QString>
#include <QStringList>

// The desktop's calculator and text editor, looked up on PATH and started detached with a
// fixed argument list (no shell in between).
namespace ExternalTools {

// The first program of `candidates` found on PATH, empty when none is.
QString findProgram(const QStringList &candidates);

bool startCalculator();
// Opens the editor without a file.
bool startTextEditor();

}
