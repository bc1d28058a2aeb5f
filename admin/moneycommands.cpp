/*
 * Parses the arguments of the money commands and passes them as records to the Finance routines. A
 * command first takes its named options out of a copy of the arguments, then checks what is left
 * as positional values, and calls the routine only while Parsed holds no error. The call goes
 * through run, which turns a DbError into a message and exit code 1. Argument errors are thus
 * reported before the routine touches the database.
 */
#include "admin/admincommand.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/finance/accounts.h"
#include "client/data/finance/journal.h"
#include "client/data/finance/receivables.h"

#include <QTextStream>

#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

// The money commands for scripting and migration. Each is one routine, so one transaction:
// it commits whole or leaves nothing. pelda-admin acts as the database's owner, so the
// routines are not asked for a user's rights. New ids are printed on standard output.
namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pelda-admin: " << message << "\n";
    return 1;
}

void printId(int id)
{
    QTextStream(stdout) << id << "\n";
}

// Sets only the user and the client date; whatever else the context holds stays as constructed.
Finance::Context moneyContext(const AdminContext &context)
{
    Finance::Context money;
    money.userId = context.userId;
    money.today = context.today;
    return money;
}

// Takes "--name VALUE" out of the arguments. False when the option is there without a value.
bool takeOption(QStringList &arguments, const QString &name, QString *value)
{
    // Matches the whole word and only its first occurrence. A second "--date", or the form
    // "--date=X", stays in the list and is later refused by Parsed::options as unknown.
    const int at = arguments.indexOf(name);
    // A missing option is no error here: the value stays untouched, and callers test for an empty
    // string.
    if (at < 0)
        return true;
    if (at + 1 >= arguments.size())
        return false;
    *value = arguments.at(at + 1);
    // Removes name and value together, so that only positional arguments remain in the end.
    arguments.remove(at, 2);
    return true;
}

// What the options and positional arguments of one command parse into; the first
// problem found is kept as the message.
struct Parsed
{
    // Empty means no problem so far. The parsers below write it only while it is empty and return
    // a value even after an error, so callers must check ok() before they use what was parsed.
    QString error;
    bool ok() const { return error.isEmpty(); }

    // Gives 0 for text that is no number, but the number itself for one such as "-4"; in both
    // cases error is set.
    int id(const QString &text, const QString &what)
    {
        bool good = false;
        const int value = text.toInt(&good);
        if ((!good || value <= 0) && error.isEmpty())
            error = u"not "_s + what + u": "_s + text;
        return value;
    }
    // Text that Money::parse refuses comes back as an empty optional with error set.
    std::optional<Money> money(const QString &text)
    {
        const auto value = Money::parse(text);
        if (!value && error.isEmpty())
            error = u"not an amount: "_s + text;
        return value;
    }
    // Empty text means the option was not given, so the fallback, here the client date, applies.
    // Text that is given but names no real day, such as February 30, is an error and never falls
    // back.
    QDate date(const QString &text, const QDate &fallback)
    {
        if (text.isEmpty())
            return fallback;
        const QDate value = QDate::fromString(text, u"yyyy-MM-dd"_s);
        if (!value.isValid() && error.isEmpty())
            error = u"not a date (YYYY-MM-DD): "_s + text;
        return value;
    }
    // Appends exactly one value per name, in the order of names, even after an error. That lets
    // callers use fixed indexes such as o[0] without checking the size.
    void options(QStringList &arguments, const QStringList &names, QStringList *values)
    {
        for (const QString &name : names) {
            QString value;
            if (!takeOption(arguments, name, &value) && error.isEmpty())
                error = name + u" needs a value"_s;
            values->append(value);
        }
        // Must follow the loop above: only once the known options are gone is a leftover "--" word
        // an unknown one.
        for (const QString &left : std::as_const(arguments))
            if (left.startsWith(u"--"_s) && error.isEmpty())
                error = u"unknown option "_s + left;
    }
};

// Catches DbError alone. The text "nothing changed" holds only while the routine passed in is a
// single transaction, so two writing calls must not share one run.
int run(const QString &what, const std::function<void()> &routine)
{
    try {
        routine();
    } catch (const DbError &e) {
        return fail(what + u" failed, nothing changed: "_s + e.message());
    }
    return 0;
}

int addEntry(AdminContext &context)
{
    QStringList arguments = context.arguments;
    QStringList o;
    Parsed p;
    // The indexes below follow this list: 0 account, 1 type, 2 category, 3 money, 4 date, 5 title.
    p.options(arguments, {u"--account"_s, u"--type"_s, u"--category"_s, u"--money"_s, u"--date"_s, u"--title"_s}, &o);
    // The first four options are required; date and title may be empty. A leftover positional word
    // also brings up the usage line.
    if (p.ok() && (!arguments.isEmpty() || o[0].isEmpty() || o[1].isEmpty() || o[2].isEmpty() || o[3].isEmpty()))
        p.error = u"usage: add-entry --account ID --type income|expense --category NAME --money X [--date D] [--title T]"_s;
    Finance::JournalEntry entry;
    if (p.ok()) {
        entry.accountId = p.id(o[0], u"an account id"_s);
        if (o[1] != u"income"_s && o[1] != u"expense"_s)
            p.error = u"--type is income or expense"_s;
        // The journal stores the direction as a number, 1 for income and 2 for expense.
        entry.type = o[1] == u"income"_s ? 1 : 2;
        entry.money = p.money(o[3]);
        entry.date = p.date(o[4], context.today);
        entry.title = o[5];
    }
    if (!p.ok())
        return fail(p.error);
    const QSqlDatabase db = Database::connection();
    return run(u"add-entry"_s, [&] {
        // The category name is looked up inside run because it needs the database. An id of 0
        // means no such category, and the DbError thrown for it leaves before addEntry and is
        // reported by the same catch.
        entry.balanceTypeId = Finance::GetBalanceTypeID(db, o[2]);
        if (entry.balanceTypeId == 0)
            throw DbError(u"no category named "_s + o[2]);
        printId(Finance::addEntry(db, moneyContext(context), entry));
    });
}

int deleteEntry(AdminContext &context)
{
    Parsed p;
    if (context.arguments.size() != 1)
        return fail(u"usage: delete-entry BALANCEID"_s);
    const int id = p.id(context.arguments.first(), u"an entry id"_s);
    if (!p.ok())
        return fail(p.error);
    return run(u"delete-entry "_s + QString::number(id),
               [&] { Finance::deleteEntry(Database::connection(), moneyContext(context), id); });
}

int transfer(AdminContext &context)
{
    QStringList arguments = context.arguments;
    QStringList o;
    Parsed p;
    // Taking --date out first lets it stand anywhere: "1 2 --date D 50" still leaves the three
    // positional values 1, 2 and 50 in order.
    p.options(arguments, {u"--date"_s}, &o);
    if (p.ok() && arguments.size() != 3)
        p.error = u"usage: transfer FROMID TOID MONEY [--date D]"_s;
    Finance::TransferRecord t;
    if (p.ok()) {
        t.sourceAccount = p.id(arguments.at(0), u"an account id"_s);
        t.destAccount = p.id(arguments.at(1), u"an account id"_s);
        t.money = p.money(arguments.at(2));
        t.transferDate = p.date(o[0], context.today);
    }
    if (!p.ok())
        return fail(p.error);
    return run(u"transfer"_s, [&] { printId(Finance::transfer(Database::connection(), moneyContext(context), t)); });
}

// Receipts and payments share one record and one parser. The flag picks the messages and the
// routine, and with it whether parentId means a receivable or a payable.
int registerMoney(AdminContext &context, bool receipt)
{
    QStringList arguments = context.arguments;
    QStringList o;
    Parsed p;
    p.options(arguments, {u"--account"_s, u"--date"_s}, &o);
    if (p.ok() && (arguments.size() != 2 || o[0].isEmpty()))
        p.error = receipt ? u"usage: register-receipt RECEIVABLEID MONEY --account ID [--date D]"_s
                          : u"usage: register-payment PAYABLEID MONEY --account ID [--date D]"_s;
    Finance::Registration r;
    if (p.ok()) {
        r.parentId = p.id(arguments.at(0), receipt ? u"a receivable id"_s : u"a payable id"_s);
        r.money = p.money(arguments.at(1));
        r.accountId = p.id(o[0], u"an account id"_s);
        r.regDate = p.date(o[1], context.today);
    }
    if (!p.ok())
        return fail(p.error);
    return run(receipt ? u"register-receipt"_s : u"register-payment"_s, [&] {
        const QSqlDatabase db = Database::connection();
        printId(receipt ? Finance::registerReceipt(db, moneyContext(context), r)
                        : Finance::registerPayment(db, moneyContext(context), r));
    });
}

int deleteRegistration(AdminContext &context)
{
    const QStringList &arguments = context.arguments;
    // The kind has to be spelled out because the id alone does not tell which of the two delete
    // routines it belongs to.
    if (arguments.size() != 2 || (arguments.at(0) != u"receipt"_s && arguments.at(0) != u"payment"_s))
        return fail(u"usage: delete-registration receipt|payment REGID"_s);
    Parsed p;
    const int id = p.id(arguments.at(1), u"a registration id"_s);
    if (!p.ok())
        return fail(p.error);
    const bool receipt = arguments.at(0) == u"receipt"_s;
    return run(u"delete-registration "_s + QString::number(id), [&] {
        if (receipt)
            Finance::deleteReceipt(Database::connection(), moneyContext(context), id);
        else
            Finance::deletePayment(Database::connection(), moneyContext(context), id);
    });
}

int recalcBalances(AdminContext &context)
{
    // Takes no account id, as the routine covers all balances; refusing arguments keeps a caller
    // from believing that one account was picked.
    if (!context.arguments.isEmpty())
        return fail(u"usage: recalc-balances"_s);
    return run(u"recalc-balances"_s, [] { Finance::recalcAllBalances(Database::connection()); });
}

} // namespace

// The registration entries need lambdas to fix the receipt flag; the other functions already have
// the signature of run.
QList<AdminCommand> moneyCommands()
{
    return {
        {u"add-entry"_s, u"add-entry --account ID --type income|expense --category NAME --money X [--date D] [--title T]"_s, true,
         addEntry},
        {u"delete-entry"_s, u"delete-entry BALANCEID     delete a journal entry"_s, true, deleteEntry},
        {u"transfer"_s, u"transfer FROMID TOID MONEY [--date D]   move money between accounts"_s, true, transfer},
        {u"register-receipt"_s, u"register-receipt RECEIVABLEID MONEY --account ID [--date D]"_s, true,
         [](AdminContext &c) { return registerMoney(c, true); }},
        {u"register-payment"_s, u"register-payment PAYABLEID MONEY --account ID [--date D]"_s, true,
         [](AdminContext &c) { return registerMoney(c, false); }},
        {u"delete-registration"_s, u"delete-registration receipt|payment REGID"_s, true, deleteRegistration},
        {u"recalc-balances"_s, u"recalc-balances            recompute every running balance of the journal"_s, true,
         recalcBalances},
    };
}
