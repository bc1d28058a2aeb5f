/*
 * Holds the three report callbacks and passes print, design and export calls on to them. install()
 * has to run before these calls can do their work; until then each shows a message that the report
 * module is not loaded.
 */
#include "client/shell/listwindow/reportservices.h"

#include <QMessageBox>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace ReportServices {

namespace {
struct Services
{
    PrintFn print;
    DesignFn design;
    ExportFn exportRows;
};

// A function-local static is built on first use, so install() does not depend on the order of
// static initialisation.
Services &services()
{
    static Services s;
    return s;
}

void missing(QWidget *parent)
{
    QMessageBox::information(parent, u"提示"_s, u"报表模块未加载。"_s);
}
} // namespace

void install(PrintFn print, DesignFn design, ExportFn exportRows)
{
    services() = Services{std::move(print), std::move(design), std::move(exportRows)};
}

// Judged by the print callback alone.
bool installed()
{
    return bool(services().print);
}

void print(QWidget *parent, const PrintRequest &request)
{
    if (services().print)
        services().print(parent, request);
    else
        missing(parent);
}

void design(QWidget *parent, const DesignRequest &request)
{
    if (services().design)
        services().design(parent, request);
    else
        missing(parent);
}

void exportRows(QWidget *parent, const ExportRequest &request)
{
    if (services().exportRows)
        services().exportRows(parent, request);
    else
        missing(parent);
}

} // namespace ReportServices
