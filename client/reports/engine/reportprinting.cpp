#include "client/reports/engine/reportprinting.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/reporting/reportstore.h"
#include "client/reports/engine/reportdata.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/engine/reportrequests.h"
#include "client/reports/preview/reportpreview.h"

#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace ReportPrinting {

QString unreadableLayoutMessage(const QString &reportName, bool forPrint)
{
    return forPrint ? u"报表格式“%1”无法读取,本次按系统默认格式打印。"_s.arg(reportName)
                    : u"报表格式“%1”无法读取,不能编辑。该格式保持不变,可删除它或新增报表格式。"_s.arg(reportName);
}

ReportLayout layoutForPrint(const QSqlDatabase &db, int typeId, int twoTypeId, const ReportLayout &builtIn,
                            int *rowsPerPage, QString *unreadable)
{
    if (typeId <= 0)
        return builtIn;
    try {
        const auto stored = ReportStore::defaultReport(db, typeId, twoTypeId);
        if (!stored)
            return builtIn;
        // A stored layout that does not load leaves the built-in one in use.
        if (auto layout = ReportLayout::fromJson(stored->content)) {
            if (rowsPerPage && stored->printRowCount > 0)
                *rowsPerPage = stored->printRowCount;
            return *layout;
        }
        if (unreadable)
            *unreadable = stored->name;
    } catch (const DbError &) {
    }
    return builtIn;
}

std::shared_ptr<ReportRenderer> prepare(const QSqlDatabase &db, const PrintRequest &request, QString *unreadable)
{
    ReportData data(request.model, request.fieldNames, request.parameters);
    if (!data.hasParameter(u"CorpName"_s)) {
        QString company;
        try {
            company = QueryScalarText(db, u"Select ShortName From CompanyInfo"_s);
        } catch (const DbError &) {
        }
        data.setParameter(u"CorpName"_s, company);
    }
    int rowsPerPage = request.rowsPerPage;
    const ReportLayout layout = layoutForPrint(db, request.typeId, request.twoTypeId, request.builtIn, &rowsPerPage,
                                               unreadable);
    return std::make_shared<ReportRenderer>(layout, data, rowsPerPage);
}

void preview(QWidget *parent, const PrintRequest &request)
{
    QString unreadable;
    auto renderer = prepare(Database::connection(), request, &unreadable);
    if (!unreadable.isNull())
        QMessageBox::warning(parent, u"提示"_s, unreadableLayoutMessage(unreadable, true));
    ReportPreview preview(renderer, parent);
    preview.exec();
}

} // namespace ReportPrinting
