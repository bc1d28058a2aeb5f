/*
 * Fits the shared batch picker to a stock check, with a storage box and two text filters feeding
 * query(). A check of one storage fixes the box, otherwise the user chooses. In both cases query()
 * reads the box, not the constructor's argument.
 */
#include "client/stockmoves/fm_selectstockrecord.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/stockchecks.h"
#include "client/data/query/picklist.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

Fm_SelectStockRecord::Fm_SelectStockRecord(int storageId, QWidget *parent)
    : BatchPicker(BillKinds::StockCheck, u"Fm_SelectStockRecord"_s, u"选择库存记录"_s, parent)
{
    m_storage = new QComboBox(this);
    m_storage->setMinimumWidth(120);
    try {
        for (const PickEntry &entry : FillPickList(Database::connection(), u"StorageInfo"_s, u"StorageID"_s, u"StorageName"_s))
            m_storage->addItem(entry.text, entry.key);
    } catch (const DbError &) {
        // The list stays blank; the batches of every storage are shown.
    }
    if (storageId > 0) {
        // An id that is not in the list is found at -1, which qMax turns into index 0, the first
        // entry.
        m_storage->setCurrentIndex(qMax(0, m_storage->findData(storageId)));
        m_storage->setEnabled(false);
    }
    m_name = new QLineEdit(this);
    m_code = new QLineEdit(this);
    filterRow()->addWidget(new QLabel(u"仓库名称"_s, this));
    filterRow()->addWidget(m_storage);
    filterRow()->addWidget(new QLabel(u"商品名称"_s, this));
    filterRow()->addWidget(m_name);
    filterRow()->addWidget(new QLabel(u"商品编码"_s, this));
    filterRow()->addWidget(m_code);
    connect(m_name, &QLineEdit::returnPressed, this, &BatchPicker::search);
    connect(m_code, &QLineEdit::returnPressed, this, &BatchPicker::search);
    // Only after all three filters exist, since it searches at once.
    finish();
}

ListQuery Fm_SelectStockRecord::query() const
{
    const QVariant key = m_storage->currentData();
    // A box without entries has no valid data; 0 is then passed as the storage, which sets no
    // limit.
    return StockChecks::checkableBatches(key.isValid() ? key.toInt() : 0, m_name->text(), m_code->text());
}

QVariantMap Fm_SelectStockRecord::lineFromBatch(const QVariantMap &batch) const
{
    return StockChecks::lineFromBatch(batch, QDate::currentDate());
}
