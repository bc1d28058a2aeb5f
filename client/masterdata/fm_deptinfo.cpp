/*
 * Edits one department under the id in m_deptId. The constructor fills the boxes for a non-zero
 * id, save() writes them back and takes over the id that comes back, and saveAndAdd() then resets
 * the editor to id 0 for the next one. The mnemonic code travels beside the boxes in a member,
 * because no box holds it.
 */
#include "client/masterdata/fm_deptinfo.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/masterdata/masterrecords.h"
#include "client/shell/helpers/shellmessages.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

Fm_DeptInfo::Fm_DeptInfo(int deptId, QWidget *parent)
    : RecordEditor(u"Fm_DeptInfo"_s, u"部门信息"_s, parent)
    , m_deptId(deptId)
{
    m_name = addTextField(u"部门名称"_s, u"DeptName"_s, 2);
    m_name->setMaxLength(120);
    addTextField(u"部门编码"_s, u"DeptCode"_s, 2)->setMaxLength(30);
    addMemoField(u"备注"_s, u"Remark"_s);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(addButton(u"保存并添加(&A)"_s), &QPushButton::clicked, this, &Fm_DeptInfo::saveAndAdd);
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(440, 220);

    if (deptId != 0) {
        try {
            const auto d = MasterRecords::loadDepartment(Database::connection(), deptId);
            setFieldValues({{u"DeptName"_s, d.deptName}, {u"DeptCode"_s, d.deptCode}, {u"Remark"_s, d.remark},
                            {u"MnemonicCode"_s, d.mnemonicCode}});
            // save() hands this code back with the boxes; without it an edited department would be
            // saved with an empty one.
            m_mnemonic = d.mnemonicCode;
        } catch (const DbError &failure) {
            ShellMessages::dbError(this, failure);
        }
    }
}

bool Fm_DeptInfo::save()
{
    const QVariantMap values = fieldValues();
    MasterRecords::Department dept{m_deptId, values.value(u"DeptName"_s).toString(), values.value(u"DeptCode"_s).toString(),
                                   m_mnemonic, values.value(u"Remark"_s).toString()};
    if (dept.deptName.isEmpty()) {
        ShellMessages::inform(this, u"请输入部门名称!"_s);
        m_name->setFocus();
        return false;
    }
    try {
        // From here on the editor stands for the saved row, so another save() passes its id and
        // not 0 again.
        m_deptId = MasterRecords::saveDepartment(Database::connection(), dept);
        // Kept apart from m_deptId, which saveAndAdd() sets back to 0.
        m_lastSaved = m_deptId;
        return true;
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
    return false;
}

bool Fm_DeptInfo::saveAndAdd()
{
    if (!save())
        return false;
    // Id and code must go together with the boxes, or the next department would be saved under the
    // previous one's id and mnemonic.
    m_deptId = 0;
    m_mnemonic.clear();
    setFieldValues({{u"DeptName"_s, QString()}, {u"DeptCode"_s, QString()}, {u"Remark"_s, QString()}});
    m_name->setFocus();
    return true;
}
