#include "client/masterdata/masterdatawindows.h"

#include "client/masterdata/deptwindow.h"
#include "client/masterdata/fm_companyinfo.h"
#include "client/masterdata/storagewindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations masterDataWindows()
{
    return {
        {u"storages"_s, {WindowKind::Modal, makeWindow<StorageWindow>}},
        {u"departments"_s, {WindowKind::Modal, makeWindow<DeptWindow>}},
        {u"company"_s, {WindowKind::Modal, makeWindow<Fm_CompanyInfo>}},
    };
}
