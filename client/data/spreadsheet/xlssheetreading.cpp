// Reading the first worksheet of a BIFF (.xls) workbook with libfreexl.

#include "client/data/spreadsheet/biffcells_p.h"
#include "client/data/spreadsheet/sheetcells_p.h"

#include <QFile>

#include <freexl.h>

using namespace Qt::Literals::StringLiterals;

namespace SheetReading {
namespace {

// A password-protected .xlsx is not a zip but a compound file holding an
// "EncryptedPackage" stream; its directory entry carries the name in UTF-16.
bool holdsEncryptedPackage(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString name = u"EncryptedPackage"_s;
    const QByteArray needle(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray block = carry + file.read(1 << 20);
        if (block.contains(needle))
            return true;
        carry = block.right(needle.size());
        if (block.size() <= carry.size())
            break;
    }
    return false;
}

class FreeXl
{
public:
    explicit FreeXl(const QString &fileName)
    {
        status = freexl_open(QFile::encodeName(fileName).constData(), &handle);
    }
    ~FreeXl()
    {
        if (handle)
            freexl_close(handle); // also after a failed open, as the library asks
    }
    const void *handle = nullptr;
    int status = FREEXL_OK;
};

QString cellText(const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(value.value.text_value);
    default:
        return QString();
    }
}

}

SheetReadResult readXls(const QString &fileName, const SheetReadLimits &limits, const SheetReadProgress &progress)
{
    BiffExtras extras;
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return failure(SheetReadError::Unreadable);
        extras = readBiffExtras(file.readAll());
    }
    if (extras.encrypted)
        return failure(SheetReadError::PasswordProtected);
    // A compound file whose workbook stream cannot even be found is not handed to the
    // library: damaged files are where its own checks have been weakest.
    if (!extras.container)
        return failure(holdsEncryptedPackage(fileName) ? SheetReadError::PasswordProtected : SheetReadError::Corrupt);

    FreeXl book(fileName);
    if (book.status != FREEXL_OK) {
        if (holdsEncryptedPackage(fileName))
            return failure(SheetReadError::PasswordProtected);
        if (book.status == FREEXL_INSUFFICIENT_MEMORY)
            return failure(SheetReadError::TooLarge);
        return failure(SheetReadError::Corrupt);
    }
    // The library declines encrypted workbooks by handing back no handle at all.
    if (!book.handle)
        return failure(SheetReadError::PasswordProtected);
    unsigned int info = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return failure(SheetReadError::PasswordProtected);

    SheetReadResult result;
    unsigned int sheets = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return result; // a workbook without a worksheet has nothing to import
    if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK)
        return failure(SheetReadError::Corrupt);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK)
        return failure(SheetReadError::Corrupt);

    // The used range counts whole, empty cells included, before a cell is read.
    if (qint64(rows) * columns > limits.maxCells)
        return failure(SheetReadError::TooLarge);
    CellCollector cells(limits);
    for (unsigned int r = 0; r < rows; ++r) {
        if (progress && r % 256 == 0 && !progress(int(qint64(r) * 99 / rows)))
            return failure(SheetReadError::Cancelled);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle, r, c, &value) != FREEXL_OK)
                return failure(SheetReadError::Corrupt);
            if (!cells.add(r, c, cellText(value)))
                return failure(SheetReadError::TooLarge);
        }
    }
    for (const BiffCell &cell : std::as_const(extras.cells))
        if (!cells.add(cell.row, cell.column, cell.text))
            return failure(SheetReadError::TooLarge);
    if (!cells.toSheet(&result.sheet))
        return failure(SheetReadError::TooLarge);
    return result;
}

}
