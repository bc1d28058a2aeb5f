#include "client/shell/appstate.h"
#include "client/shell/mainwindow.h"
#include "client/shell/startup/serversetdialog.h"
#include "client/shell/startup/splashwindow.h"
#include "client/shell/startup/startupsequence.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The start-up windows as the user sees them. With PELDA_SCREENSHOT_DIR set, the pictures
// are also saved there for a look by eye.
class TestStartupScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void splashIsAFinishedPicture();
    void serverSettingsDialogFitsItsTexts();
    void mainWindowBeforeLogin();

private:
    static void save(const QPixmap &picture, const QString &name)
    {
        const QString folder = qEnvironmentVariable("PELDA_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name));
    }
    QTemporaryDir m_dir;
};

void TestStartupScreens::initTestCase()
{
    PrepareProgramState(m_dir.path());
}

void TestStartupScreens::splashIsAFinishedPicture()
{
    SplashWindow splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    splash.setStatus(u"正在升级数据库,请稍候..."_s + QString(10, u' '));
    const QPixmap picture = splash.grab();
    save(picture, u"splash.png"_s);
    const QImage image = picture.toImage();
    QCOMPARE(image.size(), QSize(422, 253) * picture.devicePixelRatio());
    // A gradient, not a flat fill: the corners differ.
    QVERIFY(image.pixelColor(2, 2) != image.pixelColor(image.width() - 3, image.height() - 3));
    // The product name is drawn in white across the title area.
    int white = 0;
    for (int y = 44; y < 90; ++y)
        for (int x = 22; x < 200; ++x)
            white += image.pixelColor(x, y).lightness() > 240;
    QVERIFY2(white > 300, qPrintable(QString::number(white)));
    // The labels fit their texts.
    for (QLabel *label : splash.findChildren<QLabel *>())
        QVERIFY2(label->width() >= label->sizeHint().width() || label->wordWrap(), qPrintable(label->objectName()));
}

void TestStartupScreens::serverSettingsDialogFitsItsTexts()
{
    ServerSetDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    save(dialog.grab(), u"serversettings.png"_s);
    for (QWidget *child : dialog.findChildren<QWidget *>())
        QVERIFY2(child->width() >= child->minimumSizeHint().width(), qPrintable(child->objectName()));
}

void TestStartupScreens::mainWindowBeforeLogin()
{
    MainWindow window;
    window.resize(1280, 800); // no window manager here to carry out the maximising
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(AppState::mainWindowShown());
    QCOMPARE(window.windowTitle(), AppState::programTitle());
    QTest::qWait(200);
    save(window.grab(), u"mainwindow.png"_s);
}

QTEST_MAIN(TestStartupScreens)
#include "tst_startupscreens.moc"
