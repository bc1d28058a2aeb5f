#include "client/data/ledger/ledgernotifier.h"

LedgerNotifier *LedgerNotifier::instance()
{
    static LedgerNotifier notifier;
    return &notifier;
}
