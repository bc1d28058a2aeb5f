#pragma once

#include "client/data/reporting/reportlayout.h"

#include <QStringList>
#include <QVariantMap>

class QAbstractItemModel;

// What a window hands the report kit to print through the preview
// (ReportPrinting::preview) or to open the report designer (openReportDesigner).
struct PrintRequest
{
    int typeId = 0;
    int twoTypeId = -1;            // -1: any sub-kind
    QString kindName;              // for a kind the built-in table does not know
    ReportLayout builtIn;
    const QAbstractItemModel *model = nullptr;
    QStringList fieldNames;        // per model column; empty: the model's own names
    QVariantMap parameters;        // "Subtitle", "CorpName", header values
    int rowsPerPage = 0;           // with the built-in layout; a stored default brings its own
};

struct DesignRequest
{
    int typeId = 0;
    int twoTypeId = 1;
    QString kindName;
    ReportLayout builtIn;
    QStringList fieldNames;        // offered by the designer's field picker
    QStringList captions;
    const QAbstractItemModel *sample = nullptr; // rows for the designer's preview
    QStringList sampleFields;
};
