// Shows every declared report window over the shared report fixture and saves each as a
// PNG into the folder given.
#include "client/data/auth/currentuser.h"
#include "client/data/reports/reportdeclaration.h"
#include "client/shell/report/reportwindow.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/screenshots.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/report-shots"_s);
    if (!session.openDatabase())
        return 1;
    currentUser().CurrentUserID = 1;
    currentUser().CurrentUserType = 0;
    currentUser().LoggedIn = true;
    ReportFixture::build(false);

    for (const Reports::ReportDeclaration &report : Reports::allReports()) {
        auto *window = new ReportWindow(report);
        window->resize(1180, 720);
        window->show();
        ScreenShots::settle();
        // The fixture's bills lie in March 2026; the month report shows that month.
        if (report.name == u"Fm_ReportSaleDaily"_s)
            window->setValue(u"报表日期"_s, QDate(2026, 3, 5));
        if (const Reports::ReportFilter *from = Reports::fromFilter(report); from && from != Reports::toFilter(report))
            window->setValue(from->caption, ReportFixture::MonthStart);
        if (const Reports::ReportFilter *to = Reports::toFilter(report); to && to != Reports::fromFilter(report))
            window->setValue(to->caption, ReportFixture::MonthEnd);
        window->setValue(u"报表年份"_s, u"2026"_s);
        window->setValue(u"报表月份"_s, u"03"_s);
        window->reload();
        ScreenShots::shoot(window, report.name + u".png"_s);
        window->close();
    }
    return 0;
}
