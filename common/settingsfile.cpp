/*
 * Reads and edits INI text line by line. SettingsFile holds a path and an access mode and works on
 * the file itself, while SettingsSnapshot::load makes one pass into a hash and answers from that,
 * so a later change of the file needs a new load. Both use the same helpers for lines, sections,
 * comments and quotes, and their booleans end in settingTextToBool. write() changes one entry in
 * the list of lines and replaces the file as a whole, which keeps comments and other keys.
 */
#include "common/settingsfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// "[ Main ]" gives "Main". The result is empty for "[]" as well as for a line that is no section,
// so callers ask isSectionLine first.
QString sectionOf(const QString &trimmedLine)
{
    if (trimmedLine.startsWith(u'[') && trimmedLine.endsWith(u']'))
        return trimmedLine.mid(1, trimmedLine.size() - 2).trimmed();
    return {};
}

bool isSectionLine(const QString &trimmedLine)
{
    return trimmedLine.startsWith(u'[') && trimmedLine.endsWith(u']');
}

bool isComment(const QString &trimmedLine)
{
    return trimmedLine.startsWith(u';') || trimmedLine.startsWith(u'#');
}

QStringList readLines(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *ok = false;
        return {};
    }
    *ok = true;
    QString content = QString::fromUtf8(file.readAll());
    // A byte order mark left in place would hide the "[" of a section on the first line.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    // Text that ends in a line break gives an empty last element, which write() takes off again.
    return content.split(u'\n');
}

// Sections and keys match as QString::compare(Qt::CaseInsensitive) does, which folds case.
QString snapshotKey(const QString &section, const QString &key)
{
    // The lines were split at line breaks, so no name from the file contains one, and "ab" + "c"
    // cannot collide with "a" + "bc".
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

// A value written as "text" has its quotes removed, as the old profile readers did.
QString unquote(const QString &value)
{
    // The size check keeps a value that is a single quote character from counting as its own
    // closing quote.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

SettingsFile::SettingsFile(QString path, Access access)
    : m_path(std::move(path)), m_access(access)
{
}

QString SettingsFile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (m_path.isEmpty())
        return defaultValue;
    bool ok = false;
    const QStringList lines = readLines(m_path, &ok);
    if (!ok)
        return defaultValue;
    bool inSection = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || isComment(line))
            continue;
        if (isSectionLine(line)) {
            // A section may appear more than once: the flag is set again at each heading, and the
            // search goes on through all of them.
            inSection = sectionOf(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        // The first "=" separates key and value, so "a=b=c" gives the value "b=c"; a line with no
        // "=" or nothing before it is skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return unquote(line.mid(eq + 1).trimmed());
    }
    return defaultValue;
}

bool SettingsFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default goes in as text, so a missing key takes the same path through the conversion as
    // a stored one.
    return settingTextToBool(read(section, key, defaultValue ? u"1"_s : u"0"_s), defaultValue);
}

int SettingsFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int value = read(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    // Text that is no decimal number, or one outside the range of int, gives the default.
    return ok ? value : defaultValue;
}

bool SettingsFile::write(const QString &section, const QString &key, const QString &value) const
{
    if (m_path.isEmpty())
        return false;
    // A value is one line: a line break would turn the rest into a key of its own.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    bool existed = false;
    QStringList lines = readLines(m_path, &existed);
    // The final line break is added back when saving; without this step every write would make the
    // file one blank line longer.
    if (existed && !lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString newLine = key + u'=' + clean;

    int sectionStart = -1;
    // Ends up just after the section's last non-blank line. For "[A]", "x=1", "", "[B]" it goes
    // from 1 to 2 and stays there, so a new key lands before the blank line.
    int insertAt = -1;
    bool replaced = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (isSectionLine(line)) {
            if (sectionStart >= 0)
                break; // left our section without finding the key
            if (sectionOf(line).compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (!line.isEmpty())
            insertAt = i + 1;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !isComment(line) && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = newLine;
            replaced = true;
            break;
        }
    }
    // A new key goes into the first section of that name, ahead of any later section with the same
    // name, so read() meets it first.
    if (!replaced) {
        if (sectionStart < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(newLine);
        } else {
            lines.insert(insertAt, newLine);
        }
    }

    // The text goes to a temporary file that takes the real name in commit(), so a failed write
    // leaves the old file as it was. commit() also reports earlier write errors, which is why the
    // write calls are not checked.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Permissions are narrowed before the first byte is written, not after.
    if (m_access == Access::Secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(lines.join(u'\n').toUtf8());
    file.write("\n");
    if (!file.commit())
        return false;
    if (m_access == Access::Secret)
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool SettingsFile::writeBool(const QString &section, const QString &key, bool value) const
{
    return write(section, key, value ? u"1"_s : u"0"_s);
}

SettingsSnapshot SettingsSnapshot::load(const QString &path)
{
    SettingsSnapshot snapshot;
    if (path.isEmpty())
        return snapshot;
    const QStringList lines = readLines(path, &snapshot.m_fileRead);
    QString section;
    // Tells lines before the first heading, which are ignored, from lines under "[]", whose
    // section name is empty too.
    bool inSection = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || isComment(line))
            continue;
        if (isSectionLine(line)) {
            section = sectionOf(line);
            inSection = true;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq <= 0)
            continue;
        // The first line of a key wins, as it does for SettingsFile::read.
        const QString key = snapshotKey(section, line.left(eq).trimmed());
        if (!snapshot.m_values.contains(key))
            snapshot.m_values.insert(key, unquote(line.mid(eq + 1).trimmed()));
    }
    return snapshot;
}

QString SettingsSnapshot::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_values.value(snapshotKey(section, key), defaultValue);
}

bool SettingsSnapshot::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return settingTextToBool(read(section, key, defaultValue ? u"1"_s : u"0"_s), defaultValue);
}

bool settingTextToBool(const QString &text, bool defaultValue)
{
    const QString t = text.trimmed();
    if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false"_s, Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong number = t.toLongLong(&ok);
    if (ok)
        return number != 0;
    // Hexadecimal integers in the "$" notation count as integers too.
    if (t.startsWith(u'$')) {
        // "$1F" is 31 and so true, "$0" is false; "$" alone does not convert and falls through to
        // the default.
        const qlonglong hex = t.mid(1).toLongLong(&ok, 16);
        if (ok)
            return hex != 0;
    }
    return defaultValue;
}
