#include "admin/admincommand.h"

QList<AdminCommand> userCommands()
{
    return {};
}
