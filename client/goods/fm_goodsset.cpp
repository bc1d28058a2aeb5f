/*
 * Edits the settings for refusing duplicate goods and for listing sub-categories. The constructor
 * fills the check boxes from two places: the duplicate rules from the system configuration in the
 * database, the sub-category option from the local settings. save() writes them back to the same
 * places, database first, and the dialog closes only when that succeeds.
 */
#include "client/goods/fm_goodsset.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/db/transaction.h"
#include "client/data/settings/sysconfig.h"
#include "client/shell/appstate.h"
#include "client/shell/helpers/shellmessages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const auto Goods = u"Goods"_s;
}

Fm_GoodsSet::Fm_GoodsSet(QWidget *parent)
    : RecordEditor(u"Fm_GoodsSet"_s, u"设置"_s, parent)
{
    QWidget *page = beginPage(u"设置"_s);
    auto *pageLayout = static_cast<QVBoxLayout *>(page->layout());
    m_notAllowRepeat = new QCheckBox(u"商品不允许重复"_s, page);
    auto *group = new QGroupBox(u"商品判重条件"_s, page);
    auto *groupLayout = new QVBoxLayout(group);
    m_name = new QCheckBox(u"名称相同"_s, group);
    m_name->setEnabled(false); // the name is always compared
    m_code = new QCheckBox(u"编码相同"_s, group);
    m_spec = new QCheckBox(u"规格相同"_s, group);
    m_model = new QCheckBox(u"型号相同"_s, group);
    for (QCheckBox *box : {m_name, m_code, m_spec, m_model})
        groupLayout->addWidget(box);
    m_subTypes = new QCheckBox(u"选择商品类别时，同时显示该类别的子类别下的数据"_s, page);
    // Positions 0 to 2 place these widgets above whatever beginPage() has already put in the
    // layout.
    pageLayout->insertWidget(0, m_notAllowRepeat);
    pageLayout->insertWidget(1, group);
    pageLayout->insertWidget(2, m_subTypes);

    QPushButton *ok = addButton(u"确定(&C)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);

    try {
        const QSqlDatabase db = Database::connection();
        // The last argument is the value used for a setting not yet stored: refusal, name and code
        // default to on, spec and model to off. Only an exact "1" ticks a box.
        m_notAllowRepeat->setChecked(ReadSysConfig(db, Goods, u"NotAllowRepeat"_s, u"1"_s) == u"1"_s);
        m_name->setChecked(ReadSysConfig(db, Goods, u"GoodsNameRepeat"_s, u"1"_s) == u"1"_s);
        m_code->setChecked(ReadSysConfig(db, Goods, u"GoodsCodeRepeat"_s, u"1"_s) == u"1"_s);
        m_spec->setChecked(ReadSysConfig(db, Goods, u"SpecRepeat"_s, u"0"_s) == u"1"_s);
        m_model->setChecked(ReadSysConfig(db, Goods, u"ModelRepeat"_s, u"0"_s) == u"1"_s);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    m_subTypes->setChecked(ReadLocalSetting(u"System"_s, u"DisplaySubType"_s, u"0"_s) == u"1"_s);
    resize(420, 300);
}

bool Fm_GoodsSet::save()
{
    // Produces the same "1" and "0" that the constructor compares against, so a saved state reads
    // back unchanged.
    const auto flag = [](const QCheckBox *box) { return box->isChecked() ? u"1"_s : u"0"_s; };
    try {
        const QSqlDatabase db = Database::connection();
        // The five flags form one rule, so they are written in one transaction and committed after
        // the last write, not one by one.
        Transaction transaction(db);
        WriteSysConfig(db, Goods, u"NotAllowRepeat"_s, flag(m_notAllowRepeat));
        WriteSysConfig(db, Goods, u"GoodsNameRepeat"_s, flag(m_name));
        WriteSysConfig(db, Goods, u"GoodsCodeRepeat"_s, flag(m_code));
        WriteSysConfig(db, Goods, u"SpecRepeat"_s, flag(m_spec));
        WriteSysConfig(db, Goods, u"ModelRepeat"_s, flag(m_model));
        transaction.commit();
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
        return false;
    }
    // Written after the commit, so a database error returns earlier and leaves the local option as
    // it was. GoodsWindow reads it when it builds a category listing.
    WriteLocalSetting(u"System"_s, u"DisplaySubType"_s, flag(m_subTypes));
    return true;
}
