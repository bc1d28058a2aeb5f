/*
 * Moves contacts between the contact table and two outside forms: mapped sheet rows and vCard
 * files. Sheet rows are trimmed, cut to width and saved in one transaction. A vCard file is
 * unfolded into logical lines, parsed into properties and turned into one row per card, keyed by
 * the same column names the sheet import uses. Writing goes the other way, and its escaping,
 * folding and address layout match what the reader takes apart.
 */
#include "client/data/masterdata/contactexchange.h"

#include "client/data/db/refusal.h"
#include "client/data/db/transaction.h"
#include "client/data/masterdata/contacts.h"

#include <QHash>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace ContactExchange {

const QList<ContactField> &contactFields()
{
    static const QList<ContactField> fields{
        {1, u"CustomerName"_s, u"名称"_s}, {2, u"ContactMan"_s, u"联系人"_s}, {3, u"ContactPhone"_s, u"联系电话"_s},
        {4, u"MobilePhone"_s, u"移动电话"_s}, {5, u"Address"_s, u"地址"_s}, {6, u"ZipCode"_s, u"邮编"_s},
        {7, u"Url"_s, u"主页"_s}, {8, u"Email"_s, u"电子信箱"_s}, {9, u"OICQ"_s, u"OICQ"_s},
        {10, u"MSN"_s, u"MSN"_s}, {11, u"FaxNum"_s, u"传真"_s}, {12, u"Remark"_s, u"备注"_s},
    };
    return fields;
}

// Widths count UTF-16 units, as QString::left does, not bytes. A column missing from the table
// gets 255.
int columnWidth(const QString &column)
{
    static const QHash<QString, int> widths{
        {u"CustomerName"_s, 120}, {u"ContactMan"_s, 30}, {u"ContactPhone"_s, 30}, {u"MobilePhone"_s, 30},
        {u"Address"_s, 200}, {u"ZipCode"_s, 20}, {u"Url"_s, 120}, {u"Email"_s, 120}, {u"OICQ"_s, 20},
        {u"MSN"_s, 120}, {u"FaxNum"_s, 30}, {u"Remark"_s, 255},
    };
    return widths.value(column, 255);
}

// The "not imported" choice comes first, followed by the contact fields in the order of
// contactFields.
QList<SheetImport::Field> contactImportFields()
{
    QList<SheetImport::Field> fields{SheetImport::notImported()};
    for (const ContactField &f : contactFields())
        fields.append({f.number, f.column, f.caption});
    return fields;
}

// Numbers the rows one after another for the overload below: with firstRowNumber 2 the third row
// is reported as row 4. It suits only rows that stood without gaps in their source.
int importContacts(const QSqlDatabase &db, int kind, int groupId, const QList<QVariantMap> &rows, int firstRowNumber)
{
    QList<SheetImport::MappedRow> numbered;
    for (int i = 0; i < rows.size(); ++i)
        numbered.append({firstRowNumber + i, rows.at(i)});
    return importContacts(db, kind, groupId, numbered);
}

// All rows are saved or none: a RowError or a failing save leaves the function before the commit.
// The result counts saved contacts, so blank rows are not in it.
int importContacts(const QSqlDatabase &db, int kind, int groupId, const QList<SheetImport::MappedRow> &rows)
{
    Transaction tx(db);
    int added = 0;
    for (const SheetImport::MappedRow &row : rows) {
        QVariantMap values;
        bool any = false;
        for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
            // Trimming comes before cutting, so leading blanks do not use up the width. A name of
            // 130 characters is cut to 120, and text that is empty after trimming is stored as
            // null.
            const QString text = it.value().toString().trimmed().left(columnWidth(it.key()));
            any = any || !text.isEmpty();
            values.insert(it.key(), text.isEmpty() ? QVariant() : QVariant(text));
        }
        // Blank rows are passed over without an error. Later rows keep their own row number, so a
        // message still points at the right place in the source.
        if (!any)
            continue;
        if (values.value(u"CustomerName"_s).toString().isEmpty())
            throw SheetImport::RowError(row.rowNumber, u"没有名称"_s);
        // A key taken from the sheet must not reach saveContact. It is removed after the blank
        // test, so a row holding nothing but a CustomerID is refused for its missing name, not
        // skipped.
        values.remove(u"CustomerID"_s);
        Contacts::saveContact(db, kind, groupId, values, false);
        ++added;
    }
    tx.commit();
    return added;
}

namespace {

// One logical line of a card, split but not yet decoded. The value stays as raw bytes because
// quoted-printable has to be undone before the charset can be applied.
struct Property
{
    QByteArray name;              // upper case, group dropped
    QList<QByteArray> types;      // lower case: "cell", "work", "fax"...
    QByteArray charset;
    bool quotedPrintable = false;
    QByteArray value;
};

// Turns "=E5=BC=A0" into the three bytes E5 BC A0. An '=' without two hex digits behind it is kept
// as an ordinary character, so damaged text loses nothing. Soft line breaks are already gone, as
// unfold removes them.
QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 2;
                continue;
            }
        }
        out.append(in.at(i));
    }
    return out;
}

// A charset named in the line is used without a test. Without one the bytes are tried as UTF-8
// first, because GBK text rarely passes as valid UTF-8: D5 C5, a single character in GBK, is an
// error there and leads to the GBK attempt.
QString decodeText(const QByteArray &bytes, const QByteArray &charset)
{
    QByteArray name = charset.toUpper();
    if (name.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        name = "GBK"; // older Chinese address books write the system code page
    }
    if (name == "GB2312")
        name = "GBK"; // GBK is a superset; some writers label it GB2312
    QStringDecoder decoder(name.constData());
    // A charset the decoder does not know is read as UTF-8, where invalid bytes turn into
    // replacement characters instead of stopping the import.
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

// Unescapes "\n", "\,", "\;" and "\\" (3.0 and 4.0); `split` cuts at unescaped ';'.
QStringList components(const QString &value)
{
    // Starting with one empty part means the result is never empty. "a;;b" gives three parts with
    // the middle one empty, and "a\;b" gives the single part "a;b". A lone backslash at the very
    // end is kept.
    QStringList parts{QString()};
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            parts.last() += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else if (c == u';') {
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

// Splits "item1.TEL;TYPE=CELL:123" into the name TEL, the type "cell" and the value "123". False
// means there is no colon outside quotes, or no name before it; readVCards then refuses the whole
// file.
bool parseLine(const QByteArray &line, Property *p)
{
    // A quoted parameter value may hold a colon, so only the first colon outside quotes ends the
    // head.
    int colon = -1;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return false;
    const QList<QByteArray> head = line.left(colon).split(';');
    QByteArray name = head.first().trimmed().toUpper();
    if (const int dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1);
    if (name.isEmpty())
        return false;
    p->name = name;
    for (int i = 1; i < head.size(); ++i) {
        const QByteArray param = head.at(i).trimmed();
        const int eq = param.indexOf('=');
        // Older cards write parameters without a key, as in "TEL;CELL:123". Such a bare word has
        // an empty key and is taken as an encoding if it names one, otherwise as a type.
        const QByteArray key = (eq < 0 ? QByteArray() : param.left(eq)).toUpper();
        QByteArray val = eq < 0 ? param : param.mid(eq + 1);
        val.replace('"', QByteArray());
        if (key == "CHARSET") {
            p->charset = val;
        } else if (key == "ENCODING" || (eq < 0 && (val.toUpper() == "QUOTED-PRINTABLE" || val.toUpper() == "BASE64"))) {
            if (val.toUpper() == "QUOTED-PRINTABLE")
                p->quotedPrintable = true;
        } else if (key == "TYPE" || eq < 0) {
            for (const QByteArray &t : val.split(','))
                p->types << t.trimmed().toLower();
        }
    }
    p->value = line.mid(colon + 1);
    return true;
}

// Joins folded lines: a line starting with a blank continues the one before, and a
// quoted-printable line ending in '=' continues on the next.
QList<QPair<int, QByteArray>> unfold(const QByteArray &data)
{
    // The number in each pair is that of the first physical line, counted from 1, so error
    // messages match what an editor shows.
    QList<QPair<int, QByteArray>> lines;
    const QList<QByteArray> raw = data.split('\n');
    bool softBreak = false;
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray line = raw.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        // The soft break is tested before the fold, because after a quoted-printable '=' a leading
        // blank belongs to the text and must stay. In an ordinary fold the blank is only a marker:
        // "NOTE:ab" followed by " cd" becomes "NOTE:abcd".
        if (softBreak && !lines.isEmpty()) {
            lines.last().second += line;
        } else if (!line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t') && !lines.isEmpty()) {
            lines.last().second += line.mid(1);
        } else if (!line.trimmed().isEmpty()) {
            lines.append({i + 1, line});
        } else {
            softBreak = false;
            continue;
        }
        const QByteArray &whole = lines.last().second;
        // Only the part before the colon is searched, so a note that merely mentions the encoding
        // does not count. The test runs on the joined line, which lets a value continue over many
        // lines.
        const bool qp = whole.toUpper().left(whole.indexOf(':') < 0 ? 0 : whole.indexOf(':')).contains("QUOTED-PRINTABLE");
        softBreak = qp && whole.endsWith('=');
        if (softBreak)
            lines.last().second.chop(1);
    }
    return lines;
}

// Maps the properties of one card to contact columns. For mail, web address, street and each kind
// of phone the first filled one wins; for FN, N, ORG and NOTE the last one does. Columns without a
// value are left out, so a card with nothing usable gives an empty map.
QVariantMap cardRow(const QList<Property> &props)
{
    QString fn, n, org, email, url, street, zip, note, work, other, mobile, pager, fax;
    for (const Property &p : props) {
        const QByteArray bytes = p.quotedPrintable ? decodeQuotedPrintable(p.value) : p.value;
        const QString text = decodeText(bytes, p.charset);
        const QStringList parts = components(text);
        const auto has = [&p](const char *type) { return p.types.contains(QByteArray(type)); };
        if (p.name == "FN") {
            // FN is a single text, so a semicolon found in it is no separator and the parts are
            // joined again. EMAIL and NOTE are treated the same way.
            fn = parts.join(u';').trimmed();
        } else if (p.name == "N") {
            n = (parts.value(0) + parts.value(1)).trimmed(); // family name first, as Chinese names are written
        } else if (p.name == "ORG") {
            org = parts.value(0).trimmed();
        } else if (p.name == "EMAIL" && email.isEmpty()) {
            email = parts.join(u';').trimmed();
        } else if (p.name == "URL" && url.isEmpty()) {
            // Taken without unescaping, as writeVCards also writes the address unescaped.
            url = text.trimmed();
        } else if (p.name == "ADR" && street.isEmpty()) {
            QStringList place;
            // ADR has seven parts: post box, extension, street, city, region, postal code,
            // country. Street, city, region and country are joined with blanks, and part 5 goes to
            // the ZipCode column.
            for (int i : {2, 3, 4, 6})
                if (!parts.value(i).trimmed().isEmpty())
                    place << parts.value(i).trimmed();
            street = place.join(u' ');
            zip = parts.value(5).trimmed();
        } else if (p.name == "NOTE") {
            note = parts.join(u';').trimmed();
        } else if (p.name == "TEL") {
            QString number = text.trimmed();
            if (number.startsWith(u"tel:"_s, Qt::CaseInsensitive))
                number = number.mid(4);
            // Fax is tested before work because a number may carry both types: "TYPE=WORK,FAX",
            // which writeVCards itself writes, must not end up as the work phone.
            if (has("fax")) {
                if (fax.isEmpty())
                    fax = number;
            } else if (has("cell") || has("mobile")) {
                if (mobile.isEmpty())
                    mobile = number;
            } else if (has("pager")) {
                if (pager.isEmpty())
                    pager = number;
            } else if (has("work")) {
                if (work.isEmpty())
                    work = number;
            } else if (other.isEmpty()) {
                other = number;
            }
        }
    }
    const QString person = fn.isEmpty() ? n : fn;
    QStringList remark;
    // A pager number takes the MobilePhone column when the card has no mobile number. Only when
    // both exist does the pager move to the remark, so neither is lost.
    if (!mobile.isEmpty() && !pager.isEmpty())
        remark << u"传呼机:"_s + pager;
    if (!note.isEmpty())
        remark << note;
    QVariantMap row;
    const auto put = [&row](const QString &column, const QString &value, int width) {
        if (!value.isEmpty())
            row.insert(column, value.left(width));
    };
    // A card without a company is a person: the person's name names the contact.
    put(u"CustomerName"_s, org.isEmpty() ? person : org, 100);
    put(u"ContactMan"_s, person, 30);
    put(u"Email"_s, email, 80);
    put(u"Url"_s, url, 100);
    put(u"Address"_s, street, 100);
    // The work number is preferred. A number with none of the types tested above, such as a home
    // number, is used only when there is no work number.
    put(u"ContactPhone"_s, work.isEmpty() ? other : work, 20);
    put(u"MobilePhone"_s, mobile.isEmpty() ? pager : mobile, 20);
    put(u"FaxNum"_s, fax, 20);
    put(u"ZipCode"_s, zip, 6);
    put(u"Remark"_s, remark.join(u' '), 255);
    return row;
}

// The backslash is doubled first, otherwise the backslashes added for ';' and ',' would be doubled
// too. CR LF is replaced before the single characters so that it gives one "\n", not two.
QString escaped(const QString &value)
{
    QString out = value;
    out.replace(u"\\"_s, u"\\\\"_s).replace(u";"_s, u"\\;"_s).replace(u","_s, u"\\,"_s);
    out.replace(u"\r\n"_s, u"\\n"_s).replace(u"\n"_s, u"\\n"_s).replace(u"\r"_s, u"\\n"_s);
    return out;
}

// Lines longer than 75 bytes are folded without cutting a UTF-8 character.
QByteArray folded(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    int width = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        const uchar lead = uchar(bytes.at(i));
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const bool starts = (lead & 0xC0) != 0x80;
        // The test is made only where a character starts. At width 74 a three-byte character would
        // reach 77, so the line is broken before it. The new line starts at width 1, as its
        // leading blank counts towards the 75.
        if (starts && width + length > 75) {
            out += "\r\n ";
            width = 1;
        }
        out += bytes.at(i);
        ++width;
    }
    return out + "\r\n";
}

} // namespace

// Reads all cards or none: the first error clears the rows gathered so far and returns with the
// line number and the reason. Cards may follow each other but not nest, and only blank lines may
// stand between them.
VCardResult readVCards(const QByteArray &data)
{
    VCardResult result;
    QByteArray bytes = data;
    // A UTF-8 byte order mark would otherwise stick to the first line, and BEGIN:VCARD would not
    // be recognised.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    bool inCard = false;
    int cardNumber = 0;
    QList<Property> props;
    const auto fail = [&result](int line, const QString &why) {
        result.rows.clear();
        result.error = u"第%1行：%2，名片文件有误，没有导入任何记录。"_s.arg(line).arg(why);
        return result;
    };
    for (const auto &[lineNumber, line] : unfold(bytes)) {
        const QByteArray upper = line.trimmed().toUpper();
        if (upper == "BEGIN:VCARD") {
            if (inCard)
                return fail(lineNumber, u"第%1张名片没有结束"_s.arg(cardNumber));
            inCard = true;
            ++cardNumber;
            props.clear();
            continue;
        }
        if (upper == "END:VCARD") {
            if (!inCard)
                return fail(lineNumber, u"名片结束行前没有开始行"_s);
            inCard = false;
            const QVariantMap row = cardRow(props);
            // A card without any usable field is skipped silently. It still counts in cardNumber,
            // so a file of such cards gives no rows and no error.
            if (!row.isEmpty())
                result.rows << row;
            continue;
        }
        if (!inCard)
            return fail(lineNumber, u"名片以外有内容"_s);
        Property p;
        if (!parseLine(line, &p))
            return fail(lineNumber, u"第%1张名片有一行无法识别"_s.arg(cardNumber));
        props << p;
    }
    // The data ended inside a card. The number of line feeds plus one is the number of the last
    // line, the place where the end was missed.
    if (inCard)
        return fail(int(bytes.count('\n')) + 1, u"第%1张名片没有结束"_s.arg(cardNumber));
    if (cardNumber == 0)
        result.error = u"文件中没有名片。"_s;
    return result;
}

QByteArray writeVCards(const QList<QVariantMap> &contacts)
{
    QByteArray out;
    for (const QVariantMap &c : contacts) {
        const auto v = [&c](const char *column) { return c.value(QString::fromLatin1(column)).toString().trimmed(); };
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        const QString person = v("ContactMan");
        const QString name = v("CustomerName");
        // Version 3.0 requires both FN and N, so the company name stands in when there is no
        // contact person.
        out += folded(u"FN:"_s + escaped(person.isEmpty() ? name : person));
        // The whole name goes into the first part of N and the other four stay empty. cardRow
        // joins the first two parts, so it comes back unchanged.
        out += folded(u"N:"_s + escaped(person.isEmpty() ? name : person) + u";;;;"_s);
        if (!name.isEmpty())
            out += folded(u"ORG:"_s + escaped(name));
        const QList<QPair<QString, const char *>> tels{{u"TEL;TYPE=WORK,VOICE:"_s, "ContactPhone"},
                                                       {u"TEL;TYPE=CELL:"_s, "MobilePhone"},
                                                       {u"TEL;TYPE=WORK,FAX:"_s, "FaxNum"}};
        for (const auto &[head, column] : tels)
            if (!v(column).isEmpty())
                out += folded(head + escaped(v(column)));
        if (!v("Email").isEmpty())
            out += folded(u"EMAIL;TYPE=INTERNET:"_s + escaped(v("Email")));
        if (!v("Url").isEmpty())
            out += folded(u"URL:"_s + v("Url"));
        // The whole address goes into part 2 and the postal code into part 5, where cardRow looks
        // for them. The line is written even if only one of the two is filled.
        if (!v("Address").isEmpty() || !v("ZipCode").isEmpty())
            out += folded(u"ADR;TYPE=WORK:;;"_s + escaped(v("Address")) + u";;;"_s + escaped(v("ZipCode")) + u';');
        if (!v("Remark").isEmpty())
            out += folded(u"NOTE:"_s + escaped(v("Remark")));
        out += "END:VCARD\r\n";
    }
    return out;
}

}
