/*
 * Lists the stored layouts of one report kind, given by typeId and twoTypeId, and runs the actions
 * on them. An action takes its report id from the current table row, calls ReportStore inside
 * guarded(), and after a change to stored data the table is refilled from the database instead of
 * being patched. The id travels in the name cell's user data, with 0 standing for no report
 * throughout. Editing hands a layout to a modal ReportEditor, which writes back only through the
 * save function given to it by openEditor().
 */
#include "client/reports/designer/reportdesign.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/reporting/reportstore.h"
#include "client/reports/designer/reportdetaildialog.h"
#include "client/reports/designer/reporteditor.h"
#include "client/reports/engine/reportdata.h"
#include "client/reports/engine/reportprinting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Asked for at each use: a QSqlDatabase kept as a member would hold on to the connection and
// hinder its removal.
QSqlDatabase db()
{
    return Database::connection();
}
} // namespace

// Only DbError is caught; other exceptions pass through. Where a caller ignores the result, it
// relies on the start value of its own variable: a failed copy, for example, leaves copied at 0.
template <typename Fn>
bool Fm_ReportDesign::guarded(Fn fn)
{
    try {
        fn();
        return true;
    } catch (const DbError &error) {
        QMessageBox::critical(this, u"错误"_s, error.message());
        return false;
    }
}

// Builds the widgets first and reads the database last, because reloadList() needs m_list and the
// error box needs a usable parent. A database error here is shown but does not stop the dialog
// from opening.
Fm_ReportDesign::Fm_ReportDesign(const DesignRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_request(request)
{
    setObjectName(u"Fm_ReportDesign"_s);
    setWindowTitle(u"报表设计"_s);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each makeAction() call also appends to m_popup, so the order of these calls is the order of
    // the context menu. The close action is made directly and therefore appears on the tool bar
    // only.
    QAction *add = makeAction(u"添加(&A)"_s, u"添加"_s);
    QAction *edit = makeAction(u"编辑报表(&M)"_s, u"编辑报表"_s);
    QAction *details = makeAction(u"修改备注(&E) "_s, u"修改备注"_s);
    QAction *setDefault = makeAction(u"设为默认"_s, u"设为默认"_s);
    QAction *remove = makeAction(u"删除(&D)"_s, u"删除"_s);
    QAction *copyAddAction = makeAction(u"复制添加"_s, u"复制添加"_s);
    QAction *copy = makeAction(u"复制"_s, u"复制"_s);
    QAction *paste = makeAction(u"粘贴"_s, u"粘贴"_s);
    auto *close = new QAction(u"关闭(&C)"_s, this);
    connect(add, &QAction::triggered, this, &Fm_ReportDesign::addReport);
    connect(edit, &QAction::triggered, this, &Fm_ReportDesign::editReport);
    connect(details, &QAction::triggered, this, &Fm_ReportDesign::editDetails);
    connect(setDefault, &QAction::triggered, this, &Fm_ReportDesign::setAsDefault);
    connect(remove, &QAction::triggered, this, &Fm_ReportDesign::deleteReport);
    connect(copyAddAction, &QAction::triggered, this, &Fm_ReportDesign::copyAdd);
    connect(copy, &QAction::triggered, this, &Fm_ReportDesign::copyToClipboard);
    connect(paste, &QAction::triggered, this, &Fm_ReportDesign::pasteFromClipboard);
    connect(close, &QAction::triggered, this, &QDialog::accept);
    toolBar->addActions({add, edit, details, setDefault, remove});
    toolBar->addSeparator();
    toolBar->addActions({copyAddAction, copy, paste});
    toolBar->addSeparator();
    toolBar->addAction(close);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderLabel(u"报表类型"_s);
    m_tree->setRootIsDecorated(false);
    m_tree->setMinimumWidth(180);
    // The five columns are filled by position in reloadList(); a change of order has to be made in
    // both places.
    m_list = new QTableWidget(0, 5, this);
    m_list->setHorizontalHeaderLabels({u"报表名称"_s, u"填加日期"_s, u"是否默认"_s, u"打印行数"_s, u"备注"_s});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 200);
    m_list->setColumnWidth(1, 150);
    m_list->setColumnWidth(2, 70);
    m_list->setColumnWidth(3, 70);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position of this signal is relative to the viewport of a scrolling view, not to the
    // table itself, hence the mapping through viewport(). The menu is temporary, but its actions
    // belong to the dialog and outlive it.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addActions(m_popup);
        menu.exec(m_list->viewport()->mapToGlobal(pos));
    });
    // The row and column of the signal are dropped: the double-clicked cell is current by then,
    // and editDetails() works from the current row.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &Fm_ReportDesign::editDetails);

    auto *listPanel = new QWidget(this);
    auto *listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(new QLabel(u"报表列表"_s, listPanel));
    listLayout->addWidget(m_list);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(listPanel);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    resize(860, 480);

    // Comes before the name is read, so that a type missing so far can be found by the next call.
    // The two steps are guarded apart: if this one fails, the name is still looked up.
    guarded([this] { ReportStore::ensureReportType(db(), m_request.typeId, m_request.twoTypeId, m_request.kindName); });
    guarded([this] {
        // The name is fetched before the item is built, so an error adds no empty entry. The tree
        // then has no current item and openEditor() falls back to kindName.
        auto *item = new QTreeWidgetItem(m_tree, {ReportStore::reportTypeNameStored(db(), m_request.typeId, m_request.twoTypeId)});
        m_tree->setCurrentItem(item);
    });
    // Connected after setCurrentItem(), so that choosing the first entry does not load the list
    // once more than the direct call below.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &Fm_ReportDesign::reloadList);
    reloadList();
}

// Makes a pair: the returned tool bar action, which the caller connects, and a menu action that
// merely triggers it. The handler is thus connected once and runs the same way from both places.
QAction *Fm_ReportDesign::makeAction(const QString &toolText, const QString &menuText)
{
    auto *action = new QAction(toolText, this);
    auto *popup = new QAction(menuText, this);
    connect(popup, &QAction::triggered, action, &QAction::trigger);
    m_popup << popup;
    return action;
}

void Fm_ReportDesign::reloadList()
{
    // The id is remembered, not the row number, since rows can shift when reports are added or
    // removed.
    const int keep = currentReportId();
    guarded([this] {
        // Read in full before the table is touched, so a database error leaves the old rows
        // standing.
        const QList<ReportStore::StoredReport> reports = ReportStore::list(db(), m_request.typeId, m_request.twoTypeId);
        m_list->setRowCount(int(reports.size()));
        for (int r = 0; r < reports.size(); ++r) {
            const ReportStore::StoredReport &report = reports.at(r);
            auto *name = new QTableWidgetItem(report.name);
            // currentReportId() and selectReport() read the id back from here, so column 0 must
            // have an item in every row.
            name->setData(Qt::UserRole, report.reportId);
            m_list->setItem(r, 0, name);
            m_list->setItem(r, 1, new QTableWidgetItem(report.addDate.toString(u"yyyy-MM-dd HH:mm:ss"_s)));
            auto *isDefault = new QTableWidgetItem(report.isDefault ? u"是"_s : QString());
            isDefault->setTextAlignment(Qt::AlignCenter);
            m_list->setItem(r, 2, isDefault);
            auto *rows = new QTableWidgetItem(QString::number(report.printRowCount));
            rows->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(r, 3, rows);
            m_list->setItem(r, 4, new QTableWidgetItem(report.remark));
        }
    });
    selectReport(keep);
    // Covers the case where no row is current, as on the first fill: keep is 0, selectReport()
    // matches nothing, and the first report is chosen. An empty list stays without a selection.
    if (currentReportId() == 0 && m_list->rowCount() > 0)
        m_list->selectRow(0);
}

// Returns 0 when no row is current, which the actions take as "nothing to do".
int Fm_ReportDesign::currentReportId() const
{
    const int row = m_list->currentRow();
    if (row < 0 || !m_list->item(row, 0))
        return 0;
    return m_list->item(row, 0)->data(Qt::UserRole).toInt();
}

int Fm_ReportDesign::rowCount() const
{
    return m_list->rowCount();
}

// An id that is not in the table, such as 0 after a failed copy, leaves the selection as it is.
void Fm_ReportDesign::selectReport(int reportId)
{
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (m_list->item(r, 0)->data(Qt::UserRole).toInt() == reportId) {
            m_list->selectRow(r);
            return;
        }
}

// Blocks until the editor closes. The list is reloaded whether or not anything was saved, then the
// edited report is selected again.
void Fm_ReportDesign::openEditor(int reportId, const ReportLayout &layout)
{
    ReportEditor editor(layout, m_request.fieldNames, m_request.captions, this);
    const QString kindText = m_tree->currentItem() ? m_tree->currentItem()->text(0) : m_request.kindName;
    editor.setWindowTitle(kindText + u"设计"_s);
    editor.setSampleData(ReportData(m_request.sample, m_request.sampleFields));
    // The result of guarded() goes back to the editor, which stays open after a failed save. The
    // id is captured by value, so saving keeps to this report whatever row is current.
    editor.setSaveFunction([this, reportId](const ReportLayout &edited) {
        return guarded([&] { ReportStore::saveContent(db(), reportId, edited.toJson()); });
    });
    Q_EMIT editorOpened(&editor);
    editor.exec();
    reloadList();
    selectReport(reportId);
}

// The row is stored before the editor opens, because saving needs an id to write to. With an empty
// built-in title the report is named after kindName; if storing fails, no editor opens.
void Fm_ReportDesign::addReport()
{
    int id = 0;
    const QString name = m_request.builtIn.title.isEmpty() ? m_request.kindName : m_request.builtIn.title;
    if (!guarded([&] { id = ReportStore::add(db(), m_request.typeId, m_request.twoTypeId, name, m_request.builtIn.toJson()); }))
        return;
    reloadList();
    selectReport(id);
    openEditor(id, m_request.builtIn);
}

void Fm_ReportDesign::editReport()
{
    const int id = currentReportId();
    if (id == 0)
        return;
    QByteArray content;
    if (!guarded([&] { content = ReportStore::content(db(), id); }))
        return;
    // A row this engine cannot read is named and left alone: opening it on the built-in
    // layout would write that over it at the first save.
    const std::optional<ReportLayout> layout = ReportLayout::fromJson(content);
    if (!layout) {
        QString name;
        // The name is wanted for the message only. If this lookup fails or finds nothing, the
        // warning still appears, with an empty name.
        guarded([&] {
            if (const auto report = ReportStore::find(db(), id))
                name = report->name;
        });
        QMessageBox::warning(this, u"提示"_s, ReportPrinting::unreadableLayoutMessage(name, false));
        return;
    }
    openEditor(id, *layout);
}

void Fm_ReportDesign::editDetails()
{
    const int id = currentReportId();
    if (id == 0)
        return;
    std::optional<ReportStore::StoredReport> report;
    // Stops on a database error, which has been shown already, and also when the row no longer
    // exists, which is passed over silently. The dialog starts from the stored values, not from
    // the table's text.
    if (!guarded([&] { report = ReportStore::find(db(), id); }) || !report)
        return;
    ReportDetailDialog dialog(report->name, report->remark, report->printRowCount, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    guarded([&] { ReportStore::saveDetails(db(), id, dialog.name(), dialog.remark(), dialog.printRowCount()); });
    reloadList();
}

void Fm_ReportDesign::setAsDefault()
{
    const int id = currentReportId();
    if (id == 0)
        return;
    // The whole list is read again, since the mark may have to disappear from another row too.
    guarded([&] { ReportStore::setDefault(db(), m_request.typeId, m_request.twoTypeId, id); });
    reloadList();
}

void Fm_ReportDesign::deleteReport()
{
    const int id = currentReportId();
    if (id == 0)
        return;
    // "No" is the preset button, so pressing Enter by reflex deletes nothing.
    if (QMessageBox::question(this, u"提示"_s, u"您确认删除当前记录吗?"_s, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    guarded([&] { ReportStore::remove(db(), id); });
    reloadList();
}

void Fm_ReportDesign::copyAdd()
{
    const int id = currentReportId();
    if (id == 0)
        return;
    int copied = 0;
    // On failure copied stays 0; selectReport(0) then finds no row and the selection kept by
    // reloadList() stands.
    guarded([&] { copied = ReportStore::copy(db(), id, m_request.typeId, m_request.twoTypeId); });
    reloadList();
    selectReport(copied);
}

// Only text made from the id goes on the clipboard, not the layout. The content is therefore
// copied from the store at the time of pasting.
void Fm_ReportDesign::copyToClipboard()
{
    const int id = currentReportId();
    if (id != 0)
        QApplication::clipboard()->setText(ReportStore::clipboardText(id));
}

void Fm_ReportDesign::pasteFromClipboard()
{
    // Clipboard text that is not a report reference is ignored without a message. A recognised id
    // may come from another kind's list: the copy is filed under this dialog's typeId and
    // twoTypeId.
    const auto source = ReportStore::parseClipboardText(QApplication::clipboard()->text());
    if (!source)
        return;
    int copied = 0;
    guarded([&] { copied = ReportStore::copy(db(), *source, m_request.typeId, m_request.twoTypeId); });
    if (copied == 0)
        return;
    reloadList();
    selectReport(copied);
}

// Returns only after the dialog is closed; its object lives on the stack for just that long.
void openReportDesigner(QWidget *parent, const DesignRequest &request)
{
    Fm_ReportDesign dialog(request, parent);
    dialog.exec();
}
