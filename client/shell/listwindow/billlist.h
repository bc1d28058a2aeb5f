#pragma once

#include "client/data/documents/billkind.h"
#include "client/data/ledger/ledger.h"
#include "client/shell/listwindow/listwindow.h"

#include <QPointer>

#include <functional>

class BillListWindow;
class QComboBox;
class QLabel;
class QLineEdit;

// A posting routine of LedgerActions (post or withdraw one document by id).
using BillPostingRoutine = void (*)(const QSqlDatabase &, const LedgerContext &, int);

// What one kind of bill list declares; BillListWindow builds the window from it. Captions
// and questions are the kind's own words ("入库(&I)", "您确信入库吗?..."). A field left
// empty leaves its part out (no type filter, no un-post, ...).
struct BillListDeclaration
{
    QString windowName;            // Fm_Depositing: names the grid layouts
    QString title;                 // 入库管理
    const BillKind *kind = nullptr; // table, key, posted flag; delete goes through Bills::deleteBill
    QString statement;             // the base statement, ending "Where 2>1"
    QString dateColumn;            // A.StockDate: the period bounds it
    QString defaultOrder;          // StockBillID Desc
    QString statusText;            // the line under the grids

    // Types: the filter over the type table, and the drop-down of " 添加(&A) " listing them.
    QString typeLabel;             // 入库方式
    QString typeTable;             // StockType
    QString typeKey;               // StockTypeID
    QString typeText;              // StockTypeName
    QString typeColumn;            // A.StockTypeID
    int defaultType = 1;           // the type the button itself makes; 0: a kind without types

    // Text filters. A condition names one placeholder that gets '%' + text + '%'.
    QString goodsNameCondition;    // StockBillID In (Select ... B.GoodsName like :goodsName)
    QString goodsCodeCondition;    // the same over B.GoodCode with :goodsCode
    QString paperColumn;           // A.PaperCode ("原始单号")
    QString partyLabel;            // 供货商
    QString partyCondition;        // (... like :party)
    // "状态": 全部 / posted / unposted; conditions on the posted flag are derived from the kind.
    QString stateLabel = QStringLiteral("状态");
    QString postedStateCaption;    // 已入库
    QString unpostedStateCaption;  // 未入库

    QList<GridColumn> columns;
    QString postedFlagField;       // IsSent: posted rows are dark green, commands follow it
    QString detailCaption;         // 入库明细
    QList<GridColumn> detailColumns;
    QString detailStatement;       // the lines of the current bill, by ":key"

    // Commands.
    QString addCaption = QStringLiteral(" 添加(&A) ");
    QString deleteQuestion;        // 您确信要删除此入库单吗
    QString postCaption;           // 入库(&I) on the tool bar
    QString postMenuCaption;       // 入库(&F) in the pop-up menu
    QString postQuestion;
    BillPostingRoutine post = nullptr;
    QString unpostMenuCaption;     // 取消入库(&C): only user 1 sees it
    QString unpostQuestion;
    BillPostingRoutine unpost = nullptr;
    QString doneMessage;           // shown after a posting when set ("出库操作完成!")
    QString unpostDoneMessage;

    // The editor: billId 0 opens a new bill of the type. The list reloads when it returns.
    std::function<void(QWidget *parent, int typeId, int billId)> openEditor;
    // The bill print of one bill (the list's "打印(&P)").
    std::function<void(QWidget *parent, int billId)> printBill;
    // More prints of the current bill, in the drop-down of "打印(&P)" ("出库单", "送货单").
    QList<QPair<QString, std::function<void(QWidget *parent, int billId)>>> printEntries;
    // "导出(&O)": given the bills listed, in list order. Empty: the kit's export of the grid.
    QString exportCaption = QStringLiteral("导出(&O)");
    std::function<void(QWidget *parent, const QList<int> &billIds)> exportBills;
    // Lists without dates to search or rows to export (moves, checks) leave these out.
    bool periodSearch = true;
    bool exportable = true;

    // "报表设计": the report kind of the bill prints; each entry opens the designer on its
    // sub-kind, the button itself on `designDefault`.
    int reportType = 0;
    int designDefault = 1;
    QList<QPair<QString, int>> designEntries;
    QString designHelpCaption;     // 报表设计帮助 (opens the report help file)
    // What the designer starts from for a sub-kind (the built-in bill print) and the fields
    // it offers with their captions; empty: the grid's table and columns.
    std::function<ReportLayout(int subKind)> designLayout;
    QList<QPair<QString, QString>> designFields;
};

// The bill list: filters, the period search, the bill grid with its lines below, and
// add, delete, edit, post, un-post, export, print and report design declared per kind.
// Posting and un-posting run the kind's LedgerActions routine through BillListActions, so
// the rules (user 1 alone un-posts, a posted bill is not deleted) hold in the data module.
class BillListWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit BillListWindow(const BillListDeclaration &declaration, QWidget *parent = nullptr);
    ~BillListWindow() override;

    const BillListDeclaration &declaration() const { return m_decl; }

    // Reloads every open list of that window name (the editor calls it after saving).
    static void refreshOpen(const QString &windowName);
    // The open list of that window name, or null.
    static BillListWindow *findOpen(const QString &windowName);

    // The keys of every listed bill, in list order (all rows, not only those read so far).
    QList<int> listedKeys() const;
    bool currentPosted() const;

    QComboBox *typeBox() const { return m_type; }
    QLineEdit *goodsNameBox() const { return m_goodsName; }
    QLineEdit *goodsCodeBox() const { return m_goodsCode; }
    QLineEdit *paperBox() const { return m_paper; }
    QLineEdit *partyBox() const { return m_party; }
    QComboBox *stateBox() const { return m_state; }
    QLabel *statusLabel() const { return m_status; }

    // A command a kind adds beyond the declared ones ("查看配方"), placed before "退出(&X)".
    QAction *addExtraAction(const QString &caption, const std::function<void()> &run);

public Q_SLOTS:
    void addBill(int typeId);
    void editBill();
    void deleteBill();
    void postBill();
    void unpostBill();
    void printBill();
    void exportBills();

protected:
    ListQuery buildQuery() const override;

private:
    QLineEdit *addSearchBox(const QString &label);
    void design(int subKind);

    BillListDeclaration m_decl;
    QComboBox *m_type = nullptr;
    QLineEdit *m_goodsName = nullptr;
    QLineEdit *m_goodsCode = nullptr;
    QLineEdit *m_paper = nullptr;
    QLineEdit *m_party = nullptr;
    QComboBox *m_state = nullptr;
    QLabel *m_status = nullptr;
};
