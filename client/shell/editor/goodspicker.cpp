/*
 * Fills a grid of goods from a category or keyword query and turns the current row into either one
 * chosen record or a line of an in-memory list. The tree and the search both replace the query of
 * the same model, so the grid shows whichever ran last. In lines mode pickCurrent appends to
 * m_picked and accept hands those lines to m_target; in single mode pickCurrent fills m_chosen and
 * the dialog closes. The quantity box and the selected list exist in lines mode only, so their
 * pointers stay null in single mode and shared code tests them first.
 */
#include "client/shell/editor/goodspicker.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/dialect.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billlinemodel.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/listwindow/treepanel.h"
#include "client/shell/pickers/pickers.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The text ends inside its Where clause, so a caller appends " And ..." and its own Order By. The
// left join keeps goods that have no unit. UnitPrice has no grid column, but pickCurrent reads it
// when StockPrice is zero.
const auto GoodsBase = uR"(Select A.GoodsID, A.GoodsName, A.GoodCode, A.Spec, A.Model, A.StockPrice, A.UnitPrice,
    A.SalePrice, A.Brand, A.Remark, B.GoodsUnitName
    From GoodsInfo A Left Join GoodsUnit B On (A.GoodsUnitID=B.GoodsUnitID) Where A.IsValid=1)"_s;

// The model, the selected grid and pickedLines share this list, so a field missing here would not
// reach the target bill. GoodsID has no column of its own and travels as the line's key.
const QStringList PickedFields = {u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsUnitName"_s,
                                  u"Amount"_s, u"UnitPrice"_s, u"TotalPrice"_s, u"GoodsID"_s};
} // namespace

GoodsPicker::GoodsPicker(Mode mode, const QString &formName, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_mode(mode)
{
    setObjectName(formName);
    setWindowTitle(u"选择商品"_s);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(u"关键字"_s, left));
    m_keyword = new QLineEdit(left);
    keyRow->addWidget(m_keyword, 1);
    auto *find = new QPushButton(u"检索"_s, left);
    // In a QDialog, Enter presses an auto-default button. With that off, Enter in the keyword box
    // runs the search once through returnPressed and does not press a button as well.
    find->setAutoDefault(false);
    keyRow->addWidget(find);
    leftLayout->addLayout(keyRow);
    m_tree = new TreePanel(u"商品分类"_s, left);
    m_tree->setSource(goodsCategorySource());
    leftLayout->addWidget(m_tree, 1);

    auto *goodsBox = new QGroupBox(u"商品列表(双击选择添加商品)"_s, this);
    auto *goodsLayout = new QVBoxLayout(goodsBox);
    m_goodsModel = new QSqlQueryModel(this);
    m_goods = new DataGrid(goodsBox);
    m_goods->setColumns({column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 100),
                         column(u"Spec"_s, u"商品规格"_s, 90), column(u"Model"_s, u"商品型号"_s, 90),
                         column(u"GoodsUnitName"_s, u"单位"_s, 50), column(u"StockPrice"_s, u"参考进价"_s, 80),
                         column(u"Brand"_s, u"商品品牌"_s, 80), column(u"Remark"_s, u"备注"_s, 120)});
    m_goods->setSourceModel(m_goodsModel);
    m_goods->setFooterVisible(false);
    // Each grid has its own layout file, told apart by the suffix: this one ends in DetailCfg.Ini,
    // the selected list in MainCfg.Ini. Sharing one name would let the second save overwrite the
    // first.
    m_goods->setLayoutName(AppState::layoutFolder() + formName + u"DetailCfg.Ini"_s);
    m_goods->restoreLayout();
    goodsLayout->addWidget(m_goods);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(goodsBox);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 620});

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(split, 2);

    if (mode == Mode::Lines) {
        auto *qtyRow = new QHBoxLayout;
        qtyRow->addWidget(new QLabel(u"数量:"_s, this));
        m_quantity = new QDoubleSpinBox(this);
        m_quantity->setDecimals(decimalsFor(FieldClass::Quantity));
        // Qt's default range stops at 99.99, so it is widened here. Zero and negative quantities
        // are accepted as well.
        m_quantity->setRange(-1e9, 1e9);
        m_quantity->setValue(1);
        qtyRow->addWidget(m_quantity);
        qtyRow->addStretch(1);
        outer->addLayout(qtyRow);

        auto *selectedBox = new QGroupBox(u"所选列表"_s, this);
        auto *selectedLayout = new QVBoxLayout(selectedBox);
        auto *remove = new QPushButton(u"删除(&D)"_s, selectedBox);
        remove->setAutoDefault(false);
        auto *tools = new QHBoxLayout;
        tools->addWidget(remove);
        tools->addStretch(1);
        selectedLayout->addLayout(tools);
        // The selected lines are a bill's lines that are never stored themselves.
        static const BillKind Picked{};
        m_picked = new BillLineModel(Picked, PickedFields, this);
        // pickCurrent sets no TotalPrice; this product ties it to Amount and UnitPrice, so 3 at
        // 2.50 shows 7.50.
        m_picked->addProduct({u"TotalPrice"_s, u"Amount"_s, u"UnitPrice"_s});
        m_selected = new DataGrid(selectedBox);
        m_selected->setColumns({column(u"GoodsName"_s, u"商品名称"_s, 140), column(u"GoodCode"_s, u"商品编码"_s, 100),
                                column(u"Spec"_s, u"商品规格"_s, 90), column(u"Model"_s, u"商品型号"_s, 90),
                                column(u"GoodsUnitName"_s, u"单位"_s, 50), sumColumn(u"Amount"_s, u"数量"_s, 80),
                                column(u"UnitPrice"_s, u"单价"_s, 80), sumColumn(u"TotalPrice"_s, u"总价"_s, 90)});
        m_selected->setSourceModel(m_picked, PickedFields);
        m_selected->setLayoutName(AppState::layoutFolder() + formName + u"MainCfg.Ini"_s);
        m_selected->restoreLayout();
        // The footer figures come from the lines in memory, not from a query. The keys go back in
        // lower case: the sum of Amount is returned under "amount".
        m_selected->setSummaryProvider([this](const QStringList &sums, const QStringList &) {
            QVariantMap figures;
            for (const QString &f : sums)
                figures.insert(f.toLower(), m_picked->sum(f));
            return figures;
        });
        // Lines change without a new query, so the footer has to be refreshed on this signal or it
        // would keep the sums from before the last pick or removal.
        connect(m_picked, &BillLineModel::linesChanged, m_selected, &DataGrid::refreshFooter);
        selectedLayout->addWidget(m_selected);
        outer->addWidget(selectedBox, 1);
        connect(remove, &QPushButton::clicked, this, [this] {
            m_picked->removeLine(Database::connection(), m_selected->currentRow());
        });
    }

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &GoodsPicker::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GoodsPicker::reject);
    outer->addWidget(buttons);

    connect(m_tree, &TreePanel::currentIdChanged, this, &GoodsPicker::showCategory);
    connect(find, &QPushButton::clicked, this, [this] { search(m_keyword->text()); });
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] { search(m_keyword->text()); });
    // A double click in single mode calls QDialog::accept directly, because m_chosen is already
    // filled. In lines mode the dialog stays open for the next pick.
    connect(m_goods, &DataGrid::rowActivated, this, [this] {
        if (pickCurrent() && m_mode == Mode::Single)
            QDialog::accept();
    });
    resize(900, mode == Mode::Lines ? 640 : 460);

    // A database error here is shown, but the dialog still opens. If the first grid fails, the
    // second is not set up either.
    try {
        SetupGrid(m_goods);
        if (m_selected)
            SetupGrid(m_selected);
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
    // The tree is loaded after its signal is connected, so a category selected during the load
    // also reaches showCategory.
    m_tree->reload(-1);
}

// The layouts are saved however the dialog was closed, cancelling included. The grids are child
// widgets and still exist here, since Qt deletes children later, in the base destructor.
GoodsPicker::~GoodsPicker()
{
    m_goods->saveLayout();
    if (m_selected)
        m_selected->saveLayout();
}

// The statement runs before setQuery is called, so when it throws, the grid keeps the rows it had.
void GoodsPicker::showCategory(int goodsTypeId)
{
    try {
        m_goodsModel->setQuery(runBound(Database::connection(), GoodsBase + u" And A.GoodsTypeID=:type Order By A.GoodsID"_s,
                                        {{u":type"_s, goodsTypeId}}));
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

// The keyword searches the goods of all categories, whatever the tree shows. It is trimmed and
// wrapped in wildcards: " abc " becomes %abc%. An empty keyword becomes %%, which matches any text
// that is not null.
void GoodsPicker::search(const QString &keyword)
{
    const QString key = keyword.trimmed();
    try {
        // Pinyin initials typed in lower case must match on both back ends.
        const QSqlDatabase db = Database::connection();
        const QString like = u' ' + Dialect::likeIgnoringCase(db) + u' ';
        // The outer brackets hold the four Or tests together; without them A.IsValid=1 would apply
        // to the name test alone. Each test has its own placeholder, bound to the same pattern.
        m_goodsModel->setQuery(runBound(db,
                                        GoodsBase + u" And ((A.GoodsName"_s + like + u":k) Or (A.Spec"_s + like
                                            + u":k2) Or (A.GoodCode"_s + like + u":k3) Or (A.PY"_s + like
                                            + u":k4)) Order By A.GoodsID"_s,
                                        {{u":k"_s, QString(u'%' + key + u'%')}, {u":k2"_s, QString(u'%' + key + u'%')},
                                         {u":k3"_s, QString(u'%' + key + u'%')}, {u":k4"_s, QString(u'%' + key + u'%')}}));
    } catch (const DbError &error) {
        ShellMessages::dbError(this, error);
    }
}

bool GoodsPicker::pickCurrent()
{
    const int row = m_goods->currentRow();
    if (row < 0)
        return false;
    GridModel *g = m_goods->gridModel();
    if (m_mode == Mode::Single) {
        // The texts are cut to 120 characters, the code to 50, before they leave the picker. Lines
        // mode below passes the values uncut.
        m_chosen = {g->value(row, u"GoodsID"_s).toInt(), g->value(row, u"GoodsName"_s).toString().left(120),
                    g->value(row, u"GoodCode"_s).toString().left(50), g->value(row, u"Spec"_s).toString().left(120),
                    g->value(row, u"Model"_s).toString().left(120)};
        return true;
    }
    const double stockPrice = g->value(row, u"StockPrice"_s).toDouble();
    QVariantMap line;
    for (const QString &f : {u"GoodsID"_s, u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"GoodsUnitName"_s})
        line.insert(f, g->value(row, f));
    line.insert(u"Amount"_s, m_quantity->value());
    // A null StockPrice reads as 0 and falls back like a real zero: StockPrice 0 with UnitPrice
    // 12.5 gives 12.5, while StockPrice 10 gives 10.
    line.insert(u"UnitPrice"_s, stockPrice != 0.0 ? stockPrice : g->value(row, u"UnitPrice"_s).toDouble());
    m_picked->appendLines(Database::connection(), {line});
    return true;
}

// Copies the selected lines in grid order, including edits made there. In single mode there is no
// such list and the result is empty.
QList<QVariantMap> GoodsPicker::pickedLines() const
{
    QList<QVariantMap> lines;
    if (!m_picked)
        return lines;
    for (int r = 0; r < m_picked->rowCount(); ++r) {
        QVariantMap line;
        for (const QString &f : PickedFields)
            line.insert(f, m_picked->value(r, f));
        lines << line;
    }
    return lines;
}

void GoodsPicker::accept()
{
    if (m_mode == Mode::Single) {
        // A choice already made by pickCurrent stands; otherwise the current row is taken. With no
        // current row the dialog is still accepted and goodsId stays -1, so a caller has to test
        // the id and not just the dialog result.
        if (m_chosen.goodsId < 0)
            pickCurrent();
        QDialog::accept();
        return;
    }
    // Without a target the dialog simply closes, and the caller can fetch the lines through
    // pickedLines.
    if (m_target) {
        const QList<QVariantMap> lines = pickedLines();
        // A saved bill takes the lines at once; a posted one refuses them, and the picker
        // stays open with its list so nothing picked is lost.
        if (!DataAction::succeeded(DataAction::run(this, {}, [&] { m_target->appendLines(Database::connection(), lines); })))
            return;
    }
    QDialog::accept();
}

// The dialog shown is the one from Pickers, not a GoodsPicker; its result is copied field by field
// in the member order of Goods.
GoodsPicker::Goods SelectSingleGoods(QWidget *parent)
{
    const Pickers::SelectedGoods chosen = Pickers::SelectSingleGoods(parent);
    return {chosen.goodsId, chosen.goodsName, chosen.goodCode, chosen.spec, chosen.model};
}
