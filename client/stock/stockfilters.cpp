/*
 * Supplies the stock list windows with captions, grid columns, a clipboard text and a toggle that
 * remembers its state. The functions hold no state of their own: captions come from the user's
 * field names, the toggle's position from the local settings, and the copied text from the window
 * passed in.
 */
#include "client/stock/stockfilters.h"

#include "client/data/format/fieldcaptions.h"
#include "client/shell/appstate.h"

#include "client/shell/grid/datagrid.h"
#include "client/shell/listwindow/listwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QTableView>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace StockFilters {

QString goodsCaption(const QString &field, const QString &fallback)
{
    // Captions are looked up in lower case, GoodsName as goodsname. A missing or blank entry gives
    // the fallback.
    const QString caption = goodFieldCaptions().value(field.toLower()).trimmed();
    return caption.isEmpty() ? fallback : caption;
}

QList<GridColumn> gridColumns(const QList<StockLists::ListColumn> &columns)
{
    QList<GridColumn> grid;
    for (const StockLists::ListColumn &c : columns) {
        GridColumn g{c.field, c.caption, c.width};
        if (c.total == StockLists::ListColumn::Total::Sum)
            g.footer = GridColumn::Footer::Sum;
        else if (c.total == StockLists::ListColumn::Total::Count)
            g.footer = GridColumn::Footer::Count;
        g.hidden = c.hidden;
        g.keepCaption = c.price;
        if (c.date)
            g.editor = GridColumn::Editor::Date;
        grid << g;
    }
    return grid;
}

void copyGoodsInfo(const ListWindow *window)
{
    const DataGrid *grid = window->grid();
    if (grid->currentRow() < 0)
        return;
    const auto value = [window](const QString &field) { return window->currentValue(field).toString(); };
    QString text;
    // A negative index means the list has no GoodsName column; it is tested first because
    // isColumnHidden needs a real column.
    const int nameColumn = grid->gridModel()->gridColumnOfField(u"GoodsName"_s);
    if (nameColumn >= 0 && !grid->view()->isColumnHidden(nameColumn))
        text += u"商品名称："_s + value(u"GoodsName"_s) + u"\r\n"_s;
    text += u"商品编码："_s + value(u"GoodCode"_s) + u"\r\n"_s;
    text += u"商品规格："_s + value(u"Spec"_s) + u"\r\n"_s;
    text += u"商品型号："_s + value(u"Model"_s) + u"\r\n"_s;
    QApplication::clipboard()->setText(text);
}

QToolButton *showZeroToggle(QWidget *parent, const QString &settingKey)
{
    auto *toggle = new QToolButton(parent);
    toggle->setText(u"显示库存为0的记录"_s);
    toggle->setCheckable(true);
    // Set before the connection below, so restoring the state does not write it back. Any stored
    // text other than 1 leaves the toggle up.
    toggle->setChecked(ReadLocalSetting(u"System"_s, settingKey, u"1"_s) == u"1"_s);
    // The key is captured by value because the lambda outlives this call. toggled also fires when
    // code changes the state, so that is stored as well.
    QObject::connect(toggle, &QToolButton::toggled, toggle, [settingKey](bool down) {
        WriteLocalSetting(u"System"_s, settingKey, down ? u"1"_s : u"0"_s);
    });
    return toggle;
}

}
