/*
 * Takes a date, a points value, a reason and a remark for one customer and hands them to
 * Points::addScore. The confirm button calls save() and closes the dialog only when that returns
 * true, so a refused or failed entry stays on screen for correction.
 */
#include "client/members/fm_addscore.h"

#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/points/points.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QDateEdit>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_AddScore::Fm_AddScore(int customerId, QWidget *parent)
    : RecordEditor(u"Fm_AddScore"_s, u"添加积分"_s, parent)
    , m_customerId(customerId)
{
    addDateField(u"积分时间"_s, u"ChangeDate"_s);
    m_score = addTextField(u"加分分值"_s, u"Score"_s);
    // Negative values are accepted, and both limits fit in the int that save() converts to. The
    // line edit owns the validator.
    m_score->setValidator(new QIntValidator(-1000000000, 1000000000, m_score));
    addTextField(u"加分原因"_s, u"Source"_s, 2)->setMaxLength(150);
    addTextField(u"备注"_s, u"Remark"_s, 2)->setMaxLength(255);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 150);
}

bool Fm_AddScore::save()
{
    const QVariantMap values = fieldValues();
    // Stays empty when the box holds no whole number, such as nothing or a lone "-", so that
    // addScore can tell a missing value from a typed 0.
    std::optional<int> score;
    bool ok = false;
    const int typed = m_score->text().trimmed().toInt(&ok);
    if (ok)
        score = typed;
    const auto outcome = DataAction::run(this, {}, [&] {
        Points::addScore(Database::connection(), {currentUser().CurrentUserID, QDate::currentDate()}, m_customerId,
                         values.value(u"ChangeDate"_s).toDate(), values.value(u"Source"_s).toString(), score,
                         values.value(u"Remark"_s).toString());
    });
    // A refusal leaves the dialog open with the cursor in the points box.
    if (outcome == DataAction::Outcome::Refused)
        m_score->setFocus();
    return DataAction::succeeded(outcome);
}
