#include "client/masterdata/masterdatawindows.h"

#include "client/masterdata/storagelistwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations masterDataWindows()
{
    return {
        // The storages list until the storage editor exists: browse, print, design, export.
        {u"storages"_s, {WindowKind::Mdi, makeWindow<StorageListWindow>}},
    };
}
