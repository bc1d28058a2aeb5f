/*
 * Narrows the shared batch picker to one source storage and a single text filter; the base calls
 * query() for each search and lineFromBatch() for each ticked batch.
 */
#include "client/stockmoves/fm_selectmoverecord.h"

#include "client/data/documents/goodsmoves.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

Fm_SelectMoveRecord::Fm_SelectMoveRecord(int sourceStorageId, QWidget *parent)
    : BatchPicker(BillKinds::GoodsMove, u"Fm_SelectMoveRecord"_s, u"选择要调拨的记录"_s, parent)
    , m_storageId(sourceStorageId)
{
    filterRow()->addWidget(new QLabel(u"商品名称或编码"_s, this));
    m_text = new QLineEdit(this);
    m_text->setMinimumWidth(160);
    filterRow()->addWidget(m_text);
    connect(m_text, &QLineEdit::returnPressed, this, &BatchPicker::search);
    // Comes last, because its first search already reads the text box through query().
    finish();
}

ListQuery Fm_SelectMoveRecord::query() const
{
    return GoodsMoves::movableBatches(m_storageId, m_text->text());
}

QVariantMap Fm_SelectMoveRecord::lineFromBatch(const QVariantMap &batch) const
{
    return GoodsMoves::lineFromBatch(batch, QDate::currentDate());
}
