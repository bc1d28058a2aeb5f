#include "server/gui/serverapp.h"

#include "server/core/serveroptions.h"

int runServerWindows(const ServerOptions &)
{
    return 0;
}
