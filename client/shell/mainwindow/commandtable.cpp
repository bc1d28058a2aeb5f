/*
 * Holds the fixed description of the client's commands and of the shortcuts to them. The central
 * list gives each command its place in the menus, its gate and the action to run; the tool bar and
 * side bar lists refer to those rows by key alone and may give a command another label. A key is
 * therefore the link between the lists, and findEntry turns one back into its row. Each list is
 * built on the first call that asks for it and then stays unchanged until the process ends, so
 * callers share references to it.
 */
#include "client/shell/mainwindow/commandtable.h"

#include "client/data/auth/rightids.h"

using namespace Qt::Literals::StringLiterals;

namespace Commands {

namespace {
using enum Gate;
using enum Run;

// Top-level menu captions, where the letter after & is Qt's mnemonic. Rows of one menu share the
// same constant, so their menu texts are equal and a caption is changed in one place. These
// strings are set up during static initialisation, and makeEntries copies them into the rows;
// calling menuEntries from the static initialiser of another source file could therefore run
// before they exist and keep empty menu names for good.
const QString System = u"系统(&Y)"_s;
const QString Stock = u"仓库管理(&D)"_s;
const QString Finance = u"财务中心(&F)"_s;
const QString Reports = u"统计报表(&R)"_s;
const QString Basic = u"基本资料(&B)"_s;
const QString Functions = u"系统功能(&G)"_s;
const QString Windows = u"窗口(&W)"_s;
// The trailing underscore avoids a clash: using enum Run already brings an enumerator called Help
// into this namespace, and the help row needs both.
const QString Help_ = u"帮助(&H)"_s;

// Each submenu constant does two jobs: it is the caption of the Submenu row and the value by which
// child rows name their parent. 采购汇总表, for example, carries Purchase in its third field, the same
// text as the caption of the purchaseReports row. Using one constant keeps the two from drifting
// apart.
const QString Purchase = u"采购报表"_s;
const QString Sales = u"销售报表"_s;
const QString Production = u"生产报表"_s;
const QString Claiming = u"领用报表"_s;
// This name hides the right of the same name inside makeEntries, because a using directive ranks
// below a declaration in the enclosing namespace. Rows that need the right must therefore write
// RightId::FinanceReports; the bare name is this caption.
const QString FinanceReports = u"财务报表"_s;

// Builds the rows in menu order. The fields run key, menu, submenu, caption, shortcut, right,
// gate, action and glyph. The right is 0 unless the gate is Right or RightShown, and those two
// gates need a real right. A Submenu row stands before its children, so a single pass from the top
// meets the parent first. Separators have no caption, yet still carry a distinct key such as
// -sys1, which keeps keys unique across the table.
QList<Entry> makeEntries()
{
    using namespace RightId;
    // Several rows may share one right: stockIn and stockInit both use StockIn, so a user granted
    // one gets the other too. The children of a report submenu repeat the right and gate of their
    // parent, as salesDaily does with SalesReports; change them together, or a submenu and its
    // contents will follow different rules.
    return {
        {u"login"_s, System, {}, u"登录(&L)"_s, u"F9"_s, 0, Always, Login, u'登'},
        {u"editPassword"_s, System, {}, u"修改口令(&E)"_s, {}, 0, LoggedIn, EditPassword, u'密'},
        {u"logout"_s, System, {}, u"注销(&O)"_s, u"F10"_s, 0, LoggedIn, Logout, u'注'},
        {u"-sys1"_s, System, {}, {}, {}, 0, Always, Separator, {}},
        {u"sideBarSwap"_s, System, {}, u"工作栏切换(左/右)"_s, {}, 0, Always, SideBarSwap, u'换'},
        {u"sideBarToggle"_s, System, {}, u"工作栏(&H)"_s, {}, 0, LoggedIn, SideBarToggle, u'栏'},
        {u"-sys2"_s, System, {}, {}, {}, 0, Always, Separator, {}},
        {u"serverSettings"_s, System, {}, u"服务器设置(&C)"_s, {}, 0, Always, Window, u'服'},
        {u"-sys3"_s, System, {}, {}, {}, 0, Always, Separator, {}},
        {u"exit"_s, System, {}, u"退出系统(&X)"_s, {}, 0, Always, Exit, u'退'},

        {u"stockIn"_s, Stock, {}, u"入库登记"_s, {}, StockIn, Right, Window, u'入'},
        {u"shipment"_s, Stock, {}, u"出库登记"_s, {}, Shipment, Right, Window, u'出'},
        {u"stockCheck"_s, Stock, {}, u"库存盘点"_s, {}, StockCheck, Right, Window, u'盘'},
        {u"goodsMove"_s, Stock, {}, u"仓库调拨"_s, {}, GoodsMove, Right, Window, u'调'},
        {u"stockInit"_s, Stock, {}, u"库存初始化"_s, {}, StockIn, Right, Window, u'初'},
        {u"-stock1"_s, Stock, {}, {}, {}, 0, Always, Separator, {}},
        {u"stockSummary"_s, Stock, {}, u"库存汇总"_s, {}, StockSummary, Right, Window, u'汇'},
        {u"stockDetail"_s, Stock, {}, u"库存明细"_s, {}, StockDetail, Right, Window, u'明'},
        {u"stockWarning"_s, Stock, {}, u"库存预警"_s, {}, StockWarning, RightShown, Window, u'警'},
        {u"-stock2"_s, Stock, {}, {}, {}, 0, Always, Separator, {}},
        {u"formulas"_s, Stock, {}, u"生产配方管理"_s, {}, Formulas, Right, Window, u'配'},

        {u"accounts"_s, Finance, {}, u"帐户管理(&A)"_s, {}, Accounts, Right, Window, u'帐'},
        {u"receivables"_s, Finance, {}, u"应收管理(&I)"_s, {}, Receivables, Right, Window, u'收'},
        {u"payables"_s, Finance, {}, u"应付管理(&P)"_s, {}, Payables, Right, Window, u'付'},
        {u"journal"_s, Finance, {}, u"收支管理(&B)"_s, {}, Journal, Right, Window, u'支'},

        {u"purchaseReports"_s, Reports, {}, Purchase, {}, PurchaseReports, Right, Submenu, u'购'},
        {u"purchaseSummary"_s, Reports, Purchase, u"采购汇总表"_s, {}, PurchaseReports, Right, Window, u'购'},
        {u"purchaseDetail"_s, Reports, Purchase, u"采购明细表"_s, {}, PurchaseReports, Right, Window, u'购'},
        {u"providerRanking"_s, Reports, Purchase, u"供应商排行榜"_s, {}, PurchaseReports, Right, Window, u'排'},
        {u"salesReports"_s, Reports, {}, Sales, {}, SalesReports, Right, Submenu, u'销'},
        {u"salesDaily"_s, Reports, Sales, u"销售日报"_s, {}, SalesReports, Right, Window, u'日'},
        {u"salesMonthly"_s, Reports, Sales, u"销售月报"_s, {}, SalesReports, Right, Window, u'月'},
        {u"salesSummary"_s, Reports, Sales, u"销售汇总表"_s, {}, SalesReports, Right, Window, u'销'},
        {u"salesDetail"_s, Reports, Sales, u"销售明细表"_s, {}, SalesReports, Right, Window, u'销'},
        {u"goodsSalesRanking"_s, Reports, Sales, u"商品销售排行榜"_s, {}, SalesReports, Right, Window, u'排'},
        {u"unsalableRanking"_s, Reports, Sales, u"滞销商品排行"_s, {}, SalesReports, Right, Window, u'滞'},
        {u"customerRanking"_s, Reports, Sales, u"客户排行榜"_s, {}, SalesReports, Right, Window, u'排'},
        {u"salesByCategory"_s, Reports, Sales, u"按分类汇总"_s, {}, SalesReports, Right, Window, u'类'},
        {u"productionReports"_s, Reports, {}, Production, {}, ProductionReports, Right, Submenu, u'产'},
        {u"productionSummary"_s, Reports, Production, u"生产汇总表"_s, {}, ProductionReports, Right, Window, u'产'},
        {u"productionDetail"_s, Reports, Production, u"生产明细表"_s, {}, ProductionReports, Right, Window, u'产'},
        {u"claimingReports"_s, Reports, {}, Claiming, {}, 0, Always, Submenu, u'领'},
        {u"claimDaily"_s, Reports, Claiming, u"领用日报表"_s, {}, 0, Always, Window, u'领'},
        {u"claimMonthly"_s, Reports, Claiming, u"领用月报表"_s, {}, 0, Always, Window, u'领'},
        {u"claimSummary"_s, Reports, Claiming, u"领用汇总表"_s, {}, 0, Always, Window, u'领'},
        {u"claimDetail"_s, Reports, Claiming, u"领用明细表"_s, {}, 0, Always, Window, u'领'},
        {u"claimRankingByGoods"_s, Reports, Claiming, u"领用排行榜(按商品)"_s, {}, 0, Always, Window, u'领'},
        {u"claimRankingByDept"_s, Reports, Claiming, u"领用排行榜(按部门)"_s, {}, 0, Always, Window, u'领'},
        {u"financeReports"_s, Reports, {}, FinanceReports, {}, RightId::FinanceReports, Right, Submenu, u'财'},
        {u"receivableByCustomer"_s, Reports, FinanceReports, u"应收款统计(按客户)"_s, {}, RightId::FinanceReports, Right, Window, u'收'},
        {u"payableByProvider"_s, Reports, FinanceReports, u"应付款统计(按供应商)"_s, {}, RightId::FinanceReports, Right, Window, u'付'},
        {u"monthlyTrend"_s, Reports, FinanceReports, u"月收支走势分析"_s, {}, RightId::FinanceReports, Right, Window, u'势'},
        {u"incomeByCategory"_s, Reports, FinanceReports, u"分类汇总(收入)"_s, {}, RightId::FinanceReports, Right, Window, u'收'},
        {u"expenseByCategory"_s, Reports, FinanceReports, u"分类汇总(支出)"_s, {}, RightId::FinanceReports, Right, Window, u'支'},
        {u"financialAnalysis"_s, Reports, {}, u"财务分析"_s, {}, FinancialAnalysis, Right, Window, u'析'},

        {u"company"_s, Basic, {}, u"公司信息"_s, {}, Company, Right, Window, u'司'},
        {u"departments"_s, Basic, {}, u"部门管理"_s, {}, Departments, Right, Window, u'部'},
        {u"users"_s, Basic, {}, u"员工管理"_s, {}, Users, Right, Window, u'员'},
        {u"roles"_s, Basic, {}, u"角色管理"_s, {}, Roles, Right, Window, u'角'},
        {u"-basic1"_s, Basic, {}, {}, {}, 0, Always, Separator, {}},
        {u"providers"_s, Basic, {}, u"供应商资料"_s, {}, Providers, Right, Window, u'供'},
        {u"customers"_s, Basic, {}, u"客户资料"_s, {}, Customers, Right, Window, u'客'},
        {u"contacts"_s, Basic, {}, u"往来单位资料"_s, {}, Contacts, Right, Window, u'往'},
        {u"members"_s, Basic, {}, u"会员管理"_s, {}, Members, Right, Window, u'会'},
        {u"-basic2"_s, Basic, {}, {}, {}, 0, Always, Separator, {}},
        {u"goodsUnits"_s, Basic, {}, u"商品单位维护"_s, {}, GoodsUnits, Right, Window, u'单'},
        {u"storages"_s, Basic, {}, u"库房管理"_s, {}, Storages, Right, Window, u'库'},
        {u"goods"_s, Basic, {}, u"商品管理"_s, {}, Goods, Right, Window, u'商'},
        {u"-basic3"_s, Basic, {}, {}, {}, 0, Always, Separator, {}},
        {u"customFields"_s, Basic, {}, u"自定义字段维护"_s, {}, 0, Always, Window, u'字'},
        {u"goodsFieldNames"_s, Basic, {}, u"商品字段名称维护"_s, {}, 0, Always, Window, u'字'},
        {u"stockTypeNames"_s, Basic, {}, u"入库类别名称维护"_s, {}, 0, Always, Window, u'类'},
        {u"shipmentTypeNames"_s, Basic, {}, u"出库类别名称维护"_s, {}, 0, Always, Window, u'类'},

        {u"dataInit"_s, Functions, {}, u"数据初始化"_s, {}, 0, FirstUser, DataInit, u'初'},
        {u"-fn1"_s, Functions, {}, {}, {}, 0, Always, Separator, {}},
        {u"calculator"_s, Functions, {}, u"计算器"_s, {}, 0, Always, Calculator, u'算'},
        {u"textEditor"_s, Functions, {}, u"记事本"_s, {}, 0, Always, TextEditor, u'记'},
        {u"-fn2"_s, Functions, {}, {}, {}, 0, Always, Separator, {}},
        {u"options"_s, Functions, {}, u"选项(&O)"_s, {}, 0, Always, Window, u'选'},
        {u"skin"_s, Functions, {}, u"使用皮肤"_s, {}, 0, Always, Skin, u'皮'},

        {u"cascade"_s, Windows, {}, u"层叠"_s, {}, 0, Always, Cascade, {}},
        {u"tileHorizontal"_s, Windows, {}, u"水平"_s, {}, 0, Always, TileHorizontal, {}},
        {u"tileVertical"_s, Windows, {}, u"垂直"_s, {}, 0, Always, TileVertical, {}},

        {u"help"_s, Help_, {}, u"帮助"_s, u"F1"_s, 0, Always, Help, u'帮'},
        {u"onlineUpdate"_s, Help_, {}, u"在线升级"_s, {}, 0, Always, OnlineUpdate, u'升'},
        {u"support"_s, Help_, {}, u"技术支持(&S)"_s, {}, 0, Always, Support, u'技'},
        {u"-help1"_s, Help_, {}, {}, {}, 0, Always, Separator, {}},
        {u"about"_s, Help_, {}, u"关于(&A)"_s, {}, 0, Always, About, u'关'},
    };
}
} // namespace

const QList<Entry> &menuEntries()
{
    // The function-local static is filled once, on first use, and C++ makes that safe even if two
    // threads arrive together. As the list is const and never rebuilt, references and pointers
    // into it stay valid until static objects are destroyed at exit.
    static const QList<Entry> entries = makeEntries();
    return entries;
}

// Scans the table from the top and compares whole keys, case included, so goods does not match
// goodsUnits. The first match wins, which means a second row with the same key could never be
// reached from here. An unknown or empty key gives null, so callers must test the result.
// Separator keys are found like any other, and such a row has nothing to run. The pointer belongs
// to the table and must not be deleted.
const Entry *findEntry(const QString &key)
{
    for (const Entry &entry : menuEntries())
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// Lists the tool bar from left to right by command key. A second field, where given, is a label
// that differs from the menu caption: stockIn reads 采购进货 here but 入库登记 in the menu. Where it is
// empty, as for stockDetail, this list supplies no text of its own. A pair with both fields empty
// names no command and marks a gap, splitting the buttons into groups of four, three and one;
// findEntry returns null for its key.
const QList<ToolButton> &toolButtons()
{
    static const QList<ToolButton> buttons{
        {u"stockIn"_s, u"采购进货"_s},
        {u"shipment"_s, u"商品销售"_s},
        {u"stockSummary"_s, u"库存查询"_s},
        {u"stockDetail"_s, {}},
        {{}, {}},
        {u"providers"_s, {}},
        {u"customers"_s, u"客户信息"_s},
        {u"goods"_s, {}},
        {{}, {}},
        {u"exit"_s, {}},
    };
    return buttons;
}

// Lists the side bar groups with their items in display order. Items are a chosen part of the
// menu, so stockInit and formulas are absent from the stock group, and a new table row does not
// appear here by itself. Labels are written out separately and may differ: departments is 部门信息
// here and 部门管理 in the menu. Group titles lack the mnemonic, so 仓库管理 is not equal to the menu
// caption 仓库管理(&D). Renaming a key in the table means renaming it here and in toolButtons, as the
// compiler cannot notice a mismatch.
const QList<SideGroup> &sideGroups()
{
    static const QList<SideGroup> groups{
        {u"仓库管理"_s, true,
         {{u"stockIn"_s, u"入库登记"_s}, {u"shipment"_s, u"出库登记"_s}, {u"stockCheck"_s, u"库存盘点"_s},
          {u"goodsMove"_s, u"仓库调拨"_s}, {u"stockSummary"_s, u"库存汇总"_s}, {u"stockDetail"_s, u"库存明细"_s},
          {u"stockWarning"_s, u"库存预警"_s}}},
        {u"财务中心"_s, true,
         {{u"accounts"_s, u"帐户管理"_s}, {u"receivables"_s, u"应收管理"_s}, {u"payables"_s, u"应付管理"_s},
          {u"journal"_s, u"收支管理 "_s}}},
        {u"统计报表"_s, true,
         {{u"purchaseSummary"_s, u"采购汇总表"_s}, {u"purchaseDetail"_s, u"采购明细表"_s},
          {u"providerRanking"_s, u"供应商排行榜"_s}, {u"salesDaily"_s, u"销售日报"_s},
          {u"salesMonthly"_s, u"销售月报"_s}, {u"salesSummary"_s, u"销售汇总表"_s},
          {u"salesDetail"_s, u"销售明细表"_s}, {u"goodsSalesRanking"_s, u"商品销售排行榜"_s}}},
        {u"基本资料"_s, false,
         {{u"company"_s, u"公司信息"_s}, {u"departments"_s, u"部门信息"_s}, {u"users"_s, u"员工信息"_s},
          {u"providers"_s, u"供应商资料"_s}, {u"customers"_s, u"客户资料"_s}, {u"contacts"_s, u"往来单位资料"_s},
          {u"goodsUnits"_s, u"商品单位维护"_s}, {u"storages"_s, u"库房管理"_s}, {u"goods"_s, u"商品管理"_s}}},
    };
    return groups;
}

}
