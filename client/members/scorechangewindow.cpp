/*
 * Shows the points history of one customer and lets the user add an entry by hand through
 * Fm_AddScore. The customer id given to the constructor limits the query and is also passed to
 * that dialog, so new entries belong to the history on screen.
 */
#include "client/members/scorechangewindow.h"

#include "client/members/fm_addscore.h"

using namespace Qt::Literals::StringLiterals;

ScoreChangeWindow::ScoreChangeWindow(int customerId, QWidget *parent)
    : ListWindow(u"Fm_ScoreChange"_s, u"积分变化明细"_s, parent)
    , m_customerId(customerId)
{
    setColumns({column(u"Source"_s, u"说明"_s, 220), dateColumn(u"ChangeDate"_s, u"变化日期"_s, 90),
                sumColumn(u"Score"_s, u"变化分值"_s, 80), column(u"Remark"_s, u"备注"_s, 180),
                GridColumn{u"ID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true}});
    setKeyField(u"ID"_s);
    // Rows of one day stay in the order they were written.
    setDefaultOrder(u"A.ChangeDate, A.ID"_s);
    setStandardCommands(false, false, false);
    setExportCaption(u"Score"_s, u"消费积分"_s);
    addCommand({u"添加积分"_s, {}, [this] { addScore(); }});
    addCommand({u"导出(&P)"_s, {}, [this] { exportRows(); }});
    reloadOnPointsChange();
    resize(700, 480);
}

ListQuery ScoreChangeWindow::buildQuery() const
{
    // The left join keeps entries without goods, such as points added by hand. The condition 2>1
    // is always true and merely gives the statement a Where clause to which the customer condition
    // can be added.
    ListQuery query(u"Select A.*, B.GoodsName From ScoreHistory A Left Join GoodsInfo B On (A.GoodsID = B.GoodsID) Where 2>1"_s);
    query.where(u"A.CustomerID = :customer"_s, u":customer"_s, m_customerId);
    return query;
}

void ScoreChangeWindow::addScore()
{
    Fm_AddScore dialog(m_customerId, this);
    if (dialog.exec() == QDialog::Accepted)
        reload();
}
