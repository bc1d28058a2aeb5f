/*
 * Walks through two pages, file name and then field boxes, and writes the contact model to a
 * workbook. next() serves both pages: on the first it checks the name and turns the page, on the
 * second it runs finish() and closes the dialog only when that succeeds. finish() gathers the
 * ticked boxes, finds each field's column in the model and lets the exporter pull the cells
 * through a callback.
 */
#include "client/masterdata/fm_exportaddress.h"

#include "client/data/masterdata/contactexchange.h"
#include "client/data/spreadsheet/tableexport.h"
#include "client/shell/helpers/shellmessages.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// The model is borrowed, neither owned nor copied, so it must live as long as the dialog; its rows
// are read only in finish().
Fm_ExportAddress::Fm_ExportAddress(const QAbstractItemModel *rows, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_rows(rows)
    , m_steps(new QStackedWidget(this))
    , m_fileName(new QLineEdit(this))
{
    setObjectName(u"Fm_ExportAddress"_s);
    setWindowTitle(u"导出地址本"_s);

    auto *first = new QWidget;
    auto *firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(new QLabel(u"导出文件保存为:"_s));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    auto *browse = new QToolButton;
    browse->setText(u"…"_s);
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, windowTitle(), u"地址本.xlsx"_s, u"Excel文件(*.xlsx)"_s);
        // A cancelled file dialog returns an empty name, which must not wipe the one already
        // entered.
        if (!name.isEmpty())
            m_fileName->setText(name);
    });
    fileRow->addWidget(browse);
    firstLayout->addLayout(fileRow);
    firstLayout->addStretch(1);
    m_steps->addWidget(first);

    auto *second = new QWidget;
    auto *grid = new QGridLayout(second);
    const auto &fields = ContactExchange::contactFields();
    for (int i = 0; i < fields.size(); ++i) {
        auto *box = new QCheckBox(fields.at(i).caption);
        // The box shows the caption, so the column name rides along as a property;
        // setFieldChecked() and finish() read it back.
        box->setProperty("column", fields.at(i).column);
        m_fields << box;
        // Three boxes to a row: field 7 lands in row 2, column 1.
        grid->addWidget(box, i / 3, i % 3);
    }
    auto *all = new QPushButton(u"全部选中"_s);
    auto *none = new QPushButton(u"取消选择"_s);
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    // Row 5 lies below the boxes for up to 15 fields, which take rows 0 to 4.
    grid->addWidget(all, 5, 0);
    grid->addWidget(none, 5, 1);
    m_steps->addWidget(second);

    m_back = new QPushButton(u"上一步"_s);
    m_next = new QPushButton(u"下一步"_s);
    auto *cancel = new QPushButton(u"取消"_s);
    connect(m_back, &QPushButton::clicked, this, &Fm_ExportAddress::back);
    connect(m_next, &QPushButton::clicked, this, &Fm_ExportAddress::next);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_steps, 1);
    layout->addLayout(buttons);
    // Also sets the starting state of page and buttons, so it must run after m_back and m_next
    // exist.
    back();
    resize(460, 260);
}

int Fm_ExportAddress::step() const
{
    return m_steps->currentIndex() + 1;
}

void Fm_ExportAddress::setFieldChecked(const QString &column, bool checked)
{
    // The comparison is exact, including case; a column without a box changes nothing.
    for (QCheckBox *box : std::as_const(m_fields))
        if (box->property("column").toString() == column)
            box->setChecked(checked);
}

void Fm_ExportAddress::checkAll(bool checked)
{
    for (QCheckBox *box : std::as_const(m_fields))
        box->setChecked(checked);
}

void Fm_ExportAddress::back()
{
    m_steps->setCurrentIndex(0);
    m_back->setEnabled(false);
    m_next->setText(u"下一步"_s);
}

void Fm_ExportAddress::next()
{
    if (m_steps->currentIndex() == 0) {
        if (m_fileName->text().trimmed().isEmpty()) {
            ShellMessages::inform(this, u"请先输入要导出的文件名!"_s);
            return;
        }
        m_steps->setCurrentIndex(1);
        m_back->setEnabled(true);
        m_next->setText(u"完成"_s);
        return;
    }
    if (finish())
        accept();
}

bool Fm_ExportAddress::finish()
{
    // Fields follow the order of the boxes, not the order in which they were ticked.
    QList<ExportField> fields;
    for (QCheckBox *box : std::as_const(m_fields))
        if (box->isChecked())
            fields.append({box->property("column").toString(), box->text()});
    if (fields.isEmpty()) {
        ShellMessages::inform(this, u"请选择要输出的列"_s);
        return false;
    }
    // "list" becomes "list.xlsx", "LIST.XLSX" stays as it is, and "list.xls" becomes
    // "list.xls.xlsx".
    QString fileName = m_fileName->text().trimmed();
    if (!fileName.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        fileName += u".xlsx"_s;

    // Where each exported field sits in the list's model.
    QList<int> sourceColumns;
    // The model's horizontal headers are expected to hold field names, matched without regard to
    // case. A field that is not there gets -1, and the last match wins if a name occurs twice.
    for (const ExportField &field : fields) {
        int found = -1;
        for (int c = 0; c < m_rows->columnCount(); ++c)
            if (m_rows->headerData(c, Qt::Horizontal).toString().compare(field.fieldName, Qt::CaseInsensitive) == 0)
                found = c;
        sourceColumns << found;
    }
    const int rowCount = m_rows->rowCount();
    // The null button text leaves out the cancel button. The maximum is at least 1 because a range
    // of 0 to 0 would show a busy indicator for an empty list.
    QProgressDialog progress(u"正在导出数据，请稍候。。。"_s, QString(), 0, qMax(1, rowCount), this);
    // With a modal progress dialog, setValue() also processes events, which keeps the bar painting
    // during the export.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    const TableExportResult result = exportTableToXlsx(
        fileName, fields, rowCount,
        [this, &sourceColumns](int row, int field) {
            // `field` is a position in `fields`; a column of -1 yields an empty cell, so the other
            // fields keep their places.
            const int column = sourceColumns.at(field);
            return column < 0 ? QVariant() : m_rows->index(row, column).data(Qt::EditRole);
        },
        [&progress](int done) { progress.setValue(done); });
    // Hides the progress dialog before a message box appears.
    progress.reset();
    if (!result.ok) {
        ShellMessages::warn(this, result.message);
        return false;
    }
    ShellMessages::inform(this, u"数据已导出到"_s + fileName);
    return true;
}
