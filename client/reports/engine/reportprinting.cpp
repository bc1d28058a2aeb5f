/*
 * Turns a print request into a renderer and shows it in the preview. prepare() takes the data
 * snapshot, makes sure a company name parameter exists, and lets layoutForPrint() choose between
 * the stored and the built-in layout. Database errors in these two steps are swallowed, so
 * printing goes on with the built-in layout or an empty company name.
 */
#include "client/reports/engine/reportprinting.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/reporting/reportstore.h"
#include "client/reports/engine/reportdata.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/engine/reportrequests.h"
#include "client/reports/preview/reportpreview.h"

using namespace Qt::Literals::StringLiterals;

namespace ReportPrinting {

ReportLayout layoutForPrint(const QSqlDatabase &db, int typeId, int twoTypeId, const ReportLayout &builtIn,
                            int *rowsPerPage)
{
    if (typeId <= 0)
        return builtIn;
    try {
        const auto stored = ReportStore::defaultReport(db, typeId, twoTypeId);
        if (!stored)
            return builtIn;
        // A stored layout that does not load leaves the built-in one in use.
        if (auto layout = ReportLayout::fromJson(stored->content)) {
            // The stored count is taken over only together with a layout that loaded; zero or less
            // keeps the caller's number.
            if (rowsPerPage && stored->printRowCount > 0)
                *rowsPerPage = stored->printRowCount;
            return *layout;
        }
    } catch (const DbError &) {
    }
    return builtIn;
}

std::shared_ptr<ReportRenderer> prepare(const QSqlDatabase &db, const PrintRequest &request)
{
    ReportData data(request.model, request.fieldNames, request.parameters);
    // The test is for presence, not content: a CorpName the request passes as empty text stays
    // empty and no query runs.
    if (!data.hasParameter(u"CorpName"_s)) {
        QString company;
        try {
            company = QueryScalarText(db, u"Select ShortName From CompanyInfo"_s);
        } catch (const DbError &) {
        }
        data.setParameter(u"CorpName"_s, company);
    }
    // Starts from the request's own limit, which layoutForPrint() may overwrite.
    int rowsPerPage = request.rowsPerPage;
    const ReportLayout layout = layoutForPrint(db, request.typeId, request.twoTypeId, request.builtIn, &rowsPerPage);
    return std::make_shared<ReportRenderer>(layout, data, rowsPerPage);
}

void preview(QWidget *parent, const PrintRequest &request)
{
    ReportPreview preview(prepare(Database::connection(), request), parent);
    preview.exec();
}

} // namespace ReportPrinting
