/*
 * Runs a two-page modal wizard that writes a table to an .xlsx file: next() leads from the file
 * name to the column choice and then to runExport(), which does the writing. Row i of the check
 * list stands for entry i of m_columns, so the checked rows decide which fields go out. The rows
 * come from the model, or from a writer given through setWriter() before the user finishes. The
 * folder of a successful export is kept in the settings and becomes the starting point for the
 * save dialog and for names typed without a folder.
 */
#include "client/reports/export/exporttoexceldialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Kept with the user's other settings of this program.
QString lastFolder()
{
    return QSettings(u"TOVREL"_s, u"PELDANET"_s).value(u"SOFTWARE/TOVREL/PELDANET/ExportFolder"_s).toString();
}

void rememberFolder(const QString &folder)
{
    QSettings(u"TOVREL"_s, u"PELDANET"_s).setValue(u"SOFTWARE/TOVREL/PELDANET/ExportFolder"_s, folder);
}

// A field whose name holds "balance" is exported as the grid shows it.
bool exportsDisplayText(const QString &fieldName)
{
    // The match is on any part of the name in any case, so both "EndBalance" and "BALANCEQTY"
    // count.
    return fieldName.contains(u"balance"_s, Qt::CaseInsensitive);
}
}

// The model is kept as a bare pointer and read only when the export runs, so it must outlive the
// dialog. It may be null, which leaves no rows to export unless a writer is set.
ExportToExcelDialog::ExportToExcelDialog(const QAbstractItemModel *model, const QList<Column> &columns,
                                         const QString &title, QWidget *parent)
    : QDialog(parent), m_model(model), m_columns(columns), m_title(title)
{
    setWindowTitle(u"导出到Excel"_s);
    setModal(true);

    auto *filePage = new QWidget;
    auto *fileLayout = new QVBoxLayout(filePage);
    fileLayout->addStretch();
    fileLayout->addWidget(new QLabel(u"导出文件保存为:"_s));
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit;
    m_file->setMinimumWidth(320);
    auto *browse = new QToolButton;
    browse->setText(u"..."_s);
    browse->setToolTip(u"选择文件"_s);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    fileLayout->addLayout(fileRow);
    fileLayout->addStretch();

    auto *fieldPage = new QWidget;
    auto *fieldLayout = new QVBoxLayout(fieldPage);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->addWidget(new QLabel(u"请选择要输出的字段:"_s));
    auto *fieldRow = new QHBoxLayout;
    m_list = new QListWidget;
    // The list must stay in the order of m_columns, because runExport() looks up check states by
    // index; sorting or dropping items would export the wrong columns.
    for (const Column &column : m_columns) {
        auto *item = new QListWidgetItem(column.field.caption, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    fieldRow->addWidget(m_list, 1);
    auto *fieldButtons = new QVBoxLayout;
    m_all = new QPushButton(u"全部选中"_s);
    m_none = new QPushButton(u"取消选择"_s);
    fieldButtons->addWidget(m_all);
    fieldButtons->addWidget(m_none);
    fieldButtons->addStretch();
    fieldRow->addLayout(fieldButtons);
    fieldLayout->addLayout(fieldRow);

    m_pages = new QStackedWidget;
    m_pages->addWidget(filePage);
    m_pages->addWidget(fieldPage);

    m_status = new QLabel;
    m_progress = new QProgressBar;
    m_progress->setTextVisible(true);
    m_status->hide();
    m_progress->hide();

    m_back = new QPushButton(u"上一步"_s);
    m_next = new QPushButton(u"下一步"_s);
    m_cancel = new QPushButton(u"取消"_s);
    m_next->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(460, 340);

    connect(browse, &QToolButton::clicked, this, &ExportToExcelDialog::browse);
    connect(m_back, &QPushButton::clicked, this, &ExportToExcelDialog::back);
    connect(m_next, &QPushButton::clicked, this, &ExportToExcelDialog::next);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(m_none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    showPage(0);
}

QString ExportToExcelDialog::fileName() const
{
    return m_file->text();
}

void ExportToExcelDialog::setFileName(const QString &fileName)
{
    m_file->setText(fileName);
}

int ExportToExcelDialog::page() const
{
    return m_pages->currentIndex();
}

QStringList ExportToExcelDialog::checkedCaptions() const
{
    QStringList captions;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            captions << m_list->item(i)->text();
    return captions;
}

void ExportToExcelDialog::setAllChecked(bool checked)
{
    for (int i = 0; i < m_list->count(); ++i)
        setChecked(i, checked);
}

void ExportToExcelDialog::setChecked(int index, bool checked)
{
    // item() gives null for an index outside the list, so such a call changes nothing.
    if (QListWidgetItem *item = m_list->item(index))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString ExportToExcelDialog::workbookFileName(const QString &typed)
{
    // A blank name comes back empty instead of turning into the path of the start folder.
    QString name = typed.trimmed();
    if (name.isEmpty())
        return name;
    // "report" gains a dot and then "xlsx"; "report.xls" loses three letters but keeps its dot and
    // becomes "report.xlsx"; "report.csv" becomes "report.csv.xlsx"; "report.XLSX" keeps its
    // suffix as typed.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == u"xls"_s)
        name.chop(3); // the file is an .xlsx workbook; an .xls name would mislead Excel
    else if (suffix != u"xlsx"_s)
        name += u'.';
    if (!name.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        name += u"xlsx"_s;
    // Not the program's working folder, which is wherever it was started from.
    return QDir(startFolder()).absoluteFilePath(name);
}

QString ExportToExcelDialog::startFolder()
{
    // The stored folder may have been removed since, so it is checked before use. mkpath() creates
    // a missing documents folder and also succeeds when it is there; the home folder is the last
    // resort.
    const QString last = lastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

QString ExportToExcelDialog::proposedPath() const
{
    // A name already in the box wins over the title. The suffix of a typed name is not touched
    // here; browse() settles it after the choice.
    QString proposed = m_file->text().trimmed();
    if (proposed.isEmpty() && !m_title.isEmpty())
        proposed = m_title + u".xlsx"_s;
    return QDir(startFolder()).absoluteFilePath(proposed);
}

void ExportToExcelDialog::browse()
{
    const QString chosen =
        QFileDialog::getSaveFileName(this, u"导出文件保存为"_s, proposedPath(), u"Excel文件(*.xlsx)"_s);
    if (!chosen.isEmpty()) {
        m_confirmedTarget = workbookFileName(chosen);
        m_file->setText(QDir::toNativeSeparators(m_confirmedTarget));
    }
}

void ExportToExcelDialog::back()
{
    showPage(0);
}

// One button serves both pages: page one only checks that a name was typed, page two checks the
// columns, asks about an existing file and exports. Every early return leaves the dialog open, as
// does a failed export.
void ExportToExcelDialog::next()
{
    if (page() == 0) {
        if (m_file->text().trimmed().isEmpty()) {
            inform(u"请先输入要导出的文件名!"_s);
            m_file->setFocus();
            return;
        }
        showPage(1);
        return;
    }
    if (checkedCaptions().isEmpty()) {
        inform(u"请选择要输出的列"_s);
        return;
    }
    // A name typed by hand has not been through the save dialog's overwrite question.
    const QString target = workbookFileName(m_file->text());
    if (QFileInfo::exists(target) && m_confirmedTarget != target
        && QMessageBox::question(this, windowTitle(),
                                 u"文件"_s + QDir::toNativeSeparators(target) + u"已存在,要替换它吗?"_s)
            != QMessageBox::Yes)
        return;
    if (runExport())
        accept();
}

void ExportToExcelDialog::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    m_back->setVisible(page == 1);
    m_next->setText(page == 1 ? u"完成"_s : u"下一步"_s);
}

void ExportToExcelDialog::inform(const QString &text, bool warning)
{
    Q_EMIT messageShown(text);
    if (warning)
        QMessageBox::warning(this, windowTitle(), text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

// The row count only sizes the progress bar; the writer is handed no rows and must find them
// itself. An empty writer brings back the plain export of the model.
void ExportToExcelDialog::setWriter(int rowCount, Writer writer)
{
    m_writerRows = rowCount;
    m_writer = std::move(writer);
}

bool ExportToExcelDialog::runExport()
{
    const QString target = workbookFileName(m_file->text());
    QList<ExportField> fields;
    QList<int> modelColumns;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_list->item(i)->checkState() != Qt::Checked)
            continue;
        fields << m_columns.at(i).field;
        modelColumns << m_columns.at(i).modelColumn;
    }

    // A query model hands out its rows in batches; the workbook wants all of them.
    if (m_model) {
        // fetchMore() is not const, hence the cast. The loop must finish before rowCount() is read
        // below, which counts only the rows fetched so far.
        auto *model = const_cast<QAbstractItemModel *>(m_model);
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
    }
    const int rows = m_writer ? m_writerRows : m_model ? m_model->rowCount() : 0;

    // The progress callback runs the event loop in the middle of the export, so the controls are
    // switched off until the writing has returned.
    m_back->setEnabled(false);
    m_next->setEnabled(false);
    m_cancel->setEnabled(false);
    m_pages->setEnabled(false);
    m_status->setText(u"正在创建Excel应用，请稍候。。。"_s);
    m_status->show();
    // With no rows the range is 0 to 1, because QProgressBar shows a busy animation for 0 to 0.
    m_progress->setRange(0, qMax(rows, 1));
    m_progress->setValue(0);
    m_progress->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The export blocks this thread, so the status text and the bar get their chance to paint now;
    // clicks and keys wait.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    m_status->setText(u"正在导出数据，请稍候。。。"_s);
    QList<int> roles;
    for (const ExportField &field : std::as_const(fields))
        roles << (exportsDisplayText(field.fieldName) ? Qt::DisplayRole : Qt::EditRole);
    // `field` counts the checked columns, not the model's: with only model columns 0 and 2
    // checked, modelColumns is {0, 2} and field 1 reads model column 2. A negative column gives
    // the row number, 1 for row 0.
    const auto valueAt = [this, &modelColumns, &roles](int row, int field) -> QVariant {
        const int column = modelColumns.at(field);
        if (column < 0)
            return row + 1;
        return m_model->index(row, column).data(roles.at(field));
    };
    const auto progress = [this](int done) {
        m_progress->setValue(done);
        // Handling events costs time, so it happens only at 0, 200, 400 and so on.
        if (done % 200 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const TableExportResult result = m_writer ? m_writer(target, fields, progress)
                                              : exportTableToXlsx(target, fields, rows, valueAt, progress);
    QApplication::restoreOverrideCursor();

    m_status->hide();
    m_progress->hide();
    m_back->setEnabled(true);
    m_next->setEnabled(true);
    m_cancel->setEnabled(true);
    m_pages->setEnabled(true);
    // A failure leaves the dialog on page two with its choices, and the folder is not remembered.
    if (!result.ok) {
        inform(result.message, true);
        return false;
    }
    rememberFolder(QFileInfo(target).absolutePath());
    hide();
    inform(u"数据已导出到"_s + QDir::toNativeSeparators(target));
    return true;
}
