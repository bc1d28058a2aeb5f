/*
 * Exchanges points of one member for a gift. The constructor builds the form and then looks up the
 * member's name for display; save() fills a Consumption and passes it to Points::consume, and the
 * confirm button closes the dialog only when that succeeded.
 */
#include "client/members/fm_scoreconsume.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/points/points.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_ScoreConsume::Fm_ScoreConsume(int memberId, QWidget *parent)
    : RecordEditor(u"Fm_ScoreConsume"_s, u"积分消费"_s, parent)
    , m_memberId(memberId)
{
    QLineEdit *name = addDisplayField(u"会员姓名"_s);
    m_score = addTextField(u"消费积分"_s, u"ConsumeScore"_s);
    m_score->setValidator(new QIntValidator(-1000000000, 1000000000, m_score));
    addTextField(u"消费原因"_s, u"Source"_s, 2)->setMaxLength(50);
    addTextField(u"奖励物品"_s, u"Aword"_s, 2)->setMaxLength(20);
    addTextField(u"备注"_s, u"Remark"_s, 2)->setMaxLength(255);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 180);
    // The name is only shown, so an unknown member leaves it empty and a database error is
    // reported without stopping the dialog; save() relies on m_memberId alone.
    try {
        if (const auto member = Points::loadMember(Database::connection(), memberId))
            name->setText(member->customerName);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

bool Fm_ScoreConsume::save()
{
    const QVariantMap values = fieldValues();
    // The points start out as missing and are filled in below only if the text converts, so an
    // empty box reaches consume() as no value and not as 0.
    Points::Consumption consumption{m_memberId, std::nullopt, values.value(u"Source"_s).toString(),
                                    values.value(u"Aword"_s).toString(), values.value(u"Remark"_s).toString()};
    bool ok = false;
    const int score = m_score->text().trimmed().toInt(&ok);
    if (ok)
        consumption.score = score;
    const auto outcome = DataAction::run(this, {}, [&] {
        Points::consume(Database::connection(), {currentUser().CurrentUserID, QDate::currentDate()}, consumption);
    });
    // After a refusal the cursor returns to the points box; other failures leave the focus where
    // it was.
    if (outcome == DataAction::Outcome::Refused)
        m_score->setFocus();
    return DataAction::succeeded(outcome);
}
