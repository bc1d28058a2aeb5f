/*
 * Looks up the member record of one customer id and prints four point figures on stdout, one name
 * and value per line. It only reads, and failures go to stderr with exit code 1.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/points/points.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

// One "name value" line per figure, as the member window shows them, for scripts to read.
int memberPoints(AdminContext &context)
{
    if (context.arguments.size() != 1)
        return fail(u"member-points takes one customer id"_s);
    bool ok = false;
    // ok catches text and overflow; the sign test refuses 0 and negative ids.
    const int customerId = context.arguments.constFirst().toInt(&ok);
    if (!ok || customerId <= 0)
        return fail(u"not an id: "_s + context.arguments.constFirst());
    try {
        const auto member = Points::memberOfCustomer(Database::connection(), customerId);
        // An empty result is a customer without membership, told apart from a failed query, which
        // arrives as a DbError.
        if (!member)
            return fail(u"customer "_s + QString::number(customerId) + u" is not a member"_s);
        QTextStream out(stdout);
        // Scripts read these words, so a changed label or order breaks them.
        out << "opening " << member->initScore << "\n"
            << "income " << member->incomeScore << "\n"
            << "payout " << member->payoutScore << "\n"
            << "available " << member->scoreSum << "\n";
    } catch (const DbError &e) {
        return fail(u"member-points failed: "_s + e.message());
    }
    return 0;
}

} // namespace

QList<AdminCommand> pointsCommands()
{
    return {
        {u"member-points"_s, u"member-points CUSTOMERID   print a member's points: opening, income, payout, available"_s, true,
         memberPoints},
    };
}
