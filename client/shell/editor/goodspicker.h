#pragma once

#include <QDialog>
#include <QVariantMap>

class BillLineModel;
class DataGrid;
class QDoubleSpinBox;
class QLineEdit;
class QSqlQueryModel;
class TreePanel;

// Picks goods from the catalogue: the category tree "商品分类" with the keyword box
// "关键字" on the left, the goods of the category or keyword on the right. With a quantity
// (lines mode) a double click adds the goods to "所选列表", and "确定(&O)" hands the lines
// to the bill's line model, which stores them at once for a saved bill (and is refused
// for a posted one). Without (single mode) a double click or "确定(&O)" chooses one goods.
class GoodsPicker : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Single, Lines };

    struct Goods
    {
        int goodsId = -1; // -1: none chosen
        QString goodsName, goodCode, spec, model;
    };

    GoodsPicker(Mode mode, const QString &formName, QWidget *parent = nullptr);
    ~GoodsPicker() override;

    // Lines mode: where the picked lines go on "确定(&O)".
    void setTarget(BillLineModel *lines) { m_target = lines; }

    // The goods filed directly under the category (not those of its sub-categories).
    void showCategory(int goodsTypeId);
    void search(const QString &keyword);
    // Adds the current goods of the list to the selected lines (lines mode), or chooses it.
    bool pickCurrent();
    QList<QVariantMap> pickedLines() const;
    Goods chosen() const { return m_chosen; }

    TreePanel *categories() const { return m_tree; }
    DataGrid *goodsGrid() const { return m_goods; }
    DataGrid *selectedGrid() const { return m_selected; }
    QDoubleSpinBox *quantityBox() const { return m_quantity; }
    QLineEdit *keywordBox() const { return m_keyword; }

public Q_SLOTS:
    void accept() override;

private:
    Mode m_mode;
    TreePanel *m_tree = nullptr;
    QLineEdit *m_keyword = nullptr;
    DataGrid *m_goods = nullptr;
    QSqlQueryModel *m_goodsModel = nullptr;
    DataGrid *m_selected = nullptr;
    BillLineModel *m_picked = nullptr;
    QDoubleSpinBox *m_quantity = nullptr;
    BillLineModel *m_target = nullptr;
    Goods m_chosen;
};

// The single goods picker ("选择商品"): the goods chosen, goodsId -1 when none.
GoodsPicker::Goods SelectSingleGoods(QWidget *parent = nullptr);
