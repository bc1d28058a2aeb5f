#pragma once

#include "client/data/goods/goodspicking.h"

#include <QVariantMap>
#include <QWidget>

class DataGrid;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class TreePanel;

// The upper half every goods picker shares: the keyword box "关键字" with "检索" and the
// category tree "商品分类" on the left, the goods of the category or keyword on the right.
// What the list holds (live goods, goods with stock per storage, or every goods of a
// category) follows the list kind.
class GoodsBrowser : public QWidget
{
    Q_OBJECT
public:
    GoodsBrowser(GoodsPicking::ListKind kind, const QString &listCaption, const QString &formName,
                 QWidget *parent = nullptr);
    ~GoodsBrowser() override;

    // Sale lists: only the stock of one storage (0: every storage).
    void setOnlyStorage(int storageId);
    // The "添加新商品" button (asks for a category first) of the stock-in and single pickers.
    QPushButton *enableQuickAdd();

    void showCategory(int goodsTypeId);
    void search(const QString &keyword);
    // Reads the current category again (after a quick add).
    void reload();

    // The current goods row, empty when the list has none.
    QVariantMap currentGoods() const;
    QVariantMap goodsAt(int row) const;
    int rowCount() const;

    TreePanel *categories() const { return m_tree; }
    DataGrid *goodsGrid() const { return m_goods; }
    QLineEdit *keywordBox() const { return m_keyword; }

Q_SIGNALS:
    // A double click (or Enter) on a goods row.
    void goodsActivated(int row);

private:
    void quickAdd();

    GoodsPicking::ListKind m_kind;
    TreePanel *m_tree = nullptr;
    QLineEdit *m_keyword = nullptr;
    DataGrid *m_goods = nullptr;
    QSqlQueryModel *m_model = nullptr;
    QPushButton *m_quickAdd = nullptr;
    int m_onlyStorage = 0;
};
