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

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

BillEditor::BillEditor(const BillKind &kind, const QString &formName, const QString &caption, QWidget *parent)
    : RecordEditor(formName, caption, parent), m_kind(kind)
{
}

BillEditor::~BillEditor()
{
    if (m_grid)
        m_grid->saveLayout();
}

void BillEditor::setLines(const QList<GridColumn> &columns, const QStringList &moreFields, const QString &statement)
{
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
    m_grid->setLayoutName(AppState::layoutFolder() + objectName() + u"MainCfg.Ini"_s);
    m_grid->restoreLayout();
    // Footer sums come from the stored values, exact, never from what a cell shows.
    m_grid->setSummaryProvider([this](const QStringList &sums, const QStringList &counts) {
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
    return m_kind.codePrefix(m_typeId, QDate::currentDate());
}

void BillEditor::openNew(int typeId, const QVariantMap &values)
{
    m_typeId = typeId;
    setFieldValues(values);
    m_lines->startNew();
    m_code = Bills::proposeCode(Database::connection(), m_kind, codePrefix());
    if (m_codeField)
        m_codeField->setText(m_code);
    m_lines->setReadOnly(false);
    setClosed(false);
}

void BillEditor::openBill(int billId)
{
    const QSqlDatabase db = Database::connection();
    QSqlQuery q = runForward(db, u"Select * From %1 Where %2=:id"_s.arg(m_kind.table(), m_kind.key()), {{u":id"_s, billId}});
    if (!q.next())
        throw Refusal(m_kind.document->notFound);
    QVariantMap header;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        header.insert(record.fieldName(i), q.value(i));
    q.finish();
    setFieldValues(header);
    m_code = header.value(m_kind.codeColumn.toLower(), header.value(m_kind.codeColumn)).toString();
    if (m_codeField)
        m_codeField->setText(m_code);
    m_lines->load(db, billId, m_lineStatement);
    const bool posted = isPosted(db, *m_kind.document, billId);
    m_lines->setReadOnly(posted);
    setClosed(posted);
}

bool BillEditor::validate()
{
    return true;
}

QVariantMap BillEditor::headerToSave() const
{
    return fieldValues();
}

bool BillEditor::save()
{
    // A cell still being edited is committed first.
    m_grid->view()->setFocus();
    if (isClosed() || !validate())
        return false;
    const QSqlDatabase db = Database::connection();
    const QVariantMap header = headerToSave();
    Bills::SavedBill stored;
    const auto outcome = DataAction::run(this, {}, [&] {
        if (m_lines->mode() == BillLineModel::Mode::Add) {
            stored = Bills::insertBill(db, m_kind, header, codePrefix(), m_lines->storedLines());
            m_lines->markStored(stored.id, m_lineStatement);
            m_lines->load(db, stored.id, m_lineStatement);
        } else {
            Bills::updateBill(db, m_kind, m_lines->billId(), header);
            stored = {m_lines->billId(), m_code};
        }
    });
    if (!DataAction::succeeded(outcome))
        return false;
    m_code = stored.code;
    if (m_codeField)
        m_codeField->setText(m_code);
    Q_EMIT saved(stored.id);
    return true;
}

bool BillEditor::deleteCurrentLine()
{
    const int row = m_grid->currentRow();
    if (row < 0 || isClosed())
        return false;
    return DataAction::succeeded(DataAction::run(this, u"您确认删除吗?"_s, [&] {
        m_lines->removeLine(Database::connection(), row);
    }));
}
