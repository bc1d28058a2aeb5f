#include "admin/admincommand.h"

QList<AdminCommand> ledgerCommands()
{
    return {};
}
