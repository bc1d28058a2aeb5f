#pragma once

#include "client/data/reporting/reportlayout.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>

class QAbstractItemModel;
class QWidget;

// What a list window asks of the report side: print through the preview, open the report
// designer, export rows. The shell cannot link the report engine (it sits above the
// shell), so the engine installs these once at start-up (installReportServices()).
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

struct ExportRequest
{
    const QAbstractItemModel *model = nullptr;
    QStringList fieldNames;        // per model column
    QStringList captions;          // per model column
    QList<int> columns;            // the model columns offered; all when empty
    QString title;
};

namespace ReportServices {
using PrintFn = std::function<void(QWidget *parent, const PrintRequest &)>;
using DesignFn = std::function<void(QWidget *parent, const DesignRequest &)>;
using ExportFn = std::function<void(QWidget *parent, const ExportRequest &)>;

void install(PrintFn print, DesignFn design, ExportFn exportRows);
bool installed();
void print(QWidget *parent, const PrintRequest &request);
void design(QWidget *parent, const DesignRequest &request);
void exportRows(QWidget *parent, const ExportRequest &request);
}
