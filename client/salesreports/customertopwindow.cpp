/*
 * Adds a drill-down to a declared report: the command and the row activation both lead to a modal
 * detail dialog for the current key.
 */
#include "client/salesreports/customertopwindow.h"

#include "client/members/customerdetailwindow.h"
#include "client/shell/grid/datagrid.h"

using namespace Qt::Literals::StringLiterals;

CustomerTopWindow::CustomerTopWindow(QWidget *parent)
    : ReportWindow(*Reports::findReport(u"Fm_CustomerTop"_s), parent)
{
    addCommand({u"详细(&D)"_s, {}, [this] { showDetail(); }, [this] { return currentKey() > 0; }});
    setRowActivated([this] { showDetail(); });
}

void CustomerTopWindow::showDetail()
{
    // Row activation does not pass the command's enabling test, so the key is checked again.
    if (currentKey() <= 0)
        return;
    Fm_CustomerDetail dialog(currentKey(), this);
    dialog.exec();
}
