/*
 * Maps the two shipment command names to factories for their MDI windows; the keys must equal the
 * command names used to open them.
 */
#include "client/shipment/shipmentwindows.h"

#include "client/shipment/shipmentmanagewindow.h"
#include "client/shipment/shipmenttypeeditwindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations shipmentWindows()
{
    return {
        {u"shipment"_s, {WindowKind::Mdi, makeWindow<ShipmentManageWindow>}},
        {u"shipmentTypeNames"_s, {WindowKind::Mdi, makeWindow<ShipmentTypeEditWindow>}},
    };
}
