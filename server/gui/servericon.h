#pragma once

#include "server/core/servicestate.h"

#include <QIcon>

// The program's picture: a database drum with a lamp in the colour of the service state,
// drawn at run time so the tray shows the state at a glance.
QIcon serviceIcon(ServiceState state);
