/*
 * Passes a list's rows to the export wizard, either with all columns or narrowed to the requested
 * ones. Narrowing goes through a temporary proxy model, so field names and captions must be listed
 * in the proxy's column order.
 */
#include "client/reports/engine/exportbridge.h"

#include "client/reports/export/exportwizard.h"
#include "client/shell/listwindow/reportservices.h"

#include <QSortFilterProxyModel>

namespace {
// Offers the wizard only the chosen columns of a model, in their order, without copying rows.
class ColumnPick : public QSortFilterProxyModel
{
public:
    explicit ColumnPick(const QList<int> &columns)
        : m_columns(columns)
    {
    }

protected:
    bool filterAcceptsColumn(int column, const QModelIndex &) const override { return m_columns.contains(column); }

private:
    QList<int> m_columns;
};
} // namespace

void exportRowsToExcel(QWidget *parent, const ExportRequest &request)
{
    // Without a model nothing happens, and the user gets no message.
    if (!request.model)
        return;
    if (request.columns.isEmpty()) {
        ExportDataSetToExcel(parent, request.model, request.fieldNames, request.captions, request.title);
        return;
    }
    QList<int> columns = request.columns;
    // The proxy keeps the source order whatever the request says, so the names must follow it too:
    // a request for {4, 1} becomes {1, 4}, and proxy column 0 then pairs with name 1.
    std::sort(columns.begin(), columns.end());
    // The proxy lives only until this function returns, so nothing may hold on to it after the
    // wizard call.
    ColumnPick pick(columns);
    pick.setSourceModel(const_cast<QAbstractItemModel *>(request.model));
    QStringList fields, captions;
    for (int c : columns) {
        fields << request.fieldNames.value(c);
        captions << request.captions.value(c);
    }
    ExportDataSetToExcel(parent, &pick, fields, captions, request.title);
}
