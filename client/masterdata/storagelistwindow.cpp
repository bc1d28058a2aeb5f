/*
 * Lists storages with two text filters, by name and by code. The constructor sets up filters,
 * columns, default order and report kind; buildQuery() reads the filter boxes afresh at each call.
 */
#include "client/masterdata/storagelistwindow.h"

#include "client/shell/grid/datagrid.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// 2>1 holds for each row, so this Where clause alone filters nothing out.
const auto StorageListBase = u"Select StorageID, StorageCode, StorageName, Remark From StorageInfo Where 2>1"_s;
}

StorageListWindow::StorageListWindow(QWidget *parent)
    : ListWindow(u"Fm_StorageList"_s, u"仓库列表"_s, parent)
{
    m_name = addTextFilter(u"库房名称"_s);
    m_code = addTextFilter(u"库房编码"_s);
    setColumns({
        column(u"StorageCode"_s, u"库房编码"_s, 120),
        GridColumn{u"StorageName"_s, u"库房名称"_s, 220, GridColumn::Footer::Count},
        column(u"Remark"_s, u"备注"_s, 320),
        GridColumn{u"StorageID"_s, u"编号"_s, 60, GridColumn::Footer::None, false, true},
    });
    setDefaultOrder(u"StorageCode"_s);
    setReportKind(ReportTypeId, ReportTwoTypeId, u"仓库列表"_s);
}

ListQuery StorageListWindow::buildQuery() const
{
    // The base selects the four fields that the constructor's columns name.
    ListQuery query(StorageListBase);
    query.whereContains(u"StorageName"_s, u":name"_s, m_name->text());
    query.whereContains(u"StorageCode"_s, u":code"_s, m_code->text());
    return query;
}
