/*
 * Turns connection settings into semicolon-separated key=value pairs and back. Building passes the
 * text values through quoteValue; parsing undoes that quoting, matches keys without regard to case
 * and returns what it could read even when it reports failure through ok.
 */
#include "common/connectionstring.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace ConnectionString {

QString quoteValue(const QString &value)
{
    // A bare semicolon would end the value in parse, and outer blanks would be trimmed away. The
    // empty test comes first because front() and back() need a character.
    const bool needsQuotes = value.isEmpty() || value.contains(u';') || value.contains(u'"')
        || value.contains(u'=') || value.front().isSpace() || value.back().isSpace();
    if (!needsQuotes)
        return value;
    QString doubled = value;
    // For example, a"b;c is written as "a""b;c".
    doubled.replace(u"\""_s, u"\"\""_s);
    return u'"' + doubled + u'"';
}

QString build(const ConnectionSettings &s)
{
    QStringList parts;
    parts << u"Driver="_s + quoteValue(s.driver);
    if (!s.host.isEmpty())
        parts << u"Host="_s + quoteValue(s.host);
    if (s.port > 0)
        parts << u"Port="_s + QString::number(s.port);
    parts << u"Database="_s + quoteValue(s.database);
    if (!s.user.isEmpty())
        parts << u"User ID="_s + quoteValue(s.user);
    if (!s.password.isEmpty())
        parts << u"Password="_s + quoteValue(s.password);
    return parts.join(u';');
}

ConnectionSettings parse(const QString &text, bool *ok)
{
    ConnectionSettings s;
    // Cleared so that a preset driver cannot hide a missing Driver key from the check at the end.
    s.driver.clear();
    bool good = true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // key: up to '='
        const qsizetype eq = text.indexOf(u'=', i);
        // A rest without '=', such as trailing blanks, ends the loop and is not an error in
        // itself.
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i].isSpace() && text[i] != u'"')
            ++i;
        QString value;
        if (i < n && text[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'"') {
                    // A doubled quote stands for one quote character; a single one closes the
                    // value.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                good = false;
            while (i < n && text[i] != u';')
                ++i;
        } else {
            const qsizetype semi = text.indexOf(u';', i);
            const qsizetype end = semi < 0 ? n : semi;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        if (i < n && text[i] == u';')
            ++i;

        // Unknown keys are ignored, and a repeated key keeps its last value. A port that is no
        // number becomes 0, which build leaves out.
        if (key.compare(u"Driver"_s, Qt::CaseInsensitive) == 0)
            s.driver = value;
        else if (key.compare(u"Database"_s, Qt::CaseInsensitive) == 0)
            s.database = value;
        else if (key.compare(u"Host"_s, Qt::CaseInsensitive) == 0)
            s.host = value;
        else if (key.compare(u"Port"_s, Qt::CaseInsensitive) == 0)
            s.port = value.toInt();
        else if (key.compare(u"User ID"_s, Qt::CaseInsensitive) == 0)
            s.user = value;
        else if (key.compare(u"Password"_s, Qt::CaseInsensitive) == 0)
            s.password = value;
    }
    if (s.driver.isEmpty() || s.database.isEmpty())
        good = false;
    // Filled in after the check, so ok still reports the missing driver.
    if (s.driver.isEmpty())
        s.driver = u"QPSQL"_s;
    if (ok)
        *ok = good;
    return s;
}

} // namespace ConnectionString
