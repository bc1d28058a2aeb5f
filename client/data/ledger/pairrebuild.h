#pragma once

#include "client/data/ledger/ledgerio.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct LedgerContext;

namespace Ledger {

// The (goods, storage) pairs of a document's lines, in the order `sql` gives; `sql`
// selects GoodsID, StorageID with the document id bound as ":id".
QList<Io::Pair> linePairs(const QSqlDatabase &db, const QString &sql, int id);
// Orphan batches go once, then each pair's totals are recomputed and its batches rebuilt.
void recomputeAndRebuild(const QSqlDatabase &db, const LedgerContext &context, const QList<Io::Pair> &pairs);

}
