// Shows the goods catalogue with a category tree and the goods editor's three pages (with
// pictures) over a small SQLite database and saves each as a PNG into the folder given.
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/goods/fm_goodsinfo.h"
#include "client/goods/fm_goodssearch.h"
#include "client/goods/fm_goodsset.h"
#include "client/goods/fm_salepriceset.h"
#include "client/goods/goodspicturepage.h"
#include "client/goods/goodswindow.h"
#include "client/shell/listwindow/treepanel.h"
#include "client/shell/grid/tabletree.h"
#include "tests/support/screenshots.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using ScreenShots::shoot;

namespace {
// A made-up product photo: a gradient with a pencil drawn on it.
QByteArray picture(const QColor &colour, QSize size, const char *format)
{
    // A new QImage has undefined pixels, so the gradient below has to cover the whole area before
    // anything else is drawn.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fade(0, 0, size.width(), size.height());
    fade.setColorAt(0, Qt::white);
    fade.setColorAt(1, colour.lighter(160));
    painter.fillRect(image.rect(), fade);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre first, so the rotation turns the pencil about the middle of
    // the picture and its shape can be given around zero.
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(-30);
    // For 640 by 420 the length is 426, so the body runs from -213 to 213 across and from -30 to
    // 30 down. The tip starts at 213 and ends 80 further on, at 293.
    const int length = size.width() * 2 / 3;
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRect(-length / 2, -size.height() / 14, length, size.height() / 7);
    painter.setBrush(QColor(240, 210, 160));
    const QPointF tip[] = {{length / 2.0, -size.height() / 14.0}, {length / 2.0 + size.width() / 8.0, 0},
                           {length / 2.0, size.height() / 14.0}};
    painter.drawPolygon(tip, 3);
    // Painting is ended before the image is saved, so that all drawing is finished when its pixels
    // are read.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into memory, and the format name decides whether the bytes become a
    // JPEG or a BMP.
    image.save(&buffer, format);
    return bytes;
}
} // namespace

int main(int argc, char **argv)
{
    ScreenShots::Session session(argc, argv, u"/tmp/goods-shots"_s);
    if (!session.openDatabase())
        return 1;
    const QSqlDatabase db = Database::connection();
    // The defaults must be in place first, because the category and the unit used below are looked
    // up in them by their smallest id.
    GoodsCatalogue::ensureCatalogueDefaults(db);
    // There is no Where clause, so every category present takes this name. It has to run before
    // the others are added.
    runBound(db, u"Update GoodsType Set GoodsTypeName='办公用品'"_s);
    const int office = queryScalar(db, u"Select Min(GoodsTypeID) From GoodsType"_s).toInt();
    const int pens = GoodsCatalogue::addCategory(db, office, u"书写工具"_s);
    GoodsCatalogue::addCategory(db, office, u"纸张本册"_s);
    // A parent of 0 puts a category at the top of the tree. This id is kept because the next
    // category goes below it, as pens and paper go below office.
    const int hardware = GoodsCatalogue::addCategory(db, 0, u"五金工具"_s);
    GoodsCatalogue::addCategory(db, hardware, u"螺丝螺母"_s);
    GoodsCatalogue::addCategory(db, 0, u"电子产品"_s);
    const int unit = queryScalar(db, u"Select Min(GoodsUnitID) From GoodsUnit"_s).toInt();
    struct Row { QString name, code, spec, model, brand, area, maker; double stock, sale; };
    const QList<Row> rows = {
        {u"绘图铅笔"_s, u"BJ-001"_s, u"HB"_s, u"6100"_s, u"中华"_s, u"上海"_s, u"中国第一铅笔有限公司"_s, 0.85, 1.5},
        {u"自动铅笔"_s, u"BJ-002"_s, u"0.5mm"_s, u"MP-5"_s, u"晨光"_s, u"上海"_s, u"晨光文具股份有限公司"_s, 4.2, 8},
        {u"中性笔"_s, u"BJ-003"_s, u"0.5mm 黑"_s, u"GP-1280"_s, u"晨光"_s, u"上海"_s, u"晨光文具股份有限公司"_s, 1.1, 2.5},
        {u"钢笔"_s, u"BJ-004"_s, u"F尖"_s, u"388"_s, u"英雄"_s, u"上海"_s, u"上海英雄金笔厂"_s, 18, 35},
        {u"白板笔"_s, u"BJ-005"_s, u"蓝色"_s, u"WB-01"_s, u"得力"_s, u"宁波"_s, u"得力集团有限公司"_s, 2.3, 4.5},
    };
    // Keeps the id of the first goods saved, which later receives the pictures and is opened in
    // the editor. While it is 0, no goods have been saved yet.
    int first = 0;
    for (const Row &r : rows) {
        // The map starts with the values for new goods in the pens category, and the row's own
        // values are then put over them.
        QVariantMap values = GoodsCatalogue::newGoods(pens);
        values.insert(u"GoodsName"_s, r.name);
        values.insert(u"GoodCode"_s, r.code);
        values.insert(u"Spec"_s, r.spec);
        values.insert(u"Model"_s, r.model);
        values.insert(u"Brand"_s, r.brand);
        values.insert(u"ProducingArea"_s, r.area);
        values.insert(u"Manufacturer"_s, r.maker);
        values.insert(u"StockPrice"_s, r.stock);
        values.insert(u"UnitPrice"_s, r.sale);
        values.insert(u"SalePrice"_s, r.sale);
        values.insert(u"LowerStorage"_s, 50);
        values.insert(u"TopStorage"_s, 500);
        values.insert(u"GoodsUnitID"_s, unit);
        values.insert(u"KeepQualityTerm"_s, 720);
        values.insert(u"ProduceDate"_s, QDate(2026, 9, 1));
        values.insert(u"Color"_s, u"黑色"_s);
        values.insert(u"BarCode"_s, u"69012345%1"_s.arg(first + 1001));
        values.insert(u"Remark"_s, u"常用办公文具"_s);
        // The duplicate check can be skipped because the names and codes in the list all differ.
        const int id = GoodsCatalogue::saveGoods(db, values, GoodsCatalogue::DuplicateCheck::Skip);
        if (first == 0)
            first = id;
    }
    // The pictures pass through files so that addPicture gets a name and the bytes read from it.
    // The folder is deleted with its contents when main returns.
    QTemporaryDir files;
    const QString jpeg = files.filePath(u"铅笔正面.jpg"_s);
    const QString bmp = files.filePath(u"铅笔侧面.bmp"_s);
    for (const auto &[name, bytes] : QList<std::pair<QString, QByteArray>>{
             {jpeg, picture(QColor(30, 110, 60), QSize(640, 420), "JPEG")},
             {bmp, picture(QColor(200, 60, 40), QSize(300, 300), "BMP")}}) {
        // The file object ends with each pass of the loop, which closes the file and flushes it
        // before the next loop reads it.
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    for (const QString &name : {jpeg, bmp}) {
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        GoodsCatalogue::addPicture(db, first, name, file.readAll());
    }

    // The windows are built only after the goods and pictures are stored, so they find the data
    // when they load.
    GoodsWindow window;
    window.resize(1180, 560);
    // Selecting the pens category points the catalogue at the one that all five goods were saved
    // under.
    window.categories()->selectKey(pens);
    shoot(&window, u"catalogue.png"_s);

    Fm_GoodsInfo editor(first, pens);
    // Pages count from 0 but the pictures from 1, so page 0 is saved as editor-page1.png and page
    // 2 as editor-page3.png.
    for (int page = 0; page < 3; ++page) {
        editor.pages()->setCurrentIndex(page);
        shoot(&editor, u"editor-page%1.png"_s.arg(page + 1));
    }
    // The three prices are handed over directly, so this dialog does not depend on the goods saved
    // above.
    Fm_SalePriceSet prices({{u"SalePrice"_s, 1.5}, {u"SalePrice2"_s, 1.4}, {u"SalePrice3"_s, 1.3}});
    shoot(&prices, u"sale-prices.png"_s);
    Fm_GoodsSearch search;
    shoot(&search, u"search.png"_s);
    Fm_GoodsSet goodsSettings;
    shoot(&goodsSettings, u"settings.png"_s);
    Database::close();
    return 0;
}
