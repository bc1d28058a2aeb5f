#include "client/shipment/shipmentwindows.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations shipmentWindows()
{
    return {
    };
}
