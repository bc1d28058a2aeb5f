/*
 * Applies the local appearance settings to a grid's view, then turns on number formatting and puts
 * the user's captions on the matching columns. The look goes through palette, font and style
 * sheet, while formats and captions go through GridModel. Columns must be in place, or obtainable
 * from the source, before the call, because captions are set on the columns present at that
 * moment.
 */
#include "client/shell/grid/setupgrid.h"

#include "client/data/format/fieldcaptions.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/colortext.h"
#include "client/shell/grid/datagrid.h"

#include <QHeaderView>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {

// The names are in lower case because fields are lowered before they are looked up here.
const QStringList GoodsCaptionFields = {u"goodsname"_s, u"goodcode"_s, u"spec"_s, u"model"_s, u"brand"_s,
                                        u"producedate"_s, u"color"_s, u"manufacturer"_s, u"producingarea"_s,
                                        u"keepqualityterm"_s, u"lowerstorage"_s, u"topstorage"_s,
                                        u"stockprice"_s, u"saleprice"_s};

QString styleColor(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

void SetupGrid(DataGrid *grid)
{
    QTableView *view = grid->view();
    const QColor font = SettingTextToColor(ReadLocalSetting(u"System"_s, u"FontColor"_s), QColor(Qt::black));
    // The fallback is an invalid colour, which means no own line colour: the gridline rule is then
    // left out below.
    const QColor line = SettingTextToColor(ReadLocalSetting(u"System"_s, u"LineColor"_s), QColor());
    const QColor back = SettingTextToColor(ReadLocalSetting(u"System"_s, u"BackColor"_s),
                                           view->palette().color(QPalette::Base));
    bool ok = false;
    int size = ReadLocalSetting(u"System"_s, u"GridFontSize"_s, u"9"_s).trimmed().toInt(&ok);
    // The options dialog stores only integers; a hand-edited file falls back to the default size.
    if (!ok || size < 5 || size > 48)
        size = 9;

    QPalette palette = view->palette();
    palette.setColor(QPalette::Text, font);
    palette.setColor(QPalette::Base, back);
    view->setPalette(palette);
    QFont f = view->font();
    f.setPointSize(size);
    view->setFont(f);
    view->horizontalHeader()->setFont(f);
    // Row height follows the font with 8 pixels to spare: a font height of 15 gives rows of 23.
    view->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 8);

    QString sheet;
    if (line.isValid())
        sheet += u"QTableView { gridline-color: %1; }"_s.arg(styleColor(line));
    if (AppState::gridStyle() == 1)
        sheet += u"QHeaderView::section { background-color: rgb(232, 232, 232); border: none;"
                 u" border-right: 1px solid rgb(200, 200, 200); border-bottom: 1px solid rgb(200, 200, 200); padding: 3px; }"_s;
    // Set even when empty, so that a repeated call clears rules from an earlier one.
    view->setStyleSheet(sheet);

    GridModel *model = grid->gridModel();
    // Must precede reading the columns: it runs the model's remap, which fills the column list
    // from the source when none were declared.
    model->setFormatByField(true);
    // A copy is taken because setCaption() changes the model's own list during the loop.
    const QList<GridColumn> columns = model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns.at(i);
        const QString f = c.field.toLower();
        if (GoodsCaptionFields.contains(f) && !c.keepCaption) {
            const QString caption = goodFieldCaptions().value(f);
            // List position i is grid column i + 1, after the row number. An empty user caption
            // leaves the declared one in place.
            if (!caption.isEmpty())
                model->setCaption(i + 1, caption);
        } else if (f.startsWith(u"customfield"_s)) {
            const QString caption = customFieldCaptions().value(f);
            if (!caption.isEmpty())
                model->setCaption(i + 1, caption);
        }
    }
}
