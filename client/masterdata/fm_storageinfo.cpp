/*
 * Edits one storage under the id in m_storageId: the constructor fills the boxes for a non-zero
 * id, and save() checks the name, writes the record and keeps the id that comes back. The OK
 * button closes the editor only when save() returns true, so after a failure the typed text is
 * still there to correct.
 */
#include "client/masterdata/fm_storageinfo.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/masterdata/masterrecords.h"
#include "client/shell/helpers/shellmessages.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_StorageInfo::Fm_StorageInfo(int storageId, QWidget *parent)
    : RecordEditor(u"Fm_StorageInfo"_s, u"库房信息"_s, parent)
    , m_storageId(storageId)
{
    m_name = addTextField(u"库房名称"_s, u"StorageName"_s, 2);
    m_name->setMaxLength(120);
    addTextField(u"库房编码"_s, u"StorageCode"_s, 2)->setMaxLength(30);
    addMemoField(u"备注"_s, u"Remark"_s);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 220);

    if (storageId != 0) {
        try {
            const auto s = MasterRecords::loadStorage(Database::connection(), storageId);
            setFieldValues({{u"StorageName"_s, s.storageName}, {u"StorageCode"_s, s.storageCode}, {u"Remark"_s, s.remark}});
        } catch (const DbError &failure) {
            ShellMessages::dbError(this, failure);
        }
    }
}

bool Fm_StorageInfo::save()
{
    const QVariantMap values = fieldValues();
    // The values go in by position: id, name, code, remark.
    MasterRecords::Storage storage{m_storageId, values.value(u"StorageName"_s).toString(),
                                   values.value(u"StorageCode"_s).toString(), values.value(u"Remark"_s).toString()};
    // Checked before the database is touched; the focus then returns to the box that needs
    // filling.
    if (storage.storageName.isEmpty()) {
        ShellMessages::inform(this, u"请输入库房名称!"_s);
        m_name->setFocus();
        return false;
    }
    try {
        // For a new storage this replaces the 0, and storageId() then gives the list window the
        // row to select.
        m_storageId = MasterRecords::saveStorage(Database::connection(), storage);
        return true;
    } catch (const Refusal &refusal) {
        // A refusal is shown with its own message and a database error through dbError(); both end
        // in the false below.
        ShellMessages::inform(this, refusal.message());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    return false;
}
