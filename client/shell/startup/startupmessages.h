#pragma once

#include <QString>

#include <functional>

class QWidget;

// The information boxes of start-up and connection. They all pass through one handler so
// that an unattended run (and a test) can take the text instead of a modal box.
using InformationHandler = std::function<void(QWidget *parent, const QString &text)>;

void ShowInformation(QWidget *parent, const QString &text);
// Replaces the handler and returns the previous one; an empty handler restores the box.
InformationHandler SetInformationHandler(InformationHandler handler);
