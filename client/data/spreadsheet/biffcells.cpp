/*
 * Takes the raw bytes of a compound file and returns the texts of formula results, booleans and
 * errors on its first worksheet. CompoundFile joins sector chains into the workbook stream, and
 * readBiffExtras then walks two stretches of its records: the globals, then the worksheet. The
 * globals come first because they give the worksheet's offset and the formats that decide whether
 * a number is shown as a date. Integers are read through u16 and u32, which give 0 for bytes past
 * the end.
 */
#include "client/data/spreadsheet/biffcells_p.h"

#include "client/data/spreadsheet/sheetcells_p.h"

#include <QHash>
#include <QtEndian>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace SheetReading {
namespace {

// The loops test sector < EndOfChain, which rules out FreeSector too, as it is the next value up.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;

quint8 byteAt(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at < b.size() ? quint8(b.at(at)) : 0;
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    // Little-endian, low byte first: the bytes 09 08 read as 0x0809.
    return quint16(byteAt(b, at) | byteAt(b, at + 1) << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// Just enough of the compound file format to pull one stream out, with every index
// checked: a crafted file must end in "not readable", never out of bounds.
class CompoundFile
{
public:
    // Loads the tables that stream() works from. m_fat has to be complete before chain() can
    // collect the directory and the small-sector table, and an early return leaves m_ok false. The
    // file is kept by reference, so the caller's array must outlive this object.
    explicit CompoundFile(const QByteArray &file) : m_file(file)
    {
        if (file.size() < 512)
            return;
        m_shift = u16(file, 0x1E);
        if (m_shift != 9 && m_shift != 12)
            return;
        // The header stores the size as a power of two: 9 gives 512 bytes, 12 gives 4096.
        m_sectorSize = 1 << m_shift;
        m_miniCutoff = u32(file, 0x38);
        const quint32 fatSectors = u32(file, 0x2C);
        QList<quint32> fatIds;
        for (int i = 0; i < 109 && quint32(fatIds.size()) < fatSectors; ++i)
            fatIds << u32(file, 0x4C + 4 * i);
        quint32 difat = u32(file, 0x44);
        // Ids beyond the header's 109 sit in linked sectors. One of 512 bytes holds 128 numbers:
        // 127 ids, then the number of the next linked sector. The guard ends a list that runs in a
        // circle.
        for (int guard = 0; difat < EndOfChain && quint32(fatIds.size()) < fatSectors && guard < 1 << 20; ++guard) {
            const qsizetype at = offset(difat);
            if (at < 0)
                return;
            const int perSector = m_sectorSize / 4 - 1;
            for (int i = 0; i < perSector && quint32(fatIds.size()) < fatSectors; ++i)
                fatIds << u32(file, at + 4 * i);
            difat = u32(file, at + 4 * perSector);
        }
        for (quint32 id : fatIds) {
            const qsizetype at = offset(id);
            if (at < 0)
                return;
            // Entry n of m_fat is the sector that follows sector n, so the table's sectors must be
            // appended in the order of fatIds.
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat << u32(file, at + 4 * i);
        }
        m_directory = chain(u32(file, 0x30));
        m_miniFat = chain(u32(file, 0x3C));
        // A file without small streams has an empty m_miniFat, so only the directory decides.
        m_ok = !m_directory.isEmpty();
    }

    bool isOk() const { return m_ok; }

    // The named stream at the top of the file, or empty.
    QByteArray stream(const QStringList &names) const
    {
        QByteArray root;
        // A directory entry is 128 bytes: the name at 0, its length in bytes at 64, the type at
        // 66, the first sector at 116 and the size at 120.
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            const int nameBytes = qMin<int>(u16(m_directory, at + 64), 64);
            const quint8 type = quint8(m_directory.at(at + 66));
            const quint32 start = u32(m_directory, at + 116);
            const quint32 size = u32(m_directory, at + 120);
            // Type 5 is the root entry, whose chain holds the small sectors; type 2 below is a
            // stream.
            if (type == 5) {
                root = chain(start);
                continue;
            }
            if (type != 2 || nameBytes < 2)
                continue;
            QString name;
            // The length includes the closing zero: "Book" takes 10 bytes, so 5 units, and i runs
            // from 0 to 3.
            for (int i = 0; i + 1 < nameBytes / 2; ++i)
                name += QChar(u16(m_directory, at + 2 * i));
            if (!names.contains(name, Qt::CaseInsensitive))
                continue;
            QByteArray data;
            // Streams below the cutoff lie in 64-byte pieces inside the root's chain. The root may
            // not have been met yet at this point of the directory, so it is looked up then.
            if (size < m_miniCutoff) {
                if (root.isEmpty())
                    root = rootStream();
                data = miniChain(start, root);
            } else {
                data = chain(start);
            }
            // Chains come in whole sectors, so the surplus is cut off; a chain shorter than the
            // stated size gives nothing rather than part of a stream.
            if (data.size() < qsizetype(size))
                return QByteArray();
            return data.left(size);
        }
        return QByteArray();
    }

private:
    qsizetype offset(quint32 sector) const
    {
        // The header takes the place of one sector: with shift 9, sector 0 starts at 512 and
        // sector 2 at 1536. The sum is done in 64 bits so that a large sector number does not
        // wrap, and a sector not wholly inside the file gives -1.
        const qint64 at = (qint64(sector) + 1) << m_shift;
        return sector < EndOfChain && at + m_sectorSize <= m_file.size() ? qsizetype(at) : -1;
    }

    QByteArray rootStream() const
    {
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128)
            if (quint8(m_directory.at(at + 66)) == 5)
                return chain(u32(m_directory, at + 116));
        return QByteArray();
    }

    QByteArray chain(quint32 sector) const
    {
        QByteArray out;
        // A sound chain visits no sector twice, so more steps than m_fat has entries prove a loop.
        // A sector without an entry ends the chain.
        for (qsizetype steps = 0; sector < EndOfChain && sector != FreeSector; ++steps) {
            const qsizetype at = offset(sector);
            if (at < 0 || steps > m_fat.size())
                return QByteArray(); // out of the file, or a loop
            out.append(m_file.constData() + at, m_sectorSize);
            sector = sector < quint32(m_fat.size()) ? m_fat.at(sector) : EndOfChain;
        }
        return out;
    }

    QByteArray miniChain(quint32 sector, const QByteArray &root) const
    {
        QByteArray out;
        const int fatEntries = int(m_miniFat.size() / 4);
        for (int steps = 0; sector < EndOfChain && sector != FreeSector; ++steps) {
            // Positions count from the start of root, with no header to skip: small sector 3 is at
            // byte 192.
            const qsizetype at = qsizetype(sector) * 64;
            if (at + 64 > root.size() || steps > fatEntries)
                return QByteArray();
            out.append(root.constData() + at, 64);
            sector = int(sector) < fatEntries ? u32(m_miniFat, qsizetype(sector) * 4) : EndOfChain;
        }
        return out;
    }

    const QByteArray &m_file;
    int m_shift = 9;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QByteArray m_directory;
    QByteArray m_miniFat;
    bool m_ok = false;
};

// A BIFF8 unicode string: character count, option flags, then 8- or 16-bit characters.
QString biffString(const QByteArray &data, qsizetype at, int countBytes)
{
    const int count = countBytes == 1 ? byteAt(data, at) : u16(data, at);
    at += countBytes;
    const quint8 flags = byteAt(data, at);
    ++at;
    if (flags & 0x08)
        at += 2; // rich text run count
    if (flags & 0x04)
        at += 4; // phonetic block size
    if (flags & 0x01) {
        // Bounded by the bytes present: a count of 50 with 20 bytes left gives 10 wide characters
        // here, or 20 narrow ones below.
        const qsizetype n = qMin<qsizetype>(count, (data.size() - at) / 2);
        QString text;
        for (qsizetype i = 0; i < n; ++i)
            text += QChar(u16(data, at + 2 * i));
        return text;
    }
    const qsizetype n = qMin<qsizetype>(count, data.size() - at);
    // n is negative when the skipped fields already pass the end of the data.
    return n > 0 ? QString::fromLatin1(data.constData() + at, n) : QString();
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return u"#NULL!"_s;
    case 0x07: return u"#DIV/0!"_s;
    case 0x0F: return u"#VALUE!"_s;
    case 0x17: return u"#REF!"_s;
    case 0x1D: return u"#NAME?"_s;
    case 0x24: return u"#NUM!"_s;
    case 0x2A: return u"#N/A"_s;
    default: return u"#N/A"_s;
    }
}

struct Record
{
    quint16 type;
    QByteArray data;
};

}

BiffExtras readBiffExtras(const QByteArray &file)
{
    BiffExtras extras;
    CompoundFile compound(file);
    if (!compound.isOk())
        return extras;
    const QByteArray book = compound.stream({u"Workbook"_s, u"Book"_s});
    // Set before the version test, so a caller can tell an older workbook from a file that holds
    // none.
    extras.container = book.size() >= 8 && u16(book, 0) == 0x0809;
    if (book.size() < 8 || u16(book, 0) != 0x0809 || u16(book, 4) != 0x0600)
        return extras; // not BIFF8: leave it all to the library
    extras.readable = true;

    // A record is a two-byte type, a two-byte length and that many bytes. One that runs past the
    // end gives false, which ends either walk with what was gathered so far.
    const auto recordAt = [&book](qsizetype at, Record *record) {
        const quint16 length = u16(book, at + 2);
        if (at + 4 + length > book.size())
            return false;
        record->type = u16(book, at);
        record->data = book.mid(at + 4, length);
        return true;
    };

    // The globals: encryption, number formats, cell styles, where the first worksheet starts.
    QHash<int, QString> formats;
    // Indexed by the style number a cell carries, so the 0x00E0 records must be kept in file
    // order.
    QList<int> styleFormats;
    bool date1904 = false;
    qsizetype sheetAt = -1;
    qsizetype at = 0;
    Record record;
    while (recordAt(at, &record)) {
        at += 4 + record.data.size();
        if (record.type == 0x000A) // EOF of the globals
            break;
        switch (record.type) {
        case 0x002F:
            extras.encrypted = true;
            return extras;
        case 0x0022:
            date1904 = u16(record.data, 0) == 1;
            break;
        case 0x041E:
            formats.insert(u16(record.data, 0), biffString(record.data, 2, 2));
            break;
        case 0x00E0:
            styleFormats << u16(record.data, 2);
            break;
        case 0x0085:
            // Byte 5 is the sheet type, 0 for a worksheet; other kinds are passed over and only
            // the first match is kept.
            if (sheetAt < 0 && record.data.size() > 5 && quint8(record.data.at(5)) == 0)
                sheetAt = qsizetype(u32(record.data, 0));
            break;
        default:
            break;
        }
    }
    if (sheetAt < 0 || sheetAt >= book.size())
        return extras;

    // A formula's text result follows in a record of its own that carries no position, so the
    // formula's row and column wait here.
    bool stringPending = false;
    int pendingRow = 0;
    int pendingColumn = 0;
    at = sheetAt;
    bool first = true;
    while (recordAt(at, &record)) {
        at += 4 + record.data.size();
        if (first) {
            first = false;
            // The offset must lead to an opening record; anything else ends the walk without
            // cells.
            if (record.type != 0x0809)
                break;
            continue;
        }
        if (record.type == 0x000A)
            break;
        if (record.type == 0x0006 && record.data.size() >= 14) { // FORMULA
            const int row = u16(record.data, 0);
            const int column = u16(record.data, 2);
            const int style = u16(record.data, 4);
            const QByteArray result = record.data.mid(6, 8);
            // Text still awaited by an earlier formula is given up, so it cannot land in the wrong
            // cell.
            stringPending = false;
            // As a double, these two top bytes would be a NaN, so they mark a result that is no
            // number: byte 0 tells its kind, byte 2 holds the boolean or error code.
            if (quint8(result.at(6)) == 0xFF && quint8(result.at(7)) == 0xFF) {
                switch (quint8(result.at(0))) {
                case 0:
                    stringPending = true;
                    pendingRow = row;
                    pendingColumn = column;
                    break;
                case 1:
                    extras.cells.append({row, column, result.at(2) ? u"TRUE"_s : u"FALSE"_s});
                    break;
                case 2:
                    extras.cells.append({row, column, errorText(quint8(result.at(2)))});
                    break;
                default:
                    break;
                }
            } else {
                double value = 0;
                std::memcpy(&value, result.constData(), sizeof value);
                value = qFromLittleEndian(value);
                // An unknown style falls back to format 0, and an id without a code of its own is
                // judged by the id alone. Value 45292 with format 14 becomes 2024-01-01.
                const int format = styleFormats.value(style, 0);
                const NumberKind kind = kindOfFormat(format, formats.value(format));
                extras.cells.append(
                    {row, column, kind == NumberKind::Number ? numberText(value) : serialDateText(value, kind, date1904)});
            }
        } else if (record.type == 0x0207 && stringPending) { // the text result of the formula before
            extras.cells.append({pendingRow, pendingColumn, biffString(record.data, 0, 2)});
            stringPending = false;
        } else if (record.type == 0x0205 && record.data.size() >= 8) { // BOOLERR
            const quint8 value = quint8(record.data.at(6));
            // Byte 7 tells how to read byte 6: 1 is TRUE when the flag is 0, and 0x07 is #DIV/0!
            // when it is set.
            const QString text = record.data.at(7) ? errorText(value) : (value ? u"TRUE"_s : u"FALSE"_s);
            extras.cells.append({u16(record.data, 0), u16(record.data, 2), text});
        }
    }
    return extras;
}

}
