#pragma once

struct ServerOptions;

// The tray program: one instance per user, the main window, the tray icon. Needs a
// QApplication; returns the exit code.
int runServerWindows(const ServerOptions &options);
