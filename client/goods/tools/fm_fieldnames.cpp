/*
 * Two dialogs let the user edit captions: each loads them from the database into text fields and
 * writes them back on confirmation. The constructors create the fields first and load afterwards,
 * because setFieldValues() addresses fields by the keys they were added under. The confirm button
 * calls save() and closes the dialog only when that returns true, so a failed write leaves the
 * typed text on screen. Fm_CustomField uses numbered keys and an ordered list, while
 * Fm_GoodFieldCustom uses the catalogue's column names as keys throughout.
 */
#include "client/goods/tools/fm_fieldnames.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/shellmessages.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const QStringList &numberWords()
{
    static const QStringList words{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s,
                                   u"六"_s, u"七"_s, u"八"_s, u"九"_s, u"十"_s};
    return words;
}

// The caption window's labels, in the order of goodFieldCustomColumns().
const QStringList &captionLabels()
{
    // Paired by index with goodFieldCustomColumns(), and at() has no fallback for a missing index.
    // A column added or moved there needs its label at the same position here.
    static const QStringList labels{u"商品名称"_s, u"商品编码"_s, u"商品规格"_s, u"商品型号"_s, u"商品品牌"_s,
                                    u"生产日期"_s, u"颜色"_s, u"生产厂家"_s, u"产地"_s, u"保质期"_s,
                                    u"最低库存"_s, u"最高库存"_s, u"参考进价"_s, u"预设售价"_s};
    return labels;
}

} // namespace

Fm_CustomField::Fm_CustomField(QWidget *parent)
    : RecordEditor(u"Fm_CustomField"_s, u"自定义字段维护"_s, parent)
{
    // The index is zero-based but the key is one-based: i = 0 gives "自定义字段一名称" under FieldName1, i
    // = 9 gives "自定义字段十名称" under FieldName10.
    for (int i = 0; i < 10; ++i)
        addTextField(u"自定义字段"_s + numberWords().at(i) + u"名称"_s, u"FieldName"_s + QString::number(i + 1))
            ->setMaxLength(50);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    try {
        const QStringList names = GoodsCatalogue::loadCustomFieldNames(Database::connection());
        QVariantMap values;
        // value(i) yields an empty string past the end of the list, so fewer than ten stored names
        // simply leave the remaining fields blank.
        for (int i = 0; i < 10; ++i)
            values.insert(u"FieldName"_s + QString::number(i + 1), names.value(i));
        setFieldValues(values);
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

bool Fm_CustomField::save()
{
    const QVariantMap values = fieldValues();
    QStringList names;
    // Position carries the meaning here: FieldName1 becomes names[0]. Blank names are kept as
    // entries, since dropping one would shift every later name to another field.
    for (int i = 1; i <= 10; ++i)
        names << values.value(u"FieldName"_s + QString::number(i)).toString();
    return DataAction::succeeded(DataAction::run(this, {}, [&names] {
        GoodsCatalogue::saveCustomFieldNames(Database::connection(), names);
    }));
}

Fm_GoodFieldCustom::Fm_GoodFieldCustom(QWidget *parent)
    : RecordEditor(u"Fm_GoodFieldCustom"_s, u"商品字段名称维护"_s, parent)
{
    const QStringList &columns = GoodsCatalogue::goodFieldCustomColumns();
    for (int i = 0; i < columns.size(); ++i)
        addTextField(captionLabels().at(i), columns.at(i))->setMaxLength(50);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    try {
        setFieldValues(GoodsCatalogue::loadGoodFieldCaptions(Database::connection()));
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

bool Fm_GoodFieldCustom::save()
{
    const QVariantMap values = fieldValues();
    // The map goes over as it is, because its keys are already the column names.
    return DataAction::succeeded(DataAction::run(this, {}, [&values] {
        GoodsCatalogue::saveGoodFieldCaptions(Database::connection(), values);
    }));
}
