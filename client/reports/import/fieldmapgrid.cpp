/*
 * Shows each column title of an Excel sheet beside a combo box that picks the field it is imported
 * into, and reads such a sheet from disk. Grid row n stands for sheet column n, and the choices
 * live in the combo boxes alone, so targetFor() and columnOf() read them back from there. New
 * titles or new targets rebuild the rows and match them afresh. readImportWorkbook() stands apart:
 * it reads on a second thread and hands over a sheet, the kind whose first row setSheet() takes as
 * titles.
 */
#include "client/reports/import/fieldmapgrid.h"

#include "client/data/spreadsheet/sheetreader.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
enum MapColumn { NumberColumn, SourceColumn, TargetColumn };
}

FieldMapGrid::FieldMapGrid(QWidget *parent)
    : QWidget(parent)
{
    m_note = new QLabel(defaultNote());
    m_note->setWordWrap(false);
    m_table = new QTableWidget(0, 3);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setSectionResizeMode(NumberColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(SourceColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(TargetColumn, QHeaderView::Stretch);
    setHeaderCaptions(u"序号"_s, u"Excel文件字段"_s, u"本系统字段(可重新选择)"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_note);
    layout->addWidget(m_table, 1);
}

QString FieldMapGrid::defaultNote()
{
    return u"    请选择本系统中与Excel对应的字段名,如Excel中不能正确读出字段名，请确\n认Excel文件中，第一行为字段名。"_s;
}

void FieldMapGrid::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void FieldMapGrid::setHeaderCaptions(const QString &number, const QString &source, const QString &target)
{
    m_table->setHorizontalHeaderLabels({number, source, target});
}

void FieldMapGrid::setTargets(const QList<ImportTarget> &targets)
{
    // The titles live only in the table, so they are read before the rebuild. Choices made by hand
    // are lost, as every row is matched anew.
    const QStringList titles = sourceTitles();
    m_targets = targets;
    setSourceTitles(titles);
}

QList<ImportTarget> FieldMapGrid::targets() const
{
    return m_targets;
}

QList<int> FieldMapGrid::matchTitles(const QStringList &titles, const QList<ImportTarget> &targets)
{
    return SheetImport::matchTitles(titles, targets);
}

void FieldMapGrid::setSourceTitles(const QStringList &titles)
{
    const QList<int> matched = matchTitles(titles, m_targets);
    m_table->setRowCount(0);
    m_table->setRowCount(int(titles.size()));
    for (int row = 0; row < titles.size(); ++row) {
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        number->setTextAlignment(Qt::AlignCenter);
        auto *source = new QTableWidgetItem(titles.at(row));
        source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable); // read-only
        m_table->setItem(row, NumberColumn, number);
        m_table->setItem(row, SourceColumn, source);

        auto *combo = new QComboBox;
        for (const ImportTarget &target : m_targets)
            combo->addItem(target.caption, target.number);
        // findData() gives -1 for a number not on offer, so the first target is chosen then.
        combo->setCurrentIndex(qMax(0, combo->findData(matched.at(row))));
        // Connected after the first choice is set, so filling the grid sends one mappingChanged()
        // at the end instead of more for single rows.
        connect(combo, &QComboBox::currentIndexChanged, this, &FieldMapGrid::mappingChanged);
        m_table->setCellWidget(row, TargetColumn, combo);
    }
    Q_EMIT mappingChanged();
}

void FieldMapGrid::setSheet(const SheetData &sheet)
{
    QStringList titles;
    if (sheet.rowCount() > 0)
        for (int c = 0; c < sheet.columnCount(); ++c)
            titles << sheet.cell(0, c);
    setSourceTitles(titles);
}

QStringList FieldMapGrid::sourceTitles() const
{
    QStringList titles;
    for (int row = 0; row < m_table->rowCount(); ++row)
        titles << m_table->item(row, SourceColumn)->text();
    return titles;
}

int FieldMapGrid::rowCount() const
{
    return m_table->rowCount();
}

int FieldMapGrid::targetFor(int column) const
{
    // A column outside the grid or an empty combo box gives 0, which columnOf() treats as no
    // target.
    const auto *combo = qobject_cast<QComboBox *>(m_table->cellWidget(column, TargetColumn));
    return combo ? combo->currentData().toInt() : 0;
}

void FieldMapGrid::setTargetFor(int column, int targetNumber)
{
    if (auto *combo = qobject_cast<QComboBox *>(m_table->cellWidget(column, TargetColumn)))
        combo->setCurrentIndex(qMax(0, combo->findData(targetNumber)));
}

int FieldMapGrid::columnOf(int targetNumber) const
{
    int found = -1;
    if (targetNumber == 0)
        return found;
    // The search runs to the end, so the last match wins: with columns 1 and 4 both set to target
    // 7, the result is 4.
    for (int row = 0; row < rowCount(); ++row)
        if (targetFor(row) == targetNumber)
            found = row;
    return found;
}

bool readImportWorkbook(QWidget *parent, const QString &fileName, SheetData *sheet)
{
    // A large sheet takes seconds: it is read on its own thread while the window shows how
    // far it has come and can stop it.
    std::atomic<int> percent{0};
    // Both threads use percent and stop while the read runs, hence the atomics; result is plain
    // and may be touched here only after wait().
    std::atomic<bool> stop{false};
    SheetReadResult result;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        result = readFirstWorksheet(fileName, {}, [&](int p) {
            percent = p;
            return !stop;
        });
    }));

    QProgressDialog progress(u"正在读取Excel文件..."_s, u"取消"_s, 0, 100, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Otherwise the dialog would reset and hide itself on reaching 100 while the thread may still
    // be working.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { stop = true; });
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        if (progress.wasCanceled())
            stop = true; // Esc and the close box cancel without the signal
        else
            progress.setValue(percent);
    });
    QEventLoop loop;
    // Connected before the start; the signal crosses threads as a queued event, so a reader that
    // ends before exec() still stops the loop.
    QObject::connect(reader.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reader->start();
    tick.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread holds references to locals of this function, so it must have ended before result
    // is read or the function returns.
    reader->wait();
    tick.stop();
    progress.close();
    QApplication::restoreOverrideCursor();

    // The caller's sheet is emptied on failure, so no older data stays in it; a cancelled read
    // gives no message.
    if (!result.ok()) {
        *sheet = SheetData();
        if (result.error != SheetReadError::Cancelled)
            QMessageBox::warning(parent, u"提示"_s, result.message);
        return false;
    }
    *sheet = std::move(result.sheet);
    return true;
}
