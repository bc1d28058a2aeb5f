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
// Each pair's orphan batches go, its totals are recomputed, its batches rebuilt, and its
// totals recomputed once more from the costs the rebuild wrote (so a second repair
// changes nothing). Locks the goods of the pairs.
void recomputeAndRebuild(const QSqlDatabase &db, const LedgerContext &context, const QList<Io::Pair> &pairs);

}
