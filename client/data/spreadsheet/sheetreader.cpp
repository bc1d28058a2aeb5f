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
    }
    return QString();
}

SheetReadResult readFirstWorksheet(const QString &fileName, const SheetReadLimits &limits)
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
    const QByteArray head = file.read(8);
    file.close();

    // The content decides: imports are often handed an .xlsx renamed to .xls and back.
    if (head.startsWith(ZipMagic))
        return readXlsx(fileName, limits);
    if (head == CompoundFileMagic)
        return readXls(fileName, limits);
    return failure(SheetReadError::Corrupt);
}
