#include "client/data/reports/businessreports.h"

namespace Reports {

QList<ReportDeclaration> businessReports()
{
    return {};
}

}
