/*
 * Wraps a GoodsBrowser in a dialog that ends with one goods record. The button and the browser's
 * goodsActivated signal both run chooseCurrent(), which turns the current row into m_selected and
 * accepts. The caller reads selected() once the dialog has closed.
 */
#include "client/shell/pickers/singlegoodspicker.h"

#include "client/shell/pickers/goodsbrowser.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

SingleGoodsPicker::SingleGoodsPicker(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(u"Fm_SelectSingelGood"_s);
    setWindowTitle(u"选择商品"_s);
    m_browser = new GoodsBrowser(GoodsPicking::ListKind::Single, u"商品列表(双击选择商品)"_s, objectName(), this);
    m_browser->enableQuickAdd();
    auto *buttons = new QDialogButtonBox(this);
    auto *choose = buttons->addButton(u"选择(&S)"_s, QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    choose->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &SingleGoodsPicker::chooseCurrent);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browser, &GoodsBrowser::goodsActivated, this, &SingleGoodsPicker::chooseCurrent);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addWidget(buttons);
    resize(960, 520);
}

bool SingleGoodsPicker::chooseCurrent()
{
    // With no rows the dialog stays open and m_selected keeps its initial value.
    if (m_browser->rowCount() == 0)
        return false;
    QVariantMap goods = m_browser->currentGoods();
    // Rows without a current one fall back to the first; the row count test above makes index 0
    // valid.
    if (goods.isEmpty())
        goods = m_browser->goodsAt(0);
    m_selected = GoodsPicking::selectedGoodsFrom(goods);
    accept();
    return true;
}
