#include "admin/admincommand.h"

QList<AdminCommand> schemaCommands()
{
    return {};
}
