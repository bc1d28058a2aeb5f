// Shows a bill list with its commands and period menu, a bill editor with its lines, the
// goods picker and the opening-stock editor over a small SQLite database, and saves each as
// a PNG into the folder given.
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billstore.h"
#include "client/data/schema/schema.h"
#include "client/shell/appstate.h"
#include "client/shell/editor/billeditor.h"
#include "client/shell/editor/goodspicker.h"
#include "client/shell/editor/openingstockeditor.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/listwindow/listwindow.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Folder that receives the PNGs. main sets it before the first window opens, and shoot and
// shootMenu both read it to build their file names, so neither may run earlier.
QString g_out;

// Turns the event loop for at least half a second so that pending layout, painting and window
// activation finish before a shot. processEvents returns early when nothing is waiting, so the
// outer loop, not the 50 ms limit, sets the total wait.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Brings the window to the front and saves the screen it is on. Window id 0 grabs the whole
// screen, so anything else still visible lands in the picture too; that is why main hides each
// window before the next one is shown.
void shoot(QWidget *w, const QString &name)
{
    w->show();
    w->raise();
    w->activateWindow();
    settle();
    w->screen()->grabWindow(0).save(QDir(g_out).filePath(name));
}

// A menu opened by exec(): shot while it is up, then closed.
void shootMenu(const QString &name, const std::function<void()> &open)
{
    // The timer has to be armed before open() runs, because open() blocks in the menu's own event
    // loop and only that loop can fire it. Closing the popup is what lets open() return.
    QTimer::singleShot(600, [name] {
        QApplication::primaryScreen()->grabWindow(0).save(QDir(g_out).filePath(name));
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    open();
}

// Lines of one bill in the order they were entered. The left join keeps a line even when its goods
// record is gone; its name, code and spec are then null.
const auto Lines = uR"(Select A.DetailID, A.GoodsID, A.Amount, A.UnitPrice, A.StorageID, A.ProduceDate, B.GoodsName, B.GoodCode,
    B.Spec From StockDetail A Left Join GoodsInfo B On (A.GoodsID=B.GoodsID) Where A.StockBillID=:bill Order By A.DetailID)"_s;

// A bill list whose commands have empty handlers: captions, order and enabled state are real, but
// choosing one changes no data. The column names given here must match those selected in
// buildQuery.
class StockInList : public ListWindow
{
public:
    StockInList()
        : ListWindow(u"Fm_DepostingBillList"_s, u"入库登记"_s)
    {
        setColumns({column(u"StockBillCode"_s, u"入库单号"_s, 170), column(u"StockDate"_s, u"进货日期"_s, 100),
                    column(u"StorageName"_s, u"收入仓库"_s, 110), sumColumn(u"ShouldPay"_s, u"应付"_s, 100),
                    column(u"Remark"_s, u"备注"_s, 200)});
        // The key is not among the shown columns, yet buildQuery has to select it: selectKey finds
        // rows by it and the detail query takes it as :key.
        setKeyField(u"StockBillID"_s);
        setDefaultOrder(u"StockBillID Desc"_s);
        grid()->setRowColorRule(RowColors::postedWhen(u"IsSent"_s));
        // True for a bill not yet posted. A null IsSent converts to 0 and so counts as open as
        // well.
        const auto open = [this] { return currentValue(u"IsSent"_s).toInt() != 1; };
        addCommand({u" 添加(&A) "_s, u"添加(&A)"_s, [] {}, {},
                    {{u"采购收货入库"_s, [] {}}, {u"销售退货入库"_s, [] {}}, {u"生产产品入库"_s, [] {}}}});
        addCommand({u"删除(&D)"_s, u"删除(&D)"_s, [] {}, open});
        addCommand({u"修改(&E)"_s, u"修改(&E)"_s, [] {}});
        addMenuSeparator();
        addCommand({u"入库(&I)"_s, u"入库(&F)"_s, [] {}, open});
        // Captures the condition by value, since the local lambda is gone once the constructor
        // returns while the command may be asked for its state at any later time.
        addCommand({{}, u"取消入库(&C)"_s, [] {}, [open] { return !open(); }});
        addTextFilter(u"原始单号"_s);
        addTextFilter(u"供货商"_s);
        setDetail(u"入库明细"_s,
                  {column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s),
                   sumColumn(u"Amount"_s, u"数量"_s), column(u"UnitPrice"_s, u"单价"_s)},
                  u"Select A.Amount, A.UnitPrice, B.GoodsName, B.GoodCode From StockDetail A Left Join GoodsInfo B"
                  u" On (A.GoodsID=B.GoodsID) Where A.StockBillID=:key Order By A.DetailID"_s);
        addPeriodSearch();
    }

protected:
    // The condition 2>1 is true for every row; it gives the statement a Where clause that the two
    // date limits of the period can extend.
    ListQuery buildQuery() const override
    {
        ListQuery q(u"Select A.StockBillID, A.StockBillCode, A.StockDate, A.ShouldPay, A.Remark, A.IsSent, B.StorageName"
                    u" From StockBill A Left Join StorageInfo B On (A.StorageID=B.StorageID) Where 2>1"_s);
        q.whereDateFrom(u"A.StockDate"_s, u":from"_s, period().from);
        q.whereDateTo(u"A.StockDate"_s, u":to"_s, period().to);
        return q;
    }
};

// A stock-in editor built from the shared BillEditor parts. Its storage choices are read in the
// constructor, so the database must be open and the storages stored before one is created.
class StockInEditor : public BillEditor
{
public:
    StockInEditor()
        : BillEditor(BillKinds::StockIn, u"Fm_DepostingBill"_s, u"入库单"_s)
    {
        const QList<PickEntry> storages = FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s);
        setCodeField(addDisplayField(u"入库单号"_s, u"StockBillCode"_s));
        addTextField(u"原始单号"_s, u"PaperCode"_s);
        addLookupField(u"收货仓库"_s, u"StorageID"_s, storages);
        addDateField(u"收货日期"_s, u"StockDate"_s);
        addNumberField(u"应付"_s, u"ShouldPay"_s, FieldClass::Money);
        addTextField(u"经办人"_s, u"Manager"_s);
        addTextField(u"备注"_s, u"Remark"_s, 2);
        // The cell holds a StorageID and the choices supply the name to show for it, from the same
        // list that serves the header field.
        GridColumn storage = editColumn(u"StorageID"_s, u"收入仓库"_s, 110, GridColumn::Editor::Lookup);
        for (const PickEntry &e : storages)
            storage.choices.append({e.key, e.text});
        GridColumn name = column(u"GoodsName"_s, u"商品名称"_s, 140);
        name.footer = GridColumn::Footer::Caption;
        setLines({name, column(u"GoodCode"_s, u"商品编码"_s), column(u"Spec"_s, u"商品规格"_s),
                  editColumn(u"ProduceDate"_s, u"生产日期"_s, 100, GridColumn::Editor::Date), storage,
                  sumColumn(u"Amount"_s, u"数量"_s), editColumn(u"UnitPrice"_s, u"单价"_s),
                  sumColumn(u"TotalPrice"_s, u"总价"_s)},
                 {u"GoodsID"_s}, Lines);
        // TotalPrice is not in the Lines query; it is worked out from the other two fields. A line
        // with amount 20 and price 3.5 gives 70.
        addLineProduct({u"TotalPrice"_s, u"Amount"_s, u"UnitPrice"_s});
        for (const QString &text : {u"选择(&T)"_s, u"删除(&D)"_s, u"保存(&S)"_s, u"入库(&I)"_s})
            addButton(text);
        addButton(u"打印(&P)"_s, true);
        addButton(u"关闭(&C)"_s, true);
        resize(900, 520);
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setFont(QFont(u"WenQuanYi Micro Hei"_s, 9));
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/editor-shots"_s;
    QDir().mkpath(g_out);
    // Removed with everything in it when main returns, so each run starts from an empty database.
    QTemporaryDir dir;
    AppState::initialize(dir.path() + u"/"_s);
    ConnectionSettings settings;
    settings.driver = u"QSQLITE"_s;
    settings.database = dir.filePath(u"shots.db"_s);
    if (!Database::open(settings, nullptr, Database::MissingFile::Create))
        return 1;
    const QSqlDatabase db = Database::connection();
    createFullDatabase(db);
    runBound(db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('办公用品', 0)"_s);
    // Names 1 as its parent, so it relies on the group inserted just before having received that
    // id. The goods below likewise refer to group 2 and unit 1.
    runBound(db, u"Insert Into GoodsType (GoodsTypeName, ParentGoodsTypeID) Values ('书写工具', 1)"_s);
    runBound(db, u"Insert Into GoodsUnit (GoodsUnitName) Values ('支')"_s);
    const QStringList goods = {u"中性笔"_s, u"钢笔"_s, u"自动铅笔"_s, u"荧光笔"_s, u"白板笔"_s, u"毛笔"_s};
    // Codes are padded to three digits and prices rise by one: i = 1 stores 钢笔 as BJ-002 at 2.5.
    for (int i = 0; i < goods.size(); ++i)
        runBound(db, u"Insert Into GoodsInfo (GoodsName, GoodCode, Spec, GoodsTypeID, GoodsUnitID, StockPrice, IsValid)"
                     u" Values (:n, :c, :s, 2, 1, :p, 1)"_s,
                 {{u":n"_s, goods.at(i)}, {u":c"_s, u"BJ-%1"_s.arg(i + 1, 3, 10, QChar(u'0'))},
                  {u":s"_s, u"0.5mm 黑色"_s}, {u":p"_s, 1.5 + i}});
    for (const QString &s : {u"北京一号仓库"_s, u"上海中心仓"_s, u"广州冷藏库"_s})
        runBound(db, u"Insert Into StorageInfo (StorageName) Values (:n)"_s, {{u":n"_s, s}});
    const QDate today = QDate::currentDate();
    int billId = 0;
    // Six bills with one, two or three lines in turn. For b = 5 there are three lines with goods
    // 6, 1 and 2, the remainder wrapping the ids back to the start.
    for (int b = 0; b < 6; ++b) {
        QList<QVariantMap> lines;
        for (int l = 0; l <= b % 3; ++l)
            lines << QVariantMap{{u"GoodsID"_s, 1 + (b + l) % 6}, {u"Amount"_s, 10 * (l + 1)}, {u"UnitPrice"_s, 2.5 + l},
                                 {u"StorageID"_s, 1 + l % 3}, {u"ProduceDate"_s, today.addDays(-30)}};
        billId = Bills::insertBill(db, BillKinds::StockIn,
                                   {{u"StockTypeID"_s, 1}, {u"StockDate"_s, today.addDays(-b)}, {u"StorageID"_s, 1 + b % 3},
                                    {u"ShouldPay"_s, 120.5 * (b + 1)}, {u"Remark"_s, u"月度补货"_s}},
                                   BillKinds::StockIn.codePrefix(1, today), lines).id;
        // Bills with odd b are posted. The last one, b = 5, is therefore posted and the one before
        // it open, which the shots below use as billId and billId - 1.
        if (b % 2)
            runBound(db, u"Update StockBill Set IsSent=1 Where StockBillID=:id"_s, {{u":id"_s, billId}});
    }

    QMainWindow main;
    auto *mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.resize(1280, 800);
    auto *list = new StockInList;
    QMdiSubWindow *sub = mdi->addSubWindow(list);
    main.show();
    sub->showMaximized();
    shoot(&main, u"billlist.png"_s);
    // The first tool button is only a fallback; the loop replaces it with the one captioned
    // 检索(&S), whose menu offers the periods.
    auto *periodButton = list->findChild<QToolButton *>();
    for (QToolButton *b : list->findChildren<QToolButton *>())
        if (b->text() == u"检索(&S)"_s)
            periodButton = b;
    shootMenu(u"billlist-period.png"_s, [&] { periodButton->showMenu(); });
    // An open bill is made current first, so the menu shows deleting and posting under a condition
    // that holds, and the popup has a valid cell to open at.
    list->selectKey(billId - 1);
    QTableView *view = list->grid()->view();
    shootMenu(u"billlist-popup.png"_s, [&] {
        // Stands in for a right click. visualRect is in viewport coordinates, which is also what
        // the view's context menu signal carries.
        Q_EMIT view->customContextMenuRequested(view->visualRect(view->currentIndex()).center());
    });

    StockInEditor editor;
    editor.openBill(billId - 1);
    shoot(&editor, u"billeditor.png"_s);
    editor.hide();
    // A second editor on the posted bill, to show the same form in its other state.
    StockInEditor posted;
    posted.openBill(billId);
    shoot(&posted, u"billeditor-posted.png"_s);
    posted.hide();

    GoodsPicker picker(GoodsPicker::Mode::Lines, u"Fm_SelectGoods"_s);
    picker.search(u"笔"_s);
    // All six goods names contain 笔, so the search leaves a second row to select. The current cell
    // must be set before pickCurrent, which acts on it.
    picker.goodsGrid()->view()->setCurrentIndex(picker.goodsGrid()->gridModel()->index(1, 1));
    picker.pickCurrent();
    shoot(&picker, u"goodspicker.png"_s);
    picker.hide();

    OpeningStockEditor opening;
    // The goods are described by hand to match the second record inserted above; only the amount
    // and price are entered through the boxes.
    opening.setGoods(2, u"钢笔"_s, u"BJ-002"_s, u"0.5mm 黑色"_s, u"F尖"_s);
    opening.amountBox()->setValue(120);
    opening.priceBox()->setValue(12.5);
    shoot(&opening, u"openingstock.png"_s);
    return 0;
}
