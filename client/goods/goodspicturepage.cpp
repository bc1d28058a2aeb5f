/*
 * Lists, previews, adds, deletes and exports the pictures of one goods record. setGoods() loads
 * and decodes the rows, and addItem() stores what later actions need on the list item itself, so
 * previewing and exporting need no further query. A change of the current item leads to
 * showSelected(), which also runs when the preview pane is resized. Adding and deleting change the
 * database first and the list afterwards, so a failed call leaves the list as it was.
 */
#include "client/goods/goodspicturepage.h"

#include "client/data/db/database.h"
#include "client/data/db/refusal.h"
#include "client/data/goods/goodscatalogue.h"
#include "client/shell/helpers/shellmessages.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int ThumbSize = 80;
constexpr int PictureSide = 64;
// The offset centres the picture area in the tile: 8 + 64 + 8 = 80.
constexpr int PictureOffset = 8;
// Data kept on a list item: key, remark, decoded image, proposed file name and the stored bytes.
// The numbers must stay distinct, or one value would overwrite another.
constexpr int PicIdRole = Qt::UserRole + 1;
constexpr int RemarkRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;
constexpr int FileRole = Qt::UserRole + 4;
constexpr int BytesRole = Qt::UserRole + 5;
// A picture file larger than this is not a goods picture.
constexpr qint64 MaxPictureFile = 32LL * 1024 * 1024;
}

GoodsPicturePage::GoodsPicturePage(QWidget *parent)
    : QWidget(parent)
{
    m_list = new QListWidget(this);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(ThumbSize, ThumbSize));
    m_list->setGridSize(QSize(ThumbSize + 24, ThumbSize + 28));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setMinimumWidth(ThumbSize + 50);

    m_preview = new QLabel(this);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setMinimumSize(160, 160);
    // Keeps the label's size independent of its pixmap. Otherwise a large picture could enlarge
    // the pane, and showSelected(), which measures the pane on a resize, would be working against
    // its own result.
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_preview->setBackgroundRole(QPalette::Base);
    m_preview->setAutoFillBackground(true);
    m_preview->installEventFilter(this);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_list);
    split->addWidget(m_preview);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 360});

    m_add = new QPushButton(u"添加图片"_s, this);
    m_delete = new QPushButton(u"删除图片"_s, this);
    m_saveAs = new QPushButton(u"图片另存为"_s, this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_add, m_delete, m_saveAs}) {
        // Push buttons in a dialog are auto-default, so without this Enter could press a picture
        // button instead of the dialog's default one.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentItemChanged, this, &GoodsPicturePage::showSelected);
    connect(m_add, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, u"添加图片"_s, {}, u"图片文件(*.bmp *.jpg *.jpeg)"_s);
        if (!name.isEmpty())
            addPictureFile(name);
    });
    connect(m_delete, &QPushButton::clicked, this, &GoodsPicturePage::deleteCurrent);
    connect(m_saveAs, &QPushButton::clicked, this, [this] {
        // Checked before the file dialog, so no name is asked for when there is nothing to save.
        if (!m_list->currentItem())
            return;
        const QString name = QFileDialog::getSaveFileName(this, u"图片另存为"_s, proposedSaveName());
        if (!name.isEmpty())
            saveCurrentAs(name);
    });
}

std::optional<QImage> GoodsPicturePage::decode(const GoodsCatalogue::GoodsPicture &picture)
{
    const QImage image = QImage::fromData(picture.picture, picture.picType == GoodsCatalogue::JpegPicture ? "JPEG" : "BMP");
    if (image.isNull())
        return std::nullopt;
    return image;
}

QImage GoodsPicturePage::thumbnail(const QImage &picture)
{
    QImage thumb(ThumbSize, ThumbSize, QImage::Format_RGB888);
    thumb.fill(QColor(240, 240, 240));
    if (picture.isNull())
        return thumb;
    // Small pictures are enlarged as well: 16 x 16 becomes 64 x 64.
    const QImage scaled = picture.scaled(PictureSide, PictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&thumb);
    // The bevel: light above and left, dark below and right, one pixel outside the picture.
    const int first = PictureOffset - 1;
    // The picture area covers pixels 8 to 71, so the frame lines at 7 and 72 lie just outside it.
    const int last = PictureOffset + PictureSide;
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(first, first, last, first);
    painter.drawLine(first, first, first, last);
    // The dark lines are drawn second and so take the two corners they share with the light ones,
    // (72, 7) and (7, 72).
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(first, last, last, last);
    painter.drawLine(last, first, last, last);
    // Centres the shorter side. A 200 x 100 picture is scaled to 64 x 32 and drawn at x = 8 + 0
    // and y = 8 + 16 = 24.
    painter.drawImage(PictureOffset + (PictureSide - scaled.width()) / 2,
                      PictureOffset + (PictureSide - scaled.height()) / 2, scaled);
    return thumb;
}

// Empties the list and the preview first, so nothing of the previous goods remains if the new one
// has no pictures or the query fails.
void GoodsPicturePage::setGoods(int goodsId)
{
    m_goodsId = goodsId;
    m_list->clear();
    m_shown = QImage();
    m_preview->clear();
    if (goodsId != 0) {
        try {
            for (const GoodsCatalogue::GoodsPicture &picture : GoodsCatalogue::loadPictures(Database::connection(), goodsId))
                if (const auto image = decode(picture))
                    addItem(picture, *image);
        } catch (const DbError &failure) {
            ShellMessages::dbError(this, failure);
        }
    }
    // Selecting the first row triggers showSelected() through currentItemChanged, which fills the
    // preview.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // A new goods has no key to attach a picture to, so the buttons stay disabled for 0.
    for (QPushButton *button : {m_add, m_delete, m_saveAs})
        button->setEnabled(goodsId != 0);
}

void GoodsPicturePage::addItem(const GoodsCatalogue::GoodsPicture &picture, const QImage &image)
{
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail(image))), picture.title, m_list);
    item->setData(PicIdRole, picture.picId);
    item->setData(RemarkRole, picture.remark);
    item->setData(ImageRole, image);
    item->setData(FileRole, GoodsCatalogue::proposedSaveName(picture));
    // The stored bytes are kept beside the decoded image so that saving to a file writes them back
    // without encoding the picture again.
    item->setData(BytesRole, picture.picture);
    item->setToolTip(picture.remark.isEmpty() ? picture.title : picture.remark);
}

QList<int> GoodsPicturePage::listedPictures() const
{
    QList<int> ids;
    for (int i = 0; i < m_list->count(); ++i)
        ids << m_list->item(i)->data(PicIdRole).toInt();
    return ids;
}

// Draws the current item in the preview, or clears the pane when there is none. It reads the
// full-size image from the item again, so repeated resizing does not blur the picture.
void GoodsPicturePage::showSelected()
{
    const QListWidgetItem *item = m_list->currentItem();
    m_shown = item ? item->data(ImageRole).value<QImage>() : QImage();
    if (m_shown.isNull()) {
        m_preview->clear();
        return;
    }
    // At its own size when it fits; a larger one scaled down to the pane.
    const QSize room = m_preview->contentsRect().size() - QSize(4, 4);
    // Both sides must fit. A 400 x 300 picture in a 200 x 200 room is drawn as 200 x 150.
    if (m_shown.width() <= room.width() && m_shown.height() <= room.height())
        m_preview->setPixmap(QPixmap::fromImage(m_shown));
    else
        m_preview->setPixmap(QPixmap::fromImage(m_shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool GoodsPicturePage::eventFilter(QObject *watched, QEvent *event)
{
    // The pane's size decides whether the picture is scaled down.
    if (watched == m_preview && event->type() == QEvent::Resize)
        showSelected();
    // The event is passed on, so the label still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

bool GoodsPicturePage::addPictureFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // These cases return without a message; a type of 0 marks a file name that is not accepted as
    // a picture.
    if (m_goodsId == 0 || !info.exists() || GoodsCatalogue::pictureTypeOf(fileName) == 0)
        return false;
    QFile file(fileName);
    // The size is tested before the file is opened, so an oversized file is not read into memory.
    if (info.size() > MaxPictureFile || !file.open(QIODevice::ReadOnly)) {
        ShellMessages::warn(this, u"无法读取文件"_s + fileName);
        return false;
    }
    GoodsCatalogue::GoodsPicture picture;
    picture.goodsId = m_goodsId;
    picture.picture = file.readAll();
    // decode() chooses the format from picType, so it must be set before the check below. An empty
    // or unreadable file fails that check too.
    picture.picType = GoodsCatalogue::pictureTypeOf(fileName);
    picture.title = info.fileName();
    picture.fileName = info.fileName();
    // A file that is no picture of its kind would only be stored to be skipped ever after.
    const auto image = decode(picture);
    if (!image) {
        ShellMessages::inform(this, u"文件"_s + info.fileName() + u"不是有效的图片文件!"_s);
        return false;
    }
    try {
        // The returned key is kept because deleteCurrent() later identifies the row by it.
        picture.picId = GoodsCatalogue::addPicture(Database::connection(), m_goodsId, fileName, picture.picture);
    } catch (const Refusal &refusal) {
        ShellMessages::inform(this, refusal.message());
        return false;
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
        return false;
    }
    addItem(picture, *image);
    // addItem() appends, so the new picture is the last row; making it current shows it in the
    // preview.
    m_list->setCurrentRow(m_list->count() - 1);
    return true;
}

void GoodsPicturePage::deleteCurrent()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !ShellMessages::ask(this, u"您确信要删除该图片吗？"_s))
        return;
    try {
        // The row goes first. If that throws, the item stays in the list and still stands for a
        // stored picture.
        GoodsCatalogue::deletePicture(Database::connection(), item->data(PicIdRole).toInt());
        // Deleting a list item also takes it out of its list. The call after it redraws the
        // preview from the item that is current now, or clears it when none is left.
        delete item;
        showSelected();
    } catch (const DbError &failure) {
        ShellMessages::dbError(this, failure);
    }
}

QString GoodsPicturePage::proposedSaveName() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(FileRole).toString() : QString();
}

bool GoodsPicturePage::saveCurrentAs(const QString &fileName)
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return false;
    // The stored bytes unchanged, written whole under a temporary name first.
    QSaveFile file(fileName);
    // The steps run in order and stop at the first failure. QSaveFile replaces the target on
    // commit(), so until then an existing file of that name keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(item->data(BytesRole).toByteArray()) < 0 || !file.commit()) {
        ShellMessages::warn(this, u"无法写入文件"_s + fileName);
        return false;
    }
    ShellMessages::inform(this, u"图片保存完毕!"_s);
    return true;
}
