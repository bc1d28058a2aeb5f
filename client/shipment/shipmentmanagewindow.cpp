/*
 * Declares the shipment list for the shared bill list window and adds what only shipments have.
 * Nearly all behaviour is data: declaration fills a structure with statements, columns, texts and
 * callbacks, and the base class receives it on construction. Reading, posting and renumbering go
 * to ShipmentBills, while editing, printing and settings open their own dialogs. The constructor
 * then appends the renumbering command and the settings action.
 */
#include "client/shipment/shipmentmanagewindow.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/shipmentbills.h"
#include "client/reports/export/exportwizard.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shipment/shipmentbilleditor.h"
#include "client/shipment/shipmentbillprint.h"
#include "client/shipment/shipmentbillset.h"

#include <QStandardItemModel>

using namespace Qt::Literals::StringLiterals;

namespace {

// Used both to declare the window and to find it again in refresh, so the two cannot drift apart.
const auto WindowName = u"Fm_ShipmentManage"_s;

// Copies the chosen bills into a temporary model, because the export takes a model while the rows
// come as maps keyed by field name. The model lives only until this function returns.
void exportShipments(QWidget *parent, const QList<int> &billIds)
{
    QList<QVariantMap> rows;
    try {
        // The rows are read before anything is shown, so a database error ends the export without
        // opening it.
        rows = ShipmentBills::exportRows(Database::connection(), billIds);
    } catch (const DbError &error) {
        ShellMessages::dbError(parent, error);
        return;
    }
    // This list sets the column order of the model and is also passed on with the captions, so
    // exportCaptions has to follow the same order.
    const QStringList fields = ShipmentBills::exportFieldNames();
    QStandardItemModel model(int(rows.size()), int(fields.size()));
    // A field absent from a row's map yields an invalid value, which leaves the cell empty instead
    // of failing.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            model.setData(model.index(r, c), rows.at(r).value(fields.at(c)));
    ExportDataSetToExcel(parent, &model, fields, ShipmentBills::exportCaptions(), u"出库清单"_s);
}

} // namespace

// Static because the constructor calls it to build the argument of the base class, when no window
// object exists yet.
BillListDeclaration ShipmentManageWindow::declaration()
{
    BillListDeclaration d;
    d.windowName = WindowName;
    d.title = u"出库登记"_s;
    d.kind = &BillKinds::Shipment;
    d.statement = ShipmentBills::ListStatement;
    // The A. prefix here and in the type and paper columns is a table alias, so ListStatement must
    // keep using that alias for the bill table.
    d.dateColumn = u"A.ShipmentDate"_s;
    // Descending IDs put the highest bill ID at the top.
    d.defaultOrder = u"ShipmentBillID Desc"_s;
    d.statusText = u"出库记录可先保存暂不执行出库操作,记录出库后将不能再做任何修改"_s;
    d.typeLabel = u"出库方式"_s;
    d.typeTable = u"ShipmentType"_s;
    d.typeKey = u"ShipmentTypeID"_s;
    d.typeText = u"ShipmentTypeName"_s;
    d.typeColumn = u"A.ShipmentTypeID"_s;
    d.defaultType = ShipmentBills::Sale;
    d.goodsNameCondition = ShipmentBills::GoodsNameCondition;
    d.goodsCodeCondition = ShipmentBills::GoodsCodeCondition;
    d.paperColumn = u"A.PaperCode"_s;
    d.partyLabel = u"客户"_s;
    d.partyCondition = ShipmentBills::PartyCondition;
    d.postedStateCaption = u"已出库"_s;
    d.unpostedStateCaption = u"未出库"_s;
    // Must name the same field as the 是否出库 column below, which shows this flag as a check box.
    d.postedFlagField = u"IsSent"_s;

    // Built apart from the list because its editor has to be changed before it is copied into the
    // columns.
    GridColumn posted = column(u"IsSent"_s, u"是否出库"_s, 60);
    posted.editor = GridColumn::Editor::Check;
    d.columns = {column(u"ShipmentBillCode"_s, u"出库单号"_s, 150), column(u"PaperCode"_s, u"原始单号"_s),
                 column(u"ShipmentTypeName"_s, u"出库方式"_s, 100), column(u"CustomerName"_s, u"单位或部门名称"_s, 140),
                 dateColumn(u"ShipmentDate"_s, u"出库日期"_s), column(u"Manager"_s, u"经办人"_s, 70),
                 column(u"UserName"_s, u"制单人"_s, 70), posted, sumColumn(u"ShouldReceive"_s, u"应收"_s),
                 sumColumn(u"RealReceive"_s, u"实收"_s), column(u"Receiver"_s, u"收货人"_s, 70),
                 column(u"Director"_s, u"主管"_s, 60), column(u"FinanceStaff"_s, u"财务"_s, 60),
                 column(u"BookKeeper"_s, u"记账"_s, 60), column(u"StoreKeeper"_s, u"保管"_s, 60),
                 column(u"DeliverAddress"_s, u"收货地址"_s, 150), column(u"Carriage"_s, u"运费"_s, 70),
                 column(u"Remark"_s, u"备注"_s, 150)};
    // The first column shows a count in its footer, next to the sums under 应收 and 实收; a new column
    // put in front would take the count over.
    d.columns.first().footer = GridColumn::Footer::Count;
    d.detailCaption = u"出库明细"_s;
    d.detailColumns = {column(u"StorageName"_s, u"出货仓库"_s), column(u"GoodsName"_s, u"商品名称"_s, 150),
                       column(u"GoodCode"_s, u"商品编码"_s), column(u"Spec"_s, u"商品规格"_s),
                       column(u"Model"_s, u"商品型号"_s), column(u"GoodsUnitName"_s, u"单位"_s, 50),
                       sumColumn(u"Amount"_s, u"数量"_s, 80), column(u"Price"_s, u"单价"_s, 80),
                       sumColumn(u"TotalPrice"_s, u"总价"_s, 90), column(u"Remark"_s, u"备注"_s, 150),
                       column(u"DeliverPrice"_s, u"送货价格"_s, 80), column(u"OtherCharge"_s, u"其他费用"_s, 80),
                       column(u"Title"_s, u"项目"_s), column(u"PrintAmount"_s, u"打印数量"_s, 80),
                       column(u"PrintPrice"_s, u"打印价格"_s, 80), column(u"PrintUnit"_s, u"打印单位"_s, 70),
                       column(u"PrintSpec"_s, u"打印规格"_s)};
    d.detailStatement = ShipmentBills::ListLineStatement;

    d.deleteQuestion = u"您确信要删除此出库单吗"_s;
    d.postCaption = u"出库(&I)"_s;
    d.postMenuCaption = u"出库(&F)"_s;
    d.postQuestion = u"您确信出库吗?数据出库后将不能再修改"_s;
    // Posting and unposting are handed over as functions, so the rules for both stay in
    // ShipmentBills and this window supplies only the captions and questions.
    d.post = ShipmentBills::postBill;
    d.unpostMenuCaption = u"取消出库(&C)"_s;
    d.unpostQuestion = u"您确信取消出库吗?取消出库后将会改变商品库存"_s;
    d.unpost = ShipmentBills::unpostBill;
    // Shown only after a posting that succeeded; a failure shows its reason instead.
    d.doneMessage = u"出库操作完成!"_s;
    d.unpostDoneMessage = u"取消出库操作完成!"_s;
    // A billId of 0 makes the editor start a new bill of typeId; another value opens the stored
    // bill.
    d.openEditor = [](QWidget *parent, int typeId, int billId) { OpenShipmentBillEditor(parent, typeId, billId); };
    // The plain print command gives the stock-out bill, the same as the first print entry; the
    // delivery note is reached only through the second entry.
    d.printBill = [](QWidget *parent, int billId) { PrintShipmentBill(parent, billId, false); };
    d.printEntries = {{u"出库单"_s, [](QWidget *parent, int billId) { PrintShipmentBill(parent, billId, false); }},
                      {u"送货单"_s, [](QWidget *parent, int billId) { PrintShipmentBill(parent, billId, true); }}};
    d.exportBills = exportShipments;
    // Report kind 2 covers both papers. The numbers in designEntries are its sub-kinds: 1 to 5 are
    // the shipment types and 6 is the delivery note, so they must match what the print looks up.
    d.reportType = 2;
    d.designDefault = 2;
    d.designEntries = {{u"采购退货出库报表"_s, 1}, {u"销售提货出库报表"_s, 2}, {u"领用出库报表"_s, 3},
                       {u"借货出库报表"_s, 4}, {u"借入还出报表"_s, 5}, {u"送货单"_s, 6}};
    d.designHelpCaption = u"报表设计帮助"_s;
    return d;
}

ShipmentManageWindow::ShipmentManageWindow(QWidget *parent)
    : BillListWindow(declaration(), parent)
{
    addMenuSeparator();
    // The command is enabled only while a bill is current; renumberCurrent repeats the check
    // because it is public and can be called without the menu.
    addCommand({{}, u"更正出库单号"_s, [this] { renumberCurrent(); }, [this] { return currentKey() != 0; }, {}});
    addExtraAction(u"出库单设置(&S)"_s, [this] { openSettings(); });
}

// Static, so the editor can ask for a reload without holding a pointer to the list.
void ShipmentManageWindow::refresh()
{
    BillListWindow::refreshOpen(WindowName);
}

void ShipmentManageWindow::renumberCurrent()
{
    const int id = currentKey();
    if (id == 0)
        return;
    // The id is captured by value, so the action works on the bill that was current when the
    // command was chosen.
    runAction({}, [id] { ShipmentBills::renumber(Database::connection(), Finance::Context::ofCurrentUser(), id); });
}

void ShipmentManageWindow::openSettings()
{
    // The dialog saves by itself, so its result is not used and the list is not reloaded.
    ShipmentBillSet dialog(this);
    dialog.exec();
}
