/*
 * Shows a small search form and turns the filled boxes into pairs of column name and text.
 * SearchedColumns both creates the boxes and reads them back, so its order is the order of the
 * conditions.
 */
#include "client/goods/fm_goodssearch.h"

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const QStringList SearchedColumns = {u"GoodsName"_s, u"GoodCode"_s, u"Spec"_s, u"Model"_s, u"ProducingArea"_s};
}

Fm_GoodsSearch::Fm_GoodsSearch(QWidget *parent)
    : RecordEditor(u"Fm_GoodsSearch"_s, u"商品检索"_s, parent)
{
    // Captions are matched to SearchedColumns by position, so the two lists must keep the same
    // length and order; a shorter caption list would make at() fail.
    const QStringList labels = {u"商品名称"_s, u"商品编码"_s, u"商品规格"_s, u"商品型号"_s, u"产地"_s};
    for (int i = 0; i < SearchedColumns.size(); ++i)
        addTextField(labels.at(i), SearchedColumns.at(i), 2);
    QPushButton *ok = addButton(u"确定(&O)"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(addButton(u"取消(&C)"_s), &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 230);
}

QList<QPair<QString, QString>> Fm_GoodsSearch::conditions() const
{
    QList<QPair<QString, QString>> typed;
    const QVariantMap values = fieldValues();
    for (const QString &column : SearchedColumns)
        if (const QString text = values.value(column).toString(); !text.isEmpty())
            typed.append({column, text});
    return typed;
}
