/*
 * Takes a workbook's sheet, lets the user pair its columns with contact fields in a grid, and
 * stores the resulting rows as contacts of one kind and group. openWorkbook() has to succeed
 * first, since import() works on the sheet it leaves in m_sheet.
 */
#include "client/masterdata/fm_mapfield.h"

#include "client/data/db/database.h"
#include "client/data/masterdata/contactexchange.h"
#include "client/reports/import/fieldmapgrid.h"
#include "client/shell/helpers/dataaction.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

Fm_MapField::Fm_MapField(int kind, int groupId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_kind(kind)
    , m_groupId(groupId)
    , m_map(new FieldMapGrid(this))
{
    setObjectName(u"Fm_MapField"_s);
    setWindowTitle(u"映射输入字段"_s);
    m_map->setHeaderCaptions(u"序号"_s, u"文本字段"_s, u"本软件字段(可重新选择)"_s);
    const QList<ImportTarget> targets = ContactExchange::contactImportFields();
    // import() gives mappedRows() the list from this same function, so the targets chosen in the
    // grid refer to the same fields.
    m_map->setTargets(targets);
    auto *buttons = new QDialogButtonBox(this);
    // An action-role button does not accept the dialog by itself; it closes only through accept()
    // after a successful import.
    QPushButton *run = buttons->addButton(u"导入"_s, QDialogButtonBox::ActionRole);
    connect(run, &QPushButton::clicked, this, [this] {
        if (import())
            accept();
    });
    connect(buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_map, 1);
    layout->addWidget(buttons);
    resize(520, 420);
}

bool Fm_MapField::openWorkbook(const QString &fileName)
{
    if (!readImportWorkbook(this, fileName, &m_sheet))
        return false;
    m_map->setSheet(m_sheet);
    return true;
}

bool Fm_MapField::import()
{
    QList<int> targets;
    // One target per sheet column in column order, so entry 2 belongs to the third column.
    for (int c = 0; c < m_sheet.columnCount(); ++c)
        targets << m_map->targetFor(c);
    const QList<SheetImport::MappedRow> rows =
        SheetImport::mappedRows(m_sheet, targets, ContactExchange::contactImportFields());
    return DataAction::succeeded(DataAction::run(this, {}, [this, &rows] {
        // The count is set only when importContacts() returns; an exception leaves the earlier
        // value, 0 at first.
        m_imported = ContactExchange::importContacts(Database::connection(), m_kind, m_groupId, rows);
    }));
}
