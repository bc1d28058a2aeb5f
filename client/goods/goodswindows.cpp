/*
 * Maps the command key "goods" to a factory for GoodsWindow.
 */
#include "client/goods/goodswindows.h"

#include "client/goods/goodswindow.h"

using namespace Qt::Literals::StringLiterals;

WindowRegistrations goodsWindows()
{
    return {{u"goods"_s, {WindowKind::Mdi, makeWindow<GoodsWindow>}}};
}
