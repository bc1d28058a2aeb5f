#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
namespace GoodsCatalogue { struct GoodsPicture; }

// The pictures of one goods record: 80 × 80 thumbnails captioned with their titles, the
// selected picture in a preview pane, and "添加图片", "删除图片", "图片另存为".
class GoodsPicturePage : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsPicturePage(QWidget *parent = nullptr);

    // Shows the pictures of the goods (none for 0) and selects the first.
    void setGoods(int goodsId);
    int goodsId() const { return m_goodsId; }

    // The picture as stored: JPEG for PicType 2, a bitmap otherwise; none when the bytes do
    // not decode (such a row is skipped and kept, never deleted: a missing image plug-in
    // must not cost the pictures).
    static std::optional<QImage> decode(const GoodsCatalogue::GoodsPicture &picture);
    // 80 × 80, 24-bit: the picture scaled to 64 pixels on its longer side, centred inside a
    // one-pixel bevel frame at offset 7.
    static QImage thumbnail(const QImage &picture);

    // The actions behind the buttons, without their file dialogs. Adding takes only
    // existing ".bmp", ".jpg" and ".jpeg" files; other files are ignored.
    bool addPictureFile(const QString &fileName);
    void deleteCurrent();
    bool saveCurrentAs(const QString &fileName);
    QString proposedSaveName() const;

    QListWidget *list() const { return m_list; }
    QLabel *preview() const { return m_preview; }
    // The PicIDs listed, in order.
    QList<int> listedPictures() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSelected();
    void addItem(const GoodsCatalogue::GoodsPicture &picture, const QImage &image);

    int m_goodsId = 0;
    QListWidget *m_list = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_saveAs = nullptr;
    QImage m_shown;
};
