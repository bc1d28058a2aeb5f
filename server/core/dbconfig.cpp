/*
 * Turns the stored login into the connection string for the clients and checks whether a reply
 * text fits the datagram. Driver, server and port are trimmed on the way; name, user and password
 * pass unchanged.
 */
#include "server/core/dbconfig.h"

#include "common/connectionstring.h"
#include "common/brokerdatagram.h"
#include "common/gbk.h"

using namespace Qt::Literals::StringLiterals;

bool DbConfig::isSqlite() const
{
    return driver.trimmed().compare(u"QSQLITE"_s, Qt::CaseInsensitive) == 0;
}

ConnectionSettings DbConfig::toConnectionSettings() const
{
    ConnectionSettings s;
    s.driver = driver.trimmed().toUpper();
    s.database = name;
    // A database file needs no server, port or login; leaving them out keeps the
    // password off the wire where it is not used.
    if (isSqlite())
        return s;
    s.host = server.trimmed();
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    // An unusable port becomes 0 instead of an error: "70000" and "abc" both give 0.
    s.port = ok && number > 0 && number <= 65535 ? number : 0;
    s.user = user;
    s.password = password;
    return s;
}

QString BuildConnectionString(const DbConfig &config)
{
    return ConnectionString::build(config.toConnectionSettings());
}

ReplyFit checkReplyFit(const QString &text, int *gbkBytes)
{
    const QByteArray bytes = Gbk::encode(text);
    // The size is stored before the checks, so the caller gets it for every outcome.
    if (gbkBytes)
        *gbkBytes = int(bytes.size());
    // A character that GBK lacks does not survive the round trip. This test precedes the length
    // test, so NotGbk wins when both apply.
    if (Gbk::decode(bytes) != text)
        return ReplyFit::NotGbk;
    if (bytes.size() > BrokerDatagram::TextCapacity)
        return ReplyFit::TooLong;
    return ReplyFit::Fits;
}
