#pragma once

#include <QString>

// This computer's first IPv4 address as dotted text, looked up by its host name; falls
// back to the first non-loopback interface address. False, and `address` untouched,
// when there is none.
bool LocalIPAddress(QString *address);
