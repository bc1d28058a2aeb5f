/*
 * Builds a one-sheet workbook with libxlsxwriter in a temporary file and moves it over the target
 * at the end. The constructor reserves the temporary name, starts the workbook and registers the
 * default style, after which styles can be added and cells written. Each library failure is
 * recorded in the shared state, so a caller may ignore single results and rely on commit(). A
 * workbook that was not committed is freed and its temporary file removed by the destructor.
 */
#include "client/data/spreadsheet/workbookwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

const char SheetFont[] = "宋体";
constexpr double SheetFontSize = 10;

QString cutToCell(const QString &text)
{
    if (text.size() <= WorkbookWriter::MaxCellText)
        return text;
    // The limit counts UTF-16 units. If unit 32766, the last one kept, is the first half of a
    // surrogate pair, the cut falls at 32766 units instead of 32767.
    qsizetype n = WorkbookWriter::MaxCellText;
    if (text.at(n - 1).isHighSurrogate())
        --n; // never split a character in two
    return text.left(n);
}

QString writeFailure(lxw_error error)
{
    return u"写入Excel文件出错: "_s + QString::fromUtf8(lxw_strerror(error));
}

}

// State behind the writer. The workbook owns the sheet and the formats, so those pointers die with
// it; a null workbook or sheet is what makes later calls refuse. A style index handed to callers
// is a position in styles, and an empty partName means there is no temporary file to remove.
struct WorkbookWriter::Private
{
    QString target;
    QString partName;
    QString error;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    QList<lxw_format *> styles;
    bool committed = false;

    lxw_format *style(int index) const
    {
        // The first style is the sheet's own font, used when a caller gives none.
        return styles.value(index < 0 ? 0 : index, styles.value(0));
    }
    // Keeps only the first failure, which is the one the user gets to see. Once error is set here,
    // commit() can no longer succeed.
    bool check(lxw_error result)
    {
        if (result == LXW_NO_ERROR)
            return true;
        if (error.isEmpty())
            error = writeFailure(result);
        return false;
    }
};

WorkbookWriter::WorkbookWriter(const QString &fileName)
    : d(std::make_unique<Private>())
{
    const QFileInfo info(fileName);
    d->target = info.absoluteFilePath();
    const QString cannotWrite = u"无法写入文件"_s + QDir::toNativeSeparators(d->target)
        + u",请检查文件夹是否存在以及是否有写入权限。"_s;
    if (info.isDir()) {
        d->error = cannotWrite;
        return;
    }
    // Reserve a unique name beside the target; creating it also proves the folder is writable.
    for (int attempt = 0; attempt < 8 && d->partName.isEmpty(); ++attempt) {
        // For "out.xlsx" this gives a name like ".out.xlsx.k3f9.part" in the same folder. Staying
        // there keeps the final rename within one directory.
        const QString candidate = info.absolutePath() + u"/."_s + info.fileName() + u'.'
            + QString::number(QRandomGenerator::global()->generate(), 36) + u".part"_s;
        QFile file(candidate);
        // NewOnly fails when the name is already taken, so an existing file is never overwritten
        // and the next attempt draws another number. Without the folder no name can work, so the
        // loop ends early.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            d->partName = candidate;
        else if (!info.dir().exists())
            break;
    }
    if (d->partName.isEmpty()) {
        d->error = cannotWrite;
        return;
    }

    const QByteArray path = QFile::encodeName(d->partName);
    d->workbook = workbook_new(path.constData());
    if (d->workbook)
        d->sheet = workbook_add_worksheet(d->workbook, nullptr);
    // Covers a failure of either call. A workbook without a sheet stays in the state and is freed
    // by the destructor.
    if (!d->sheet) {
        d->error = writeFailure(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    // The workbook's first format is its Normal style: giving it the sheet font sets the
    // font of the whole sheet, written cells or not.
    if (lxw_format *normal = STAILQ_FIRST(d->workbook->formats)) {
        format_set_font_name(normal, SheetFont);
        format_set_font_size(normal, SheetFontSize);
    }
    // Takes index 0, the style that negative or unknown indexes fall back to, so it must be added
    // before any caller's style.
    addStyle(QString());
}

WorkbookWriter::~WorkbookWriter()
{
    // After a successful commit the workbook is already freed and the temporary file has become
    // the target, so there is nothing to undo.
    if (d->committed)
        return;
    if (d->workbook)
        lxw_workbook_free(d->workbook); // abandoned: free it without writing anything
    if (!d->partName.isEmpty())
        QFile::remove(d->partName);
}

bool WorkbookWriter::isOpen() const
{
    return d->sheet && !d->committed;
}

QString WorkbookWriter::errorText() const
{
    return d->error;
}

int WorkbookWriter::addStyle(const QString &numberFormat, Qt::Alignment alignment)
{
    // Also refuses after commit(), when the workbook is gone. The -1 may be passed on as a style,
    // since it selects the default one.
    if (!d->workbook)
        return -1;
    lxw_format *format = workbook_add_format(d->workbook);
    if (!format)
        return -1;
    format_set_font_name(format, SheetFont);
    format_set_font_size(format, SheetFontSize);
    if (!numberFormat.isEmpty())
        format_set_num_format(format, numberFormat.toUtf8().constData());
    // The horizontal and vertical flags are looked at separately, so one of each can be combined.
    // Without a flag that direction keeps the library's default.
    if (alignment & Qt::AlignHCenter)
        format_set_align(format, LXW_ALIGN_CENTER);
    else if (alignment & Qt::AlignRight)
        format_set_align(format, LXW_ALIGN_RIGHT);
    else if (alignment & Qt::AlignLeft)
        format_set_align(format, LXW_ALIGN_LEFT);
    if (alignment & Qt::AlignVCenter)
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    else if (alignment & Qt::AlignTop)
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    d->styles.append(format);
    return int(d->styles.size() - 1);
}

void WorkbookWriter::setColumn(int column, double width, int style)
{
    // Nothing is returned here; a failure shows up only when commit() finds the recorded error.
    if (isOpen())
        d->check(worksheet_set_column(d->sheet, lxw_col_t(column), lxw_col_t(column), width, d->style(style)));
}

bool WorkbookWriter::writeText(int row, int column, const QString &text, int style)
{
    if (!isOpen())
        return false;
    // A blank cell still carries its style, so empty values keep the column's look.
    if (text.isEmpty())
        return writeBlank(row, column, style);
    const QByteArray utf8 = cutToCell(text).toUtf8();
    return d->check(worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                           d->style(style)));
}

bool WorkbookWriter::writeNumber(int row, int column, double value, int style)
{
    if (!isOpen())
        return false;
    if (!std::isfinite(value)) // a spreadsheet cell cannot hold it
        return writeBlank(row, column, style);
    return d->check(worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, d->style(style)));
}

bool WorkbookWriter::writeBlank(int row, int column, int style)
{
    if (!isOpen())
        return false;
    return d->check(worksheet_write_blank(d->sheet, lxw_row_t(row), lxw_col_t(column), d->style(style)));
}

bool WorkbookWriter::mergeText(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                               int style)
{
    if (!isOpen())
        return false;
    // The library refuses to merge a single cell, and that recorded error would make the whole
    // export fail.
    if (firstRow == lastRow && firstColumn == lastColumn)
        return writeText(firstRow, firstColumn, text, style);
    const QByteArray utf8 = cutToCell(text).toUtf8();
    return d->check(worksheet_merge_range(d->sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                          lxw_col_t(lastColumn), utf8.constData(), d->style(style)));
}

bool WorkbookWriter::commit()
{
    if (!d->workbook || d->committed)
        return false;
    // workbook_close() writes the file and frees the workbook even when it fails. The pointers are
    // therefore cleared before the result is looked at, or the destructor would free the workbook
    // a second time.
    const lxw_error closed = workbook_close(d->workbook);
    d->workbook = nullptr;
    d->sheet = nullptr;
    if (closed != LXW_NO_ERROR) {
        d->error = closed == LXW_ERROR_CREATING_XLSX_FILE
            ? u"无法写入文件"_s + QDir::toNativeSeparators(d->target) + u",请检查文件夹是否存在以及是否有写入权限。"_s
            : writeFailure(closed);
        QFile::remove(d->partName);
        return false;
    }
    // Checked only after closing, because closing is also what frees the workbook. An existing
    // target has not been touched at this point.
    if (!d->error.isEmpty()) { // a cell could not be written: the workbook is not complete
        QFile::remove(d->partName);
        return false;
    }
    // rename() replaces an existing file in one step, so the target is never half old, half new.
    if (std::rename(QFile::encodeName(d->partName).constData(), QFile::encodeName(d->target).constData()) != 0) {
        d->error = u"无法保存文件"_s + QDir::toNativeSeparators(d->target)
            + u",该文件可能正被其他程序使用,或没有写入权限。"_s;
        QFile::remove(d->partName);
        return false;
    }
    // Set only once the rename has worked; until then the destructor still treats the export as
    // abandoned.
    d->committed = true;
    return true;
}
