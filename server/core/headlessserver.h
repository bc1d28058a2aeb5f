#pragma once

struct ServerOptions;

// The broker as a service: no window and no display, each log line on standard output,
// a clean stop on SIGTERM or SIGINT. Needs a QCoreApplication; returns the exit code.
int runHeadlessServer(const ServerOptions &options);
