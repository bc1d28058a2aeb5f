/*
 * Opens a workbook by its content and gives access to the texts of its first sheet.
 * readFirstWorksheet() refuses missing, oversized or unopenable files first, then passes the file
 * name, limits and progress callback to the reader that fits the leading bytes. SheetData decodes
 * a text from its shared UTF-8 buffer each time a cell is asked for.
 */
#include "client/data/spreadsheet/sheetreader.h"

#include "client/data/spreadsheet/sheetcells_p.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using namespace SheetReading;

namespace {

const QByteArray ZipMagic("PK\x03\x04", 4);
const QByteArray CompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

}

QString sheetReadMessage(SheetReadError error)
{
    switch (error) {
    case SheetReadError::None:
        return QString();
    case SheetReadError::Missing:
        return u"文件不存在,无法读取数据"_s;
    case SheetReadError::Unreadable:
        return u"文件无法打开(可能正被其他程序使用或没有读取权限),无法读取数据"_s;
    case SheetReadError::Corrupt:
        return u"文件已损坏或不是Excel文件,无法读取数据"_s;
    case SheetReadError::PasswordProtected:
        return u"文件有密码保护,无法读取数据"_s;
    case SheetReadError::TooLarge:
        return u"文件中的数据太多,无法读取数据"_s;
    case SheetReadError::Cancelled:
        return u"读取已取消,无法读取数据"_s;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // about a new error without a message.
    return QString();
}

QString SheetData::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return QString();
    // Cells lie row by row: with 4 columns, row 2, column 1 is entry 2 * 4 + 1 = 9. Widening
    // before multiplying keeps the product out of int range trouble.
    const Span span = m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
    return QString::fromUtf8(m_text.constData() + span.offset, span.length);
}

QList<QStringList> SheetData::rows() const
{
    QList<QStringList> all;
    all.reserve(m_rows);
    for (int r = 0; r < m_rows; ++r) {
        QStringList row;
        row.reserve(m_columns);
        for (int c = 0; c < m_columns; ++c)
            row << cell(r, c);
        all << row;
    }
    return all;
}

qint64 SheetData::bytesHeld() const
{
    // Counts capacity rather than size, so memory reserved but not filled is included.
    return m_text.capacity() + qint64(m_cells.capacity() * sizeof(Span));
}

SheetReadResult readFirstWorksheet(const QString &fileName, const SheetReadLimits &limits,
                                   const SheetReadProgress &progress)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return failure(SheetReadError::Missing);
    if (info.isDir())
        return failure(SheetReadError::Unreadable);
    if (info.size() > limits.maxFileBytes)
        return failure(SheetReadError::TooLarge);

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return failure(SheetReadError::Unreadable);
    // An empty or very short file gives fewer bytes, matches neither signature and ends as
    // Corrupt.
    const QByteArray head = file.read(8);
    file.close();

    // The content decides: imports are often handed an .xlsx renamed to .xls and back.
    if (head.startsWith(ZipMagic))
        return readXlsx(fileName, limits, progress);
    if (head == CompoundFileMagic)
        return readXls(fileName, limits, progress);
    return failure(SheetReadError::Corrupt);
}
