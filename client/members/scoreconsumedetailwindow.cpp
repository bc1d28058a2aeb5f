/*
 * Lists the gift exchanges of all members for reading and export; it has no filters and no
 * commands that change data.
 */
#include "client/members/scoreconsumedetailwindow.h"

#include "client/shell/grid/datagrid.h"

using namespace Qt::Literals::StringLiterals;

ScoreConsumeDetailWindow::ScoreConsumeDetailWindow(QWidget *parent)
    : ListWindow(u"Fm_ScoreConsumeDetail"_s, u"积分消费明细"_s, parent)
{
    setColumns({column(u"CustomerName"_s, u"客户名称"_s, 160), dateColumn(u"ConsumeDate"_s, u"消费日期"_s, 90),
                column(u"ConsumeScore"_s, u"消费积分"_s, 80), column(u"Source"_s, u"消费原因"_s, 200),
                column(u"Aword"_s, u"奖励物品"_s, 120), column(u"Remark"_s, u"备注"_s, 160),
                GridColumn{u"ConsumeID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"ConsumeID"_s);
    setDefaultOrder(u"C.ConsumeID"_s);
    setStandardCommands(false, false, false);
    grid()->setFooterVisible(false);
    addCommand({u"导出(&P)"_s, {}, [this] { exportRows(); }});
    resize(820, 480);
}

ListQuery ScoreConsumeDetailWindow::buildQuery() const
{
    // ScoreConsume holds only the member, so the customer's name is reached through MemberInfo.
    // These are inner joins: an exchange is left out if its member or customer row no longer
    // exists. C.* supplies ConsumeID, the key and sort column.
    return ListQuery(u"Select B.CustomerName, C.* From MemberInfo A, CustomerInfo B, ScoreConsume C "
                     "Where A.CustomerID = B.CustomerID And A.MemberID = C.MemberID"_s);
}
