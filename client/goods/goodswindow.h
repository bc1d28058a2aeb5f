#pragma once

#include "client/shell/listwindow/listwindow.h"

class QMenu;
class TreePanel;

// Fm_GoodsManage "商品管理": the category tree "商品分类" on the left, the goods of the
// selected category (or of a quick query or a search over all categories) on the right.
// Goods are edited in Fm_GoodsInfo; merge, import and units are the catalogue's tools.
class GoodsWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit GoodsWindow(QWidget *parent = nullptr);

    TreePanel *categories() const { return m_categories; }
    QLineEdit *keywordBox() const { return m_keyword; }
    QMenu *moveMenu() const { return m_moveMenu; }
    int currentCategory() const;

    // The list of the selected category (with its sub-categories when this computer's
    // setting says so).
    void showCategory();
    // "查询(F)": the keyword in name, code, spec, model and pinyin initials, all categories.
    void quickQuery();
    // "查找(&P)": Fm_GoodsSearch; an empty search changes nothing.
    void searchDialog();
    void applySearch(const QList<QPair<QString, QString>> &conditions);
    void settings();

    void addGoods();
    void editGoods();
    void deleteGoods();
    void mergeGoods();
    void importGoods();
    // "将商品移动到": files the selected goods under a category (a leaf of the sub-menu).
    void moveSelectedTo(int goodsTypeId, const QString &caption);
    void rebuildMoveMenu();

    void addCategory(bool child);
    void deleteCategory();
    void moveCategoryUp();

    // What the goods editor steps to from a goods (see Fm_GoodsInfo::setNeighbours).
    int neighbour(int goodsId, int step);

protected:
    ListQuery buildQuery() const override;
    QString exportTitle() const override;

private:
    enum class Listing { Category, Quick, Search };
    void openEditor(int goodsId);

    TreePanel *m_categories = nullptr;
    QLineEdit *m_keyword = nullptr;
    QMenu *m_moveMenu = nullptr;
    Listing m_listing = Listing::Category;
    QString m_quickKey;
    QList<QPair<QString, QString>> m_search;
};
