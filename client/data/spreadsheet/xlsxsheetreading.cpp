// Reading the first worksheet of an Office Open XML package with the system's minizip.

#include "client/data/spreadsheet/sheetcells_p.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <unzip.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace SheetReading {
namespace {

// Relationships, sheet names and cell styles of a real workbook number in the thousands
// (a spreadsheet program allows 64,000 styles); more is a hostile package.
constexpr qsizetype MaxPackageEntries = 100'000;

// Why a package could not be read (None while all is well), and how much of it has been
// inflated so far: the cap holds for the whole package, not per part.
struct PackageState
{
    SheetReadError error = SheetReadError::None;
    qint64 inflated = 0;
    qint64 cap = 0;
    qint64 expected = 0; // declared sizes of the parts to read; only for progress
    SheetReadProgress progress;
    int lastPercent = -1;

    void fail(SheetReadError e)
    {
        if (error == SheetReadError::None)
            error = e;
    }
    // False when the cap is passed or the reader is told to stop.
    bool count(qint64 bytes)
    {
        inflated += bytes;
        if (inflated > cap) {
            fail(SheetReadError::TooLarge);
            return false;
        }
        if (progress) {
            const int percent = expected > 0 ? int(qMin<qint64>(99, inflated * 100 / expected)) : 0;
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) {
                    fail(SheetReadError::Cancelled);
                    return false;
                }
            }
        }
        return true;
    }
};

// One zip entry as a sequential device. It stops with an error once it has inflated more
// than the cap allows, which is what defeats a zip bomb: declared sizes are not trusted.
class ZipEntryDevice : public QIODevice
{
public:
    ZipEntryDevice(unzFile zip, PackageState *state) : m_zip(zip), m_state(state) { }
    ~ZipEntryDevice() override { close(); }

    bool isSequential() const override { return true; }

    bool openEntry()
    {
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) {
            m_state->fail(SheetReadError::Corrupt);
            return false;
        }
        m_entryOpen = true;
        return open(QIODevice::ReadOnly);
    }

    void close() override
    {
        if (m_entryOpen) {
            // A CRC error shows only here, after the last byte has been read.
            if (unzCloseCurrentFile(m_zip) != UNZ_OK && m_atEnd)
                m_state->fail(SheetReadError::Corrupt);
            m_entryOpen = false;
        }
        QIODevice::close();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!m_entryOpen || m_state->error != SheetReadError::None)
            return -1;
        const int chunk = int(qMin<qint64>(maxSize, 1 << 20));
        const int n = unzReadCurrentFile(m_zip, data, unsigned(chunk));
        if (n < 0) {
            m_state->fail(SheetReadError::Corrupt);
            return -1;
        }
        if (n == 0) {
            m_atEnd = true;
            return 0;
        }
        if (!m_state->count(n))
            return -1;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
    PackageState *m_state;
    bool m_entryOpen = false;
    bool m_atEnd = false;
};

class Package
{
public:
    Package(const QString &fileName, const SheetReadLimits &limits)
    {
        state.cap = limits.maxInflatedBytes;
        m_zip = unzOpen64(QFile::encodeName(fileName).constData());
        if (!m_zip)
            state.fail(SheetReadError::Corrupt);
    }
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }

    bool isOpen() const { return m_zip != nullptr; }

    bool has(const QString &path) { return m_zip && unzLocateFile(m_zip, path.toUtf8().constData(), 0) == UNZ_OK; }

    // Positions on the entry and checks it; nullopt when it is absent.
    std::optional<bool> locate(const QString &path)
    {
        if (!has(path))
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            state.fail(SheetReadError::Corrupt);
            return false;
        }
        if (info.flag & 1) { // the entry is encrypted
            state.fail(SheetReadError::PasswordProtected);
            return false;
        }
        return true;
    }

    std::unique_ptr<ZipEntryDevice> open(const QString &path)
    {
        const std::optional<bool> found = locate(path);
        if (!found || !*found)
            return nullptr;
        auto device = std::make_unique<ZipEntryDevice>(m_zip, &state);
        if (!device->openEntry())
            return nullptr;
        return device;
    }

    // The declared inflated size of a part, 0 when it is absent.
    qint64 declaredSize(const QString &path)
    {
        unz_file_info64 info{};
        if (path.isEmpty() || !has(path)
            || unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return 0;
        return qint64(qMin<quint64>(info.uncompressed_size, quint64(1) << 40));
    }

    PackageState state;

private:
    unzFile m_zip = nullptr;
};

// An XML parse that ended without reaching the document's end leaves the package corrupt,
// unless the device already said why.
bool finish(QXmlStreamReader &xml, Package &package)
{
    if (xml.hasError())
        package.state.fail(SheetReadError::Corrupt);
    return package.state.error == SheetReadError::None;
}

// Runs through every element of a part, handing start elements to `onStart`.
template <typename OnStart> void walk(QXmlStreamReader &xml, OnStart onStart)
{
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            onStart();
    }
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A relationship target is relative to the folder of the part that names it, or absolute.
QString resolve(const QString &baseFolder, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : baseFolder + target;
    QStringList parts;
    for (const QString &part : path.split(u'/')) {
        if (part == u".."_s) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!part.isEmpty() && part != u"."_s) {
            parts.append(part);
        }
    }
    return parts.join(u'/');
}

struct Relationship
{
    QString type;
    QString target;
};

QHash<QString, Relationship> readRelationships(Package &package, const QString &relsPath, const QString &baseFolder)
{
    QHash<QString, Relationship> byId;
    auto device = package.open(relsPath);
    if (!device)
        return byId;
    QXmlStreamReader xml(device.get());
    walk(xml, [&] {
        const auto attributes = xml.attributes();
        if (xml.name() != u"Relationship"_s || attributes.value(u"TargetMode"_s) == u"External"_s)
            return;
        if (byId.size() >= MaxPackageEntries) {
            package.state.fail(SheetReadError::TooLarge);
            xml.raiseError();
            return;
        }
        byId.insert(attributes.value(u"Id"_s).toString(),
                    {attributes.value(u"Type"_s).toString(),
                     resolve(baseFolder, attributes.value(u"Target"_s).toString())});
    });
    finish(xml, package);
    return byId;
}

// Text of a string item (<si> or <is>): plain <t>, or the runs' <t>, but never the
// phonetic hints (<rPh>) that would double the text.
QString readStringItem(QXmlStreamReader &xml)
{
    const QString itemName = xml.name().toString();
    QString text;
    int phoneticDepth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh"_s)
                ++phoneticDepth;
            else if (xml.name() == u"t"_s && phoneticDepth == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh"_s)
                --phoneticDepth;
            else if (xml.name() == itemName)
                break;
        }
    }
    return text;
}

// Characters that XML cannot carry are stored as _xHHHH_.
QString decodeEscapes(const QString &text)
{
    if (!text.contains(u"_x"_s))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// "BC12" → column 54 (from 0), row 11 (from 0); false when it is no cell reference.
bool parseReference(QStringView ref, qint64 *row, qint64 *column)
{
    qint64 c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter() && i < 4) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == 0 || i >= ref.size() || i > 3)
        return false;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

struct Workbook
{
    QString sheetPath;
    QString sharedStringsPath;
    QString stylesPath;
    bool date1904 = false;
};

std::optional<Workbook> readWorkbook(Package &package)
{
    QString workbookPath = u"xl/workbook.xml"_s;
    for (const Relationship &rel : readRelationships(package, u"_rels/.rels"_s, QString()))
        if (rel.type.endsWith(u"/officeDocument"_s))
            workbookPath = rel.target;
    if (package.state.error != SheetReadError::None)
        return std::nullopt;

    Workbook book;
    QStringList sheetIds;
    {
        auto device = package.open(workbookPath);
        if (!device) {
            package.state.fail(SheetReadError::Corrupt);
            return std::nullopt;
        }
        QXmlStreamReader xml(device.get());
        walk(xml, [&] {
            if (xml.name() == u"workbookPr"_s) {
                const QStringView v = xml.attributes().value(u"date1904"_s);
                book.date1904 = v == u"1"_s || v == u"true"_s;
            } else if (xml.name() == u"sheet"_s) {
                // The relationship id sits in the relationships namespace, whichever prefix it has.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == u"id"_s && !a.namespaceUri().isEmpty())
                        sheetIds.append(a.value().toString());
                if (sheetIds.size() > MaxPackageEntries) {
                    package.state.fail(SheetReadError::TooLarge);
                    xml.raiseError();
                }
            }
        });
        if (!finish(xml, package))
            return std::nullopt;
    }

    const QString folder = folderOf(workbookPath);
    const QHash<QString, Relationship> rels =
        readRelationships(package, folder + u"_rels/"_s + workbookPath.mid(folder.size()) + u".rels"_s, folder);
    if (package.state.error != SheetReadError::None)
        return std::nullopt;
    for (const Relationship &rel : rels) {
        if (rel.type.endsWith(u"/sharedStrings"_s))
            book.sharedStringsPath = rel.target;
        else if (rel.type.endsWith(u"/styles"_s))
            book.stylesPath = rel.target;
    }
    // The first sheet in tab order that is a worksheet (a chart sheet holds no cells).
    for (const QString &id : sheetIds) {
        const Relationship rel = rels.value(id);
        if (rel.type.endsWith(u"/worksheet"_s)) {
            book.sheetPath = rel.target;
            break;
        }
    }
    if (book.sheetPath.isEmpty() && package.has(u"xl/worksheets/sheet1.xml"_s))
        book.sheetPath = u"xl/worksheets/sheet1.xml"_s;
    if (book.sharedStringsPath.isEmpty() && package.has(u"xl/sharedStrings.xml"_s))
        book.sharedStringsPath = u"xl/sharedStrings.xml"_s;
    if (book.stylesPath.isEmpty() && package.has(u"xl/styles.xml"_s))
        book.stylesPath = u"xl/styles.xml"_s;
    if (book.sheetPath.isEmpty()) {
        package.state.fail(SheetReadError::Corrupt);
        return std::nullopt;
    }
    return book;
}

void readSharedStrings(Package &package, const QString &path, CellCollector *cells)
{
    if (path.isEmpty())
        return;
    auto device = package.open(path);
    if (!device)
        return;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si"_s
            && !cells->addSharedString(decodeEscapes(readStringItem(xml)))) {
            package.state.fail(SheetReadError::TooLarge);
            break;
        }
    }
    finish(xml, package);
}

// The kind of number each cell style shows, by style index.
QList<NumberKind> readStyleKinds(Package &package, const QString &path)
{
    QList<NumberKind> kinds;
    if (path.isEmpty())
        return kinds;
    auto device = package.open(path);
    if (!device)
        return kinds;
    QHash<int, QString> customFormats;
    bool inCellXfs = false;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (kinds.size() + customFormats.size() > MaxPackageEntries) {
                package.state.fail(SheetReadError::TooLarge);
                break;
            }
            const auto a = xml.attributes();
            if (xml.name() == u"numFmt"_s)
                customFormats.insert(a.value(u"numFmtId"_s).toInt(), a.value(u"formatCode"_s).toString());
            else if (xml.name() == u"cellXfs"_s)
                inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf"_s) {
                const int id = a.value(u"numFmtId"_s).toInt();
                kinds.append(kindOfFormat(id, customFormats.value(id)));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs"_s) {
            inCellXfs = false;
        }
    }
    finish(xml, package);
    return kinds;
}

bool readSheet(Package &package, const Workbook &book, const QList<NumberKind> &kinds, CellCollector *cells)
{
    auto device = package.open(book.sheetPath);
    if (!device) {
        package.state.fail(SheetReadError::Corrupt);
        return false;
    }
    QXmlStreamReader xml(device.get());
    qint64 row = -1;
    qint64 nextColumn = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row"_s) {
            bool ok = false;
            const qint64 r = xml.attributes().value(u"r"_s).toLongLong(&ok);
            row = ok ? r - 1 : row + 1;
            nextColumn = 0;
            continue;
        }
        if (xml.name() != u"c"_s)
            continue;

        const auto a = xml.attributes();
        qint64 r = row;
        qint64 column = nextColumn;
        const QStringView ref = a.value(u"r"_s);
        if (!ref.isEmpty() && !parseReference(ref, &r, &column)) {
            package.state.fail(SheetReadError::Corrupt);
            break;
        }
        if (r < 0)
            r = 0;
        nextColumn = column + 1;
        const QString type = a.value(u"t"_s).toString();
        const int style = a.value(u"s"_s).toInt();

        QString raw;
        QString inlineText;
        bool hasInline = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == u"v"_s)
                    raw = xml.readElementText();
                else if (xml.name() == u"is"_s) {
                    inlineText = readStringItem(xml);
                    hasInline = true;
                } else {
                    xml.skipCurrentElement(); // formulas and extensions: the cached value is enough
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == u"c"_s) {
                break;
            }
        }

        QString text;
        if (type == u"s"_s) {
            bool ok = false;
            const qint64 index = raw.toLongLong(&ok);
            if (!ok || index < 0 || index >= cells->sharedStringCount()) {
                package.state.fail(SheetReadError::Corrupt);
                break;
            }
            if (!cells->addShared(r, column, qsizetype(index))) {
                package.state.fail(SheetReadError::TooLarge);
                break;
            }
            continue;
        } else if (type == u"inlineStr"_s) {
            text = decodeEscapes(hasInline ? inlineText : raw);
        } else if (type == u"str"_s || type == u"e"_s) {
            text = decodeEscapes(raw);
        } else if (type == u"b"_s) {
            text = raw.trimmed() == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
            if (raw.isEmpty())
                text.clear();
        } else if (type == u"d"_s) {
            text = raw.trimmed().replace(u'T', u' ');
        } else if (!raw.isEmpty()) {
            bool ok = false;
            const double number = raw.toDouble(&ok);
            if (!ok) {
                text = raw;
            } else {
                const NumberKind kind = kinds.value(style, NumberKind::Number);
                text = kind == NumberKind::Number ? numberText(number) : serialDateText(number, kind, book.date1904);
            }
        }
        if (!cells->add(r, column, text)) {
            package.state.fail(SheetReadError::TooLarge);
            break;
        }
    }
    return finish(xml, package);
}

}

SheetReadResult readXlsx(const QString &fileName, const SheetReadLimits &limits, const SheetReadProgress &progress)
{
    Package package(fileName, limits);
    if (!package.isOpen())
        return failure(SheetReadError::Corrupt);
    package.state.progress = progress;
    SheetReadResult result;
    CellCollector cells(limits);
    const std::optional<Workbook> book = readWorkbook(package);
    if (book) {
        package.state.expected = package.state.inflated + package.declaredSize(book->sharedStringsPath)
            + package.declaredSize(book->stylesPath) + package.declaredSize(book->sheetPath);
        readSharedStrings(package, book->sharedStringsPath, &cells);
        const QList<NumberKind> kinds = package.state.error == SheetReadError::None
            ? readStyleKinds(package, book->stylesPath) : QList<NumberKind>();
        if (package.state.error == SheetReadError::None && readSheet(package, *book, kinds, &cells)
            && !cells.toSheet(&result.sheet))
            package.state.fail(SheetReadError::TooLarge);
    }
    if (package.state.error != SheetReadError::None)
        return failure(package.state.error);
    return result;
}

}
