#pragma once

#include "client/shell/grid/gridcolumn.h"
#include "client/shell/listwindow/listwindow.h"

#include <QLineEdit>

// A list window over the storages with two text filters, print, export and design: the
// kit's tests and screenshots use it as their sample MDI list.
class StorageDemoList : public ListWindow
{
public:
    // A kind of its own for stored layouts, in the test databases only.
    static constexpr int ReportTypeId = 80;
    static constexpr int ReportTwoTypeId = 1;

    explicit StorageDemoList(QWidget *parent = nullptr)
        : ListWindow(QStringLiteral("Fm_StorageList"), QStringLiteral("仓库列表"), parent)
    {
        m_name = addTextFilter(QStringLiteral("库房名称"));
        m_code = addTextFilter(QStringLiteral("库房编码"));
        setColumns({
            column(QStringLiteral("StorageCode"), QStringLiteral("库房编码"), 120),
            GridColumn{QStringLiteral("StorageName"), QStringLiteral("库房名称"), 220, GridColumn::Footer::Count},
            column(QStringLiteral("Remark"), QStringLiteral("备注"), 320),
            GridColumn{QStringLiteral("StorageID"), QStringLiteral("编号"), 60, GridColumn::Footer::None, false, true},
        });
        setDefaultOrder(QStringLiteral("StorageCode"));
        setReportKind(ReportTypeId, ReportTwoTypeId, QStringLiteral("仓库列表"));
    }

protected:
    ListQuery buildQuery() const override
    {
        ListQuery query(QStringLiteral("Select StorageID, StorageCode, StorageName, Remark From StorageInfo Where 2>1"));
        query.whereContains(QStringLiteral("StorageName"), QStringLiteral(":name"), m_name->text());
        query.whereContains(QStringLiteral("StorageCode"), QStringLiteral(":code"), m_code->text());
        return query;
    }

private:
    QLineEdit *m_name;
    QLineEdit *m_code;
};
