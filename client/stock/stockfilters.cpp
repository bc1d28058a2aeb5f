#include "client/stock/stockfilters.h"

#include "client/data/format/fieldcaptions.h"
#include "client/shell/appstate.h"

#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace StockFilters {

QString goodsCaption(const QString &field, const QString &fallback)
{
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

QToolButton *showZeroToggle(QWidget *parent, const QString &settingKey)
{
    auto *toggle = new QToolButton(parent);
    toggle->setText(u"显示库存为0的记录"_s);
    toggle->setCheckable(true);
    toggle->setChecked(ReadLocalSetting(u"System"_s, settingKey, u"1"_s) == u"1"_s);
    QObject::connect(toggle, &QToolButton::toggled, toggle, [settingKey](bool down) {
        WriteLocalSetting(u"System"_s, settingKey, down ? u"1"_s : u"0"_s);
    });
    return toggle;
}

}
