/*
 * Edits one income or expense entry, or enters several in a row. The constructor loads the entry
 * and the choices, builds the fields and fills them; save() collects the fields into a
 * JournalEntry and inserts or updates it. Which of the two happens depends on m_balanceId alone: 0
 * inserts, anything else updates that entry. saveAndAdd() relies on this by saving first and then
 * resetting the id through startNew().
 */
#include "client/finance/fm_balanceedit.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/finance/financerecords.h"
#include "client/finance/moneyfield.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// Any type other than 1 is taken as 2, expense, so m_type starts out as one of the two kinds.
Fm_BalanceEdit::Fm_BalanceEdit(int type, int balanceId, QWidget *parent)
    : RecordEditor(u"Fm_BalanceEdit"_s, u"收支编辑"_s, parent)
    , m_type(type == 1 ? 1 : 2)
    , m_balanceId(balanceId)
{
    const QSqlDatabase db = Database::connection();
    Finance::JournalEntry entry;
    QList<PickEntry> categories, accounts;
    QStringList people;
    try {
        if (balanceId != 0) {
            // The entry has to be loaded before the categories, because its own kind replaces the
            // argument and decides which categories are offered.
            entry = Finance::loadJournalEntry(db, balanceId);
            m_type = entry.type;
        }
        categories = Finance::balanceTypeChoices(db, m_type);
        // With true only open accounts are offered, which is what a new entry needs.
        accounts = Finance::accountChoices(db, true);
        // An entry booked to an account closed since keeps showing it.
        if (balanceId != 0 && std::none_of(accounts.cbegin(), accounts.cend(),
                                           [&](const PickEntry &e) { return e.key.toInt() == entry.accountId; }))
            for (const PickEntry &e : Finance::accountChoices(db, false))
                if (e.key.toInt() == entry.accountId)
                    accounts.append(e);
        people = Finance::userNames(db);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    // The title is set only now because loading an existing entry may have changed m_type.
    setWindowTitle(u"收支编辑"_s + (m_type == 1 ? u" - 收入"_s : u" - 支出"_s));
    addDateField(u"发生日期"_s, u"BalanceDate"_s);
    addLookupField(u"收支分类"_s, u"BalanceTypeID"_s, categories);
    addTextChoiceField(u"收支人员"_s, u"Owner"_s, people);
    m_money = addMoneyField(u"金额"_s, u"Money"_s);
    addLookupField(u"所属帐户"_s, u"AccountID"_s, accounts);
    addTextField(u"说明"_s, u"Title"_s, 2)->setMaxLength(200);

    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    QPushButton *again = addButton(u"保存并添加(&A)"_s);
    connect(again, &QPushButton::clicked, this, &Fm_BalanceEdit::saveAndAdd);
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(500, 200);

    // Values can be set only after the fields exist, so both branches stand at the end. The keys
    // must match those given to the add calls above.
    if (balanceId != 0)
        setFieldValues({{u"BalanceDate"_s, entry.date}, {u"BalanceTypeID"_s, entry.balanceTypeId},
                        {u"Owner"_s, entry.owner}, {u"Money"_s, MoneyField::text(entry.money)},
                        {u"AccountID"_s, entry.accountId}, {u"Title"_s, entry.title}});
    else
        startNew();
}

// Clears the form for another entry dated today. m_type is left alone, so the next entry keeps the
// kind and the loaded categories still fit.
void Fm_BalanceEdit::startNew()
{
    m_balanceId = 0;
    setFieldValues({{u"BalanceDate"_s, QDate::currentDate()}, {u"BalanceTypeID"_s, QVariant()}, {u"Owner"_s, QString()},
                    {u"Money"_s, QString()}, {u"AccountID"_s, QVariant()}, {u"Title"_s, QString()}});
}

// The kind comes from m_type, as the form has no field for it. An unreadable amount ends the save
// before any database call.
bool Fm_BalanceEdit::save()
{
    const QVariantMap v = fieldValues();
    Finance::JournalEntry entry;
    entry.type = m_type;
    entry.date = v.value(u"BalanceDate"_s).toDate();
    entry.balanceTypeId = v.value(u"BalanceTypeID"_s).toInt();
    entry.owner = v.value(u"Owner"_s).toString();
    entry.accountId = v.value(u"AccountID"_s).toInt();
    entry.title = v.value(u"Title"_s).toString();
    if (!MoneyField::read(this, m_money, &entry.money))
        return false;
    return DataAction::succeeded(DataAction::run(this, {}, [&] {
        const QSqlDatabase db = Database::connection();
        const Finance::Context context = Finance::Context::ofCurrentUser();
        // After an insert the new id is kept, so a further save of the same form would update that
        // entry and not add a second one.
        if (m_balanceId == 0)
            m_balanceId = Finance::addEntry(db, context, entry);
        else
            Finance::updateEntry(db, context, m_balanceId, entry);
        // This is reached only when the call above did not throw, so a failed save leaves the
        // previously saved id in place.
        m_lastSaved = m_balanceId;
    }));
}

bool Fm_BalanceEdit::saveAndAdd()
{
    // The form is cleared only after a successful save; otherwise the user's input remains for
    // correction.
    if (!save())
        return false;
    startNew();
    return true;
}
