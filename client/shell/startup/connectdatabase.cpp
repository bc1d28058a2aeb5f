#include "client/shell/startup/connectdatabase.h"

#include "client/data/db/database.h"

bool ConnectDatabase(QWidget *parent)
{
    Q_UNUSED(parent);
    return Database::isOpen();
}
