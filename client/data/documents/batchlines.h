#pragma once

#include <QVariantMap>

// A move or check line made from the batch a picker chose: its goods, price, storage, dates
// and key, spelled as the lines store them, and what the batch holds as Amount. The caller
// adds the line's own columns.
QVariantMap lineFromBatchRow(const QVariantMap &batch);
