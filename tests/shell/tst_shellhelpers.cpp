/*
 * Checks the shell's smaller parts: the search for MDI windows, the text input box, the combo list
 * width, the server settings dialog, the splash window, the program title and the Chinese button
 * texts. The tests share one folder, and init deletes the settings file in it so that each test
 * begins with defaults. A call that blocks in a modal dialog is driven by whenModal, which has to
 * be set up before that call. The dialog is then inspected and closed from a timer while the call
 * is still waiting.
 */
#include "client/shell/appstate.h"
#include "client/shell/helpers/combowidth.h"
#include "client/shell/helpers/findmdichild.h"
#include "client/shell/helpers/inputtextdialog.h"
#include "client/shell/helpers/shellmessages.h"
#include "client/shell/startup/serversetdialog.h"
#include "client/shell/startup/splashwindow.h"
#include "client/shell/startup/startupsequence.h"
#include "common/dateformats.h"
#include "common/qttranslation.h"
#include "common/version.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

// Empty windows that differ only in their meta-object, by which the search tells them apart.
// Without Q_OBJECT, staticMetaObject would be the one of QWidget and a search for the class would
// match any widget.
class ListWindowA : public QWidget
{
    Q_OBJECT
};
// Shows that a search for the base class also finds windows of a derived one.
class DerivedFromA : public ListWindowA
{
    Q_OBJECT
};
class ListWindowB : public QWidget
{
    Q_OBJECT
};

class TestShellHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void findMdiChild_data();
    void findMdiChild();
    void findMdiChildScansFromTheLastAndShows();
    void inputTextDialog_data();
    void inputTextDialog();
    void fitComboDropDownWidth();
    void serverSetDialogShowsAndSavesTheSettings();
    void serverSetDialogCancelWritesNothing();
    void serverSetDialogRefusesUnusablePorts();
    void splashShowsVersionAndStatus();
    void programStateFromTheSettings();
    void standardButtonsReadChinese();

private:
    // Runs `act` on the modal dialog as soon as it is up.
    static void whenModal(const std::function<void(QWidget *)> &act)
    {
        // Allocated on the heap because the dialog opens only after this function has returned;
        // the timer deletes itself once it has found one.
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // Stopped before act runs: act may run an event loop of its own, and a further
                // tick would call it a second time.
                timer->stop();
                timer->deleteLater();
                act(modal);
            }
        });
        timer->start();
    }

    // Lives as long as the test object, so files in it remain from one test to the next.
    QTemporaryDir m_dir;
};

void TestShellHelpers::init()
{
    QVERIFY(m_dir.isValid());
    // Settings saved by an earlier test would otherwise replace the defaults, and the checks that
    // no file was written would fail.
    QFile::remove(m_dir.filePath(u"PeldaClient.ini"_s));
    AppState::initialize(m_dir.path());
}

void TestShellHelpers::findMdiChild_data()
{
    QTest::addColumn<QString>("searchClass"); // "A" or "B"
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("found");       // caption of the window found, or empty
    // Three windows qualify, as the derived class counts too; it was added last and therefore
    // wins.
    QTest::newRow("class only: the last added matching one") << u"A"_s << QString() << u"派生窗口"_s;
    QTest::newRow("caption matches exactly") << u"A"_s << u"入库登记"_s << u"入库登记"_s;
    QTest::newRow("derived class matches") << u"A"_s << u"派生窗口"_s << u"派生窗口"_s;
    QTest::newRow("caption must match whole") << u"A"_s << u"入库"_s << QString();
    QTest::newRow("caption differs in case") << u"A"_s << u"list"_s << QString();
    QTest::newRow("other class with that caption") << u"B"_s << u"入库登记"_s << QString();
    QTest::newRow("other class") << u"B"_s << QString() << u"出库登记"_s;
}

void TestShellHelpers::findMdiChild()
{
    QFETCH(QString, searchClass);
    QFETCH(QString, caption);
    QFETCH(QString, found);
    QMdiArea mdi;
    // The sub-window takes ownership of the widget, so nothing is deleted here.
    const auto add = [&](QWidget *w, const QString &title) {
        w->setWindowTitle(title);
        mdi.addSubWindow(w)->show();
    };
    add(new ListWindowA, u"入库登记"_s);
    add(new ListWindowA, u"List"_s);
    add(new ListWindowB, u"出库登记"_s);
    add(new DerivedFromA, u"派生窗口"_s);
    const QMetaObject &meta = searchClass == u"A"_s ? ListWindowA::staticMetaObject : ListWindowB::staticMetaObject;
    // This overload returns the sub-window, while the template used in the next test returns the
    // inner widget. A null result becomes the empty caption that the rows expect.
    QMdiSubWindow *sub = FindMdiChild(&mdi, meta, caption, false);
    QCOMPARE(sub ? sub->widget()->windowTitle() : QString(), found);
}

void TestShellHelpers::findMdiChildScansFromTheLastAndShows()
{
    QMainWindow frame;
    auto *mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    frame.show();
    auto *first = new ListWindowA;
    first->setWindowTitle(u"一"_s);
    auto *second = new ListWindowA;
    second->setWindowTitle(u"二"_s);
    mdi->addSubWindow(first)->show();
    QMdiSubWindow *secondSub = mdi->addSubWindow(second);
    secondSub->show();
    // The first window is made active, so finding the second cannot be due to its being the active
    // one, and a change of activation becomes visible.
    mdi->setActiveSubWindow(mdi->subWindowList().first());

    // Without the show flag nothing moves.
    QCOMPARE(FindMdiChild<ListWindowA>(mdi, QString(), false), second);
    QCOMPARE(mdi->activeSubWindow()->widget(), first);
    // With it, the match is brought to the front.
    QCOMPARE(FindMdiChild<ListWindowA>(mdi), second);
    QCOMPARE(mdi->activeSubWindow(), secondSub);
    QCOMPARE(FindMdiChild<ListWindowA>(mdi, u"一"_s), first);
    QCOMPARE(mdi->activeSubWindow()->widget(), first);
    // No window of the class and no MDI area at all both give null.
    QCOMPARE(FindMdiChild<ListWindowB>(mdi), nullptr);
    QCOMPARE(FindMdiChild<ListWindowA>(nullptr), nullptr);
}

void TestShellHelpers::inputTextDialog_data()
{
    QTest::addColumn<bool>("masked");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("OK copies the text") << false << true << u"零售类"_s << u"零售类"_s;
    QTest::newRow("Cancel leaves it") << false << false << u"零售类"_s << u"原值"_s;
    QTest::newRow("masked OK") << true << true << u"pw"_s << u"pw"_s;
    // The limit of the edit also cuts text set by the program: of 300 characters 255 remain.
    QTest::newRow("at most 255 characters") << false << true << QString(300, u'x') << QString(255, u'x');
}

void TestShellHelpers::inputTextDialog()
{
    QFETCH(bool, masked);
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QString text = u"原值"_s;
    // A failing check inside the handler leaves only the handler, so this flag proves that it ran
    // to its end.
    bool checked = false;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<InputTextWindow *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"类别名称"_s);
        QVERIFY(dialog->findChild<QLabel *>()->wordWrap());
        QLineEdit *edit = dialog->edit();
        QCOMPARE(edit->selectedText(), u"原值"_s); // the old text, all selected
        QCOMPARE(edit->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
        edit->setText(typed);
        checked = true;
        ok ? dialog->accept() : dialog->reject();
    });
    // Blocks until the handler above has closed the dialog; its result is OK or Cancel as the row
    // asks.
    QCOMPARE(InputTextDialog(u"类别名称"_s, u"请输入新的类别名称："_s, text, masked), ok);
    QVERIFY(checked);
    QCOMPARE(text, result);
}

void TestShellHelpers::fitComboDropDownWidth()
{
    QComboBox combo;
    combo.addItems({u"12"_s, u"销售日报表"_s, u"abcd"_s});
    FitComboDropDownWidth(&combo);
    // The unit of the width is one digit. The longest entry counts as 10 digits, so with a digit
    // of 8 pixels the list gets 10 * 8 + 25 = 105.
    const int zero = QFontMetrics(combo.font()).horizontalAdvance(u'0');
    // Five Chinese characters count as ten.
    QCOMPARE(combo.view()->minimumWidth(), 10 * zero + 25);
    combo.clear();
    FitComboDropDownWidth(&combo);
    // An emptied list shrinks back to the fixed margin and does not keep the former width.
    QCOMPARE(combo.view()->minimumWidth(), 25);
}

void TestShellHelpers::serverSetDialogShowsAndSavesTheSettings()
{
    // Only the address is stored; the two ports must then show their defaults.
    WriteLocalSetting(u"System"_s, u"ServerIP"_s, u"192.168.1.9"_s);
    ServerSetDialog dialog;
    QCOMPARE(dialog.objectName(), u"Fm_ServerSet"_s);
    QCOMPARE(dialog.windowTitle(), u"服务器设置"_s);
    QCOMPARE(dialog.serverEdit()->text(), u"192.168.1.9"_s);
    QCOMPARE(dialog.serverEdit()->placeholderText(), u"(输入服务器IP)"_s);
    QCOMPARE(dialog.serverPortEdit()->text(), u"5991"_s);
    QCOMPARE(dialog.clientPortEdit()->text(), u"5990"_s);
    QVERIFY(dialog.serverPortEdit()->alignment() & Qt::AlignRight);
    QStringList labels;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    // The labels are compared in the order of the dialog's children. The outer parentheses keep
    // the macro from splitting the braces at their commas.
    QCOMPARE(labels, (QStringList{u"服务器地址："_s, u"服务器端口："_s, u"本机端口："_s}));

    dialog.serverEdit()->setText(u"db-host"_s);
    dialog.serverPortEdit()->setText(u"6001"_s);
    dialog.clientPortEdit()->setText(u"6002"_s);
    // A real click, which works only if the button is enabled and connected; calling accept()
    // would pass over both.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ReadServerAddress(), u"db-host"_s);
    QCOMPARE(ReadLocalSetting(u"ServicePort"_s, u"Server"_s), u"6001"_s);
    QCOMPARE(ReadLocalSetting(u"ServicePort"_s, u"Client"_s), u"6002"_s);
}

void TestShellHelpers::serverSetDialogCancelWritesNothing()
{
    ServerSetDialog dialog;
    dialog.serverEdit()->setText(u"db-host"_s);
    dialog.findChild<QPushButton *>(u"Btn_Cancel"_s)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // init removed the file, so its absence shows that cancelling saved nothing.
    QVERIFY(!QFile::exists(AppState::localSettingsPath()));
}

void TestShellHelpers::serverSetDialogRefusesUnusablePorts()
{
    ServerSetDialog dialog;
    QLineEdit *port = dialog.serverPortEdit();
    port->clear();
    // Typed key by key, because only keyboard input is checked character by character: of "12a-3"
    // the digits 1, 2 and 3 get in.
    QTest::keyClicks(port, u"12a-3"_s); // letters and signs do not get in
    QCOMPARE(port->text(), u"123"_s);
    QVERIFY(dialog.okButton()->isEnabled());
    // Text set by the program is not held back by the edit's validator, so the button has to react
    // to the unusable value.
    port->setText(u"0"_s);
    QVERIFY(!dialog.okButton()->isEnabled());
    // Goes round the disabled button, so the dialog itself must refuse to save.
    dialog.accept(); // e.g. Enter on the default button
    QVERIFY(dialog.isHidden() && dialog.result() != QDialog::Accepted);
    QVERIFY(!QFile::exists(AppState::localSettingsPath()));
}

void TestShellHelpers::splashShowsVersionAndStatus()
{
    QCOMPARE(SplashWindow::versionCaption(ShortVersionText(u"2.1.3.45"_s)), u"V2.13版"_s);
    QCOMPARE(SplashWindow::versionCaption(QString()), u"V版"_s);

    ShowSplashStatus(u"nobody listens"_s); // no splash: nothing happens
    // On the heap so that it can be deleted in mid-test; a status sent afterwards must not reach
    // the destroyed window.
    auto *splash = new SplashWindow;
    QCOMPARE(splash->objectName(), u"FM_Splash"_s);
    QCOMPARE(splash->size(), QSize(422, 253));
    QCOMPARE(splash->status(), u"正在启动..."_s);
    splash->show();
    QCOMPARE(splash->versionText(), u"V"_s + ShortVersionText() + u"版"_s);
    QCOMPARE(splash->findChild<QLabel *>(u"Lbl_Version"_s)->text(), splash->versionText());
    ShowSplashStatus(u"正在升级数据库,请稍候..."_s);
    QCOMPARE(splash->findChild<QLabel *>(u"LblTip"_s)->text(), u"正在升级数据库,请稍候..."_s);
    delete splash;
    ShowSplashStatus(u"after the splash is gone"_s);
}

void TestShellHelpers::programStateFromTheSettings()
{
    WriteLocalSetting(u"System"_s, u"ProgramName"_s, u"东方商贸进销存"_s);
    // Set to true beforehand, so that the check below shows it being reset.
    AppState::setMainWindowShown(true);
    PrepareProgramState(m_dir.path());
    QCOMPARE(AppState::programTitle(), u"东方商贸进销存"_s);
    QCOMPARE(QGuiApplication::applicationDisplayName(), u"东方商贸进销存"_s);
    QVERIFY(QFileInfo(AppState::layoutFolder()).isDir());
    QVERIFY(!AppState::mainWindowShown());
    QCOMPARE(dateFormats().shortDate, u"yyyy-MM-dd"_s);

    // Without the file the built-in title has to return; the configured one must not stay from the
    // first call.
    QFile::remove(AppState::localSettingsPath());
    PrepareProgramState(m_dir.path());
    QCOMPARE(AppState::programTitle(), u"岚澈进销存管理软件SQL网络版"_s);
}

void TestShellHelpers::standardButtonsReadChinese()
{
    // Must come before the boxes are made, as their button texts are looked up when the buttons
    // are created.
    QVERIFY(installQtChineseTranslation());
    // Qt's texts carry the shortcut after the word, as in "是(&Y)"; the word is what counts.
    const auto word = [](const QAbstractButton *button) {
        // Removes either a whole shortcut such as "(&Y)" or a single "&", so "是(&Y)" becomes "是".
        // A missing button gives an empty text and fails the comparison without a crash.
        return button ? button->text().remove(QRegularExpression(u"\\(&.\\)|&"_s)) : QString();
    };
    QMessageBox box(QMessageBox::Information, u"提示"_s, u"保存成功。"_s, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(word(box.button(QMessageBox::Ok)), u"确定"_s);
    QCOMPARE(word(box.button(QMessageBox::Cancel)), u"取消"_s);

    // The shell's own question box.
    QStringList seen;
    whenModal([&seen, word](QWidget *modal) {
        auto *question = qobject_cast<QMessageBox *>(modal);
        if (!question)
            return;
        seen << word(question->button(QMessageBox::Yes)) << word(question->button(QMessageBox::No));
        // Answering No ends the modal loop, and ask then returns false.
        question->button(QMessageBox::No)->click();
    });
    QVERIFY(!ShellMessages::ask(nullptr, u"您确信要注销吗？"_s));
    QCOMPARE(seen, (QStringList{u"是"_s, u"否"_s}));
}

QTEST_MAIN(TestShellHelpers)
#include "tst_shellhelpers.moc"
