#pragma once

#include "client/data/db/dberror.h"

// A rule said no: the document is posted already, the record is missing, the stock is
// taken. Nothing was written. Windows show it as information; a DbError that is not a
// Refusal is a failure and shows as an error. Deriving from DbError keeps every caller
// that only knows DbError reporting it as before.
class Refusal : public DbError
{
public:
    explicit Refusal(const QString &message) : DbError(message) {}
};
