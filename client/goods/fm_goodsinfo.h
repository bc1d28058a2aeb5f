#pragma once

#include "client/shell/editor/recordeditor.h"

#include <functional>

class GoodsPicturePage;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// Fm_GoodsInfo "商品信息": one goods record on three pages, "基本信息", "自定义字段" and
// "图片信息". Every way of saving ("确定(&O)", "保存并添加(&A)", moving with "上一条(&P)" /
// "下一条(&N)") runs the same save: name required, duplicates refused by the settings, the
// pinyin initials computed. Pictures belong to saved records only.
class Fm_GoodsInfo : public RecordEditor
{
    Q_OBJECT
public:
    // goodsId 0: a new goods in category goodsTypeId.
    Fm_GoodsInfo(int goodsId, int goodsTypeId, QWidget *parent = nullptr);

    // The GoodsID `step` rows from a goods in the catalogue's order (-1 previous, +1 next),
    // 0 when there is none. A goods the list does not hold yet (saved here) sits after its
    // last row.
    using Neighbour = std::function<int(int goodsId, int step)>;
    void setNeighbours(Neighbour neighbour) { m_neighbour = std::move(neighbour); }

    // The goods shown (0 while it is new) and the goods saved while the editor was open.
    int goodsId() const { return m_goodsId; }
    QList<int> savedGoods() const { return m_saved; }
    QVariantMap record() const; // the stored columns merged with what the boxes show
    bool isModified() const;

    // The buttons' work. Each returns whether it went through (false after telling why).
    bool save();
    bool saveAndAdd();
    bool moveBy(int step);
    void editSalePrices();
    void reloadUnits();

    QCheckBox *copyBox() const { return m_copy; }
    GoodsPicturePage *picturePage() const { return m_pictures; }
    QLineEdit *nameBox() const { return m_name; }

private:
    void load(const QVariantMap &record);
    QString caption(const QString &field, const QString &fallback) const;

    int m_goodsId = 0;
    QVariantMap m_record;
    QVariantMap m_loaded; // what the boxes showed after loading, to see a change
    QList<int> m_saved;
    bool m_pricesChanged = false;
    Neighbour m_neighbour;
    QLineEdit *m_name = nullptr;
    QDoubleSpinBox *m_salePrice = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_subUnit = nullptr;
    QDoubleSpinBox *m_subRate = nullptr;
    QCheckBox *m_hasSubUnit = nullptr;
    QCheckBox *m_copy = nullptr;
    GoodsPicturePage *m_pictures = nullptr;
    int m_picturePage = -1;
};
