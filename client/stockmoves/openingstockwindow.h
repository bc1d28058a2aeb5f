#pragma once

#include "client/shell/listwindow/listwindow.h"

class QComboBox;
class QLineEdit;

// "库存初始化" (FM_StockInit): the opening-stock rows. Several rows can be selected; "更新"
// and "取消更新" (for the system administrator) act on the selection as one, in the data
// module, and "导入" reads them from a workbook.
class OpeningStockWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit OpeningStockWindow(QWidget *parent = nullptr);

    void addRow();
    void editRow();
    void deleteRows();
    void importRows();
    void importFile(const QString &fileName);
    void updateRows();
    void cancelRows();

protected:
    ListQuery buildQuery() const override;

private:
    bool updated() const;
    void selectLastOf(const QList<int> &keys);

    QComboBox *m_storage = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
};
