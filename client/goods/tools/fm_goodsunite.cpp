/*
 * Shows two goods side by side as grid rows and merges them into the one the user selects. The
 * constructor runs the query, attaches the model to the grid and preselects the first goods; the
 * order matters because selectGoods() searches the loaded rows. On confirmation merge() takes the
 * current row as the goods to keep, derives the other from m_first and m_second, and passes both
 * to the catalogue. The dialog closes only when the merge succeeded.
 */
#include "client/goods/tools/fm_goodsunite.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/sqlrun.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/data/ledger/ledger.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Rows come back by ascending GoodsID, not in the order the ids were passed, so the rest of the
// dialog identifies goods by id and never by row position.
const auto UniteGoods = uR"(
    Select GoodsID, GoodsName, GoodCode, Spec, Model, Color, ProducingArea, ProduceDate, KeepQualityTerm,
           LowerStorage, TopStorage, StockPrice, Brand, SalePrice, Manufacturer, CustomField1, CustomField2,
           CustomField3, CustomField4, CustomField5, CustomField6, Remark
      From GoodsInfo Where GoodsID In (:first, :second) Order By GoodsID)"_s;
}

Fm_GoodsUnite::Fm_GoodsUnite(int firstGoodsId, int secondGoodsId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_first(firstGoodsId)
    , m_second(secondGoodsId)
    , m_grid(new DataGrid(this))
    , m_model(new QSqlQueryModel(this))
{
    setObjectName(u"Fm_GoodsUnite"_s);
    setWindowTitle(u"商品合并"_s);
    auto *note = new QLabel(u"    商品合并后，不可恢复，请慎重操作，下边两条记录，选\n"
                            "中的商品记录会被保留，未选中的记录会被删除，操作前请确\n"
                            "认选择是否正确，商品合并前最好先备份数据库。"_s,
                            this);
    note->setStyleSheet(u"color: rgb(192, 0, 0);"_s);
    // Each column key has to match a name in the UniteGoods select list, including CustomField1 to
    // CustomField6 added in the loop below.
    QList<GridColumn> columns{
        column(u"GoodsName"_s, u"商品名称"_s, 170), column(u"GoodCode"_s, u"商品编码"_s),
        column(u"Spec"_s, u"商品规格"_s), column(u"Model"_s, u"商品型号"_s), column(u"Color"_s, u"颜色"_s, 60),
        column(u"ProducingArea"_s, u"产地"_s, 70), column(u"ProduceDate"_s, u"生产日期"_s),
        column(u"KeepQualityTerm"_s, u"保质期"_s, 60), column(u"LowerStorage"_s, u"最低库存"_s, 70),
        column(u"TopStorage"_s, u"最高库存"_s, 70), column(u"StockPrice"_s, u"参考进价"_s, 70),
        column(u"Brand"_s, u"商品品牌"_s, 70), column(u"SalePrice"_s, u"预设售价"_s, 70),
        column(u"Manufacturer"_s, u"厂商"_s)};
    for (int i = 1; i <= 6; ++i)
        columns << column(u"CustomField"_s + QString::number(i), u"CustomField"_s + QString::number(i), 80);
    columns << column(u"Remark"_s, u"备注"_s, 120)
            << GridColumn{u"GoodsID"_s, u"编号"_s, 60, GridColumn::Footer::None, true, true};
    m_grid->setColumns(columns);
    m_grid->setFooterVisible(false);
    // Whole-row, single selection makes the highlighted row an unambiguous choice of the goods to
    // keep. Editing is off because the rows are only there for comparison.
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    try {
        m_model->setQuery(runBound(Database::connection(), UniteGoods, {{u":first"_s, firstGoodsId}, {u":second"_s, secondGoodsId}}));
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    m_grid->setSourceModel(m_model);
    // The first goods is the default choice: confirming without touching the grid keeps it and
    // discards the second.
    selectGoods(firstGoodsId);

    auto *buttons = new QDialogButtonBox(this);
    // AcceptRole only makes the box emit accepted(), which is not connected here, so closing
    // depends entirely on the result of merge().
    QPushButton *ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (merge())
            accept();
    });
    connect(buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(860, 280);
}

void Fm_GoodsUnite::selectGoods(int goodsId)
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->record(row).value(u"GoodsID"_s).toInt() == goodsId) {
            // Both the highlight and the current index are set, because merge() reads the current
            // row. If no row has the id, the selection is left as it was.
            m_grid->view()->selectRow(row);
            m_grid->view()->setCurrentIndex(m_grid->view()->model()->index(row, 1));
            return;
        }
}

bool Fm_GoodsUnite::merge()
{
    const int kept = m_grid->currentValue(u"GoodsID"_s).toInt();
    // Without a current row the value converts to 0, which matches neither of two real ids, so
    // nothing is merged and the dialog stays open.
    if (kept != m_first && kept != m_second)
        return false;
    // With m_first 12 and m_second 40, selecting the row of 40 gives kept 40 and discarded 12.
    const int discarded = kept == m_first ? m_second : m_first;
    // The merge is carried out under the logged-in user's id and the date of this computer's
    // clock.
    const LedgerContext context{currentUser().CurrentUserID, QDate::currentDate()};
    const bool done = DataAction::succeeded(
        DataAction::run(this, u"您确认选中的记录为要保留的商品，现在进行商品合并吗？"_s, [&] {
            GoodsCatalogue::MergeGoods(Database::connection(), context, kept, discarded);
        }));
    if (done) {
        // Recorded only after success, so an unsuccessful attempt leaves m_kept untouched.
        m_kept = kept;
        ShellMessages::inform(this, u"商品合并操作完成！"_s);
    }
    return done;
}
