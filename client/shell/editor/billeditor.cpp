/*
 * Carries a bill through opening, editing, totalling, saving, posting and printing. setLines()
 * must run before openNew() or openBill(), since both work on the line model it creates. save()
 * and post() pack the editor's state into a draft, store it inside DataAction and then re-read the
 * bill, so that the screen shows what the database holds. Changed lines signal back to refresh the
 * footer and recompute the header.
 */
#include "client/shell/editor/billeditor.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/db/sqlrun.h"
#include "client/data/documents/billstore.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/datagrid.h"
#include "client/shell/grid/setupgrid.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Hooks are keyed by table name: kinds that share a table share one hook, and a later registration
// replaces an earlier one. The local static exists from the first call, however early that comes.
QHash<QString, BillEditor::PrintHook> &printHooks()
{
    static QHash<QString, BillEditor::PrintHook> hooks;
    return hooks;
}
}

void BillEditor::registerPrint(const BillKind &kind, PrintHook hook)
{
    printHooks().insert(kind.table(), std::move(hook));
}

BillEditor::PrintHook BillEditor::printHook(const BillKind &kind)
{
    // A kind without a hook gives an empty function, which callers test as false.
    return printHooks().value(kind.table());
}

BillEditor::BillEditor(const BillKind &kind, const QString &formName, const QString &caption, QWidget *parent)
    : RecordEditor(formName, caption, parent), m_kind(kind)
{
}

BillEditor::~BillEditor()
{
    // The grid exists only after setLines().
    if (m_grid)
        m_grid->saveLayout();
}

void BillEditor::setLines(const QList<GridColumn> &columns, const QStringList &moreFields, const QString &statement)
{
    // The model's fields are the grid columns, then the extra fields, then the line key, without
    // repeats in any letter case. Columns "Code" and "Qty" with extras "qty" and "Cost" give Code,
    // Qty, Cost and the key, so the model has the key even when no column shows it.
    QStringList fields;
    for (const GridColumn &c : columns)
        fields << c.field;
    for (const QString &f : moreFields)
        if (!fields.contains(f, Qt::CaseInsensitive))
            fields << f;
    if (!fields.contains(m_kind.lineKey, Qt::CaseInsensitive))
        fields << m_kind.lineKey;
    m_lineStatement = statement;
    m_lines = new BillLineModel(m_kind, fields, this);
    m_lines->setDatabase(Database::connection());
    m_grid = new DataGrid(this);
    m_grid->setColumns(columns);
    m_grid->setSourceModel(m_lines, fields);
    // The file name contains the object name, so forms with different names keep separate layouts.
    // It has to be set before restoreLayout() can use it.
    m_grid->setLayoutName(AppState::layoutFolder() + objectName() + u"MainCfg.Ini"_s);
    m_grid->restoreLayout();
    // Footer sums come from the stored values, exact, never from what a cell shows.
    m_grid->setSummaryProvider([this](const QStringList &sums, const QStringList &counts) {
        // Figures are returned under lower-case field names. A count is the number of rows,
        // whichever field asks for it.
        QVariantMap figures;
        for (const QString &f : sums)
            figures.insert(f.toLower(), m_lines->sum(f));
        for (const QString &f : counts)
            figures.insert(f.toLower(), m_lines->rowCount());
        return figures;
    });
    m_grid->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    connect(m_lines, &BillLineModel::linesChanged, this, &BillEditor::showFooter);
    connect(m_lines, &BillLineModel::linesChanged, this, &BillEditor::recomputeTotals);
    // A refusal is shown as information, and a failed write for another reason as an error.
    connect(m_lines, &BillLineModel::writeFailed, this, [this](const QString &message, bool refused) {
        if (refused)
            ShellMessages::inform(this, message);
        else
            ShellMessages::error(this, message);
    });
    body()->addWidget(m_grid, 1);
    try {
        SetupGrid(m_grid);
    } catch (const DbError &) {
        // Captions stay as declared when the settings cannot be read.
    }
}

void BillEditor::addLineProduct(const BillLineModel::Product &product)
{
    m_lines->addProduct(product);
}

void BillEditor::showFooter()
{
    if (m_grid)
        m_grid->refreshFooter();
}

QString BillEditor::codePrefix() const
{
    // Uses the date at the moment of the call, so the code proposed on opening and the draft made
    // later can be given different dates.
    return m_kind.codePrefix(m_typeId, QDate::currentDate());
}

void BillEditor::openNew(int typeId, const QVariantMap &values)
{
    // Set before codePrefix() reads it below.
    m_typeId = typeId;
    setFieldValues(values);
    m_lines->startNew();
    // This code is only a proposal; save() and post() replace it when the store returns another.
    m_code = Bills::proposeCode(Database::connection(), m_kind, codePrefix());
    if (m_codeField)
        m_codeField->setText(m_code);
    m_lines->setReadOnly(false);
    setClosed(false);
    recomputeTotals();
    if (m_printButton)
        m_printButton->setEnabled(false);
}

void BillEditor::openBill(int billId)
{
    const QSqlDatabase db = Database::connection();
    // Table and key names cannot be bound as SQL parameters, so they are put into the text, while
    // the id is bound.
    QSqlQuery q = runForward(db, u"Select * From %1 Where %2=:id"_s.arg(m_kind.table(), m_kind.key()), {{u":id"_s, billId}});
    // Thrown before any field or line is touched, so the editor keeps its earlier content.
    if (!q.next())
        throw Refusal(m_kind.document->notFound);
    QVariantMap header;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        header.insert(record.fieldName(i), q.value(i));
    // Some drivers allow one open result per connection, so this one is finished before the lines
    // are loaded over the same connection.
    q.finish();
    setFieldValues(header);
    // The driver decides the letter case of the field names, so the lower-case name is tried first
    // and then the name as declared. With neither present the code is empty.
    m_code = header.value(m_kind.codeColumn.toLower(), header.value(m_kind.codeColumn)).toString();
    if (m_codeField)
        m_codeField->setText(m_code);
    m_lines->load(db, billId, m_lineStatement);
    const bool posted = isPosted(db, *m_kind.document, billId);
    // A posted bill is locked twice, in the line model and in the form; post(),
    // deleteCurrentLine() and the bar code box test the form's state.
    m_lines->setReadOnly(posted);
    setClosed(posted);
    if (m_printButton)
        m_printButton->setEnabled(bool(printHook(m_kind)));
}

bool BillEditor::validate()
{
    return true;
}

QVariantMap BillEditor::headerToSave() const
{
    return fieldValues();
}

Bills::Draft BillEditor::draft() const
{
    Bills::Draft d;
    // Id 0 stands for a bill not stored yet, and only then do the lines travel in the draft. A
    // stored bill's lines are written through the line model, so its draft carries the header
    // alone.
    d.billId = m_lines->mode() == BillLineModel::Mode::Add ? 0 : m_lines->billId();
    d.typeId = m_typeId;
    d.header = headerToSave();
    d.codePrefix = codePrefix();
    if (d.billId == 0)
        d.lines = m_lines->storedLines();
    return d;
}

Bills::SavedBill BillEditor::storeBill(const QSqlDatabase &db, const Bills::Draft &draft)
{
    return Bills::saveDraft(db, m_kind, draft);
}

Bills::SavedBill BillEditor::storeAndPostBill(const QSqlDatabase &, const Bills::Draft &)
{
    // An editor that offers posting must override this.
    throw Refusal(u"该单据不能在此处过帐"_s);
}

QVariantMap BillEditor::computedHeader(const QVariantMap &, const QList<QVariantMap> &) const
{
    return {};
}

void BillEditor::recomputeTotals()
{
    // Setting the computed fields may set off another recompute, which m_computing turns away. A
    // call made before setLines() finds no lines and returns.
    if (m_computing || !m_lines)
        return;
    m_computing = true;
    const QVariantMap computed = computedHeader(fieldValues(), m_lines->storedLines());
    // An empty result, the default of computedHeader(), leaves the header fields as they are.
    if (!computed.isEmpty())
        setFieldValues(computed);
    m_computing = false;
}

void BillEditor::recomputeTotalsOn(QWidget *field)
{
    // editingFinished comes on Enter or loss of focus, so totals are not computed from a
    // half-typed number. Other kinds of widget are ignored.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        connect(edit, &QLineEdit::editingFinished, this, &BillEditor::recomputeTotals);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        connect(spin, &QAbstractSpinBox::editingFinished, this, &BillEditor::recomputeTotals);
}

void BillEditor::scanBarCode(const QString &)
{
}

void BillEditor::reloadStored(int billId)
{
    try {
        openBill(billId);
    } catch (const DbError &) {
        // The bill is stored; a failed re-read must not send later changes into a second bill.
        m_lines->markStored(billId, m_lineStatement);
    }
}

// save() and post() call this before they emit their signals, so listeners find the editor already
// re-read.
void BillEditor::afterStored(int billId)
{
    reloadStored(billId);
}

bool BillEditor::save()
{
    // A cell still being edited is committed first.
    m_grid->view()->setFocus();
    if (!validate())
        return false;
    const QSqlDatabase db = Database::connection();
    const Bills::Draft d = draft();
    Bills::SavedBill stored;
    // When this fails the method returns with the code and the entered values as they were, and
    // the user can try again.
    const auto outcome = DataAction::run(this, {}, [&] { stored = storeBill(db, d); });
    if (!DataAction::succeeded(outcome))
        return false;
    // A store that returns no code leaves the shown one standing. This is settled before
    // afterStored(): a successful re-read takes the code from the row, and a failed one leaves
    // this value in place.
    if (stored.code.isEmpty())
        stored.code = m_code;
    m_code = stored.code;
    if (m_codeField)
        m_codeField->setText(m_code);
    afterStored(stored.id);
    Q_EMIT saved(stored.id);
    return true;
}

bool BillEditor::post()
{
    m_grid->view()->setFocus();
    // A closed bill is turned away here, so a posted one is not posted again.
    if (isClosed() || !validate())
        return false;
    const QSqlDatabase db = Database::connection();
    const Bills::Draft d = draft();
    Bills::SavedBill stored;
    const auto outcome = DataAction::run(this, m_postQuestion, [&] { stored = storeAndPostBill(db, d); });
    if (!DataAction::succeeded(outcome))
        return false;
    if (!stored.code.isEmpty())
        m_code = stored.code;
    if (m_codeField)
        m_codeField->setText(m_code);
    afterStored(stored.id);
    // Listeners that only follow saved() hear of a posting too. The closing message waits until
    // both signals have been handled.
    Q_EMIT saved(stored.id);
    Q_EMIT posted(stored.id);
    if (!m_postDone.isEmpty())
        ShellMessages::inform(this, m_postDone);
    return true;
}

bool BillEditor::print()
{
    const PrintHook hook = printHook(m_kind);
    // The hook needs the id of a stored bill. Nothing is saved here, so header changes not yet
    // saved are not in the database when the hook is called.
    if (!hook || m_lines->mode() == BillLineModel::Mode::Add || m_lines->billId() <= 0)
        return false;
    hook(this, m_lines->billId());
    return true;
}

bool BillEditor::appendLines(const QList<QVariantMap> &lines)
{
    if (lines.isEmpty())
        return false;
    return DataAction::succeeded(DataAction::run(this, {}, [&] { m_lines->appendLines(Database::connection(), lines); }));
}

QPushButton *BillEditor::addSaveButton(const QString &text)
{
    m_saveButton = addButton(text, true);
    // The message belongs to the button, so save() called from code succeeds without one.
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            ShellMessages::inform(this, u"保存成功"_s);
    });
    return m_saveButton;
}

QPushButton *BillEditor::addPostButton(const QString &text, const QString &question, const QString &doneMessage)
{
    // post() reads both texts from the members, so they also apply when it is called without the
    // button.
    m_postQuestion = question;
    m_postDone = doneMessage;
    m_postButton = addButton(text);
    connect(m_postButton, &QPushButton::clicked, this, [this] { post(); });
    return m_postButton;
}

QPushButton *BillEditor::addPrintButton(const QString &text)
{
    m_printButton = addButton(text, true);
    // openNew() and openBill() set the button's state, so it must be added before them; added
    // later, it stays disabled until the next opening.
    m_printButton->setEnabled(false);
    connect(m_printButton, &QPushButton::clicked, this, [this] { print(); });
    return m_printButton;
}

QPushButton *BillEditor::addCloseButton(const QString &text)
{
    m_closeButton = addButton(text, true);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    return m_closeButton;
}

QLineEdit *BillEditor::addBarCodeBox(const QString &label, const QString &hint)
{
    m_barCode = addTextField(label, {});
    m_barCode->setPlaceholderText(hint);
    m_barCode->setToolTip(hint);
    // Scanners usually end a code with Enter. The text is selected again afterwards, so that the
    // next scan overwrites it. Blank input and closed bills are ignored.
    connect(m_barCode, &QLineEdit::returnPressed, this, [this] {
        const QString code = m_barCode->text().trimmed();
        if (code.isEmpty() || isClosed())
            return;
        scanBarCode(code);
        m_barCode->setFocus();
        m_barCode->selectAll();
    });
    return m_barCode;
}

bool BillEditor::deleteCurrentLine()
{
    // The row is taken before the question is asked, so the answer applies to the line that was
    // current then; a negative row means there is none.
    const int row = m_grid->currentRow();
    if (row < 0 || isClosed())
        return false;
    return DataAction::succeeded(DataAction::run(this, u"您确认删除吗?"_s, [&] {
        m_lines->removeLine(Database::connection(), row);
    }));
}
