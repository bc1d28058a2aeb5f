/*
 * Tests the options and data initialisation windows through their real widgets, against a new
 * database for each test function. init() rebuilds the shared state the windows read: the
 * database, the current user and the decimal lengths. The tests then fill in fields, save or
 * click, and check the results in local settings, tables, shared values and recorded messages.
 * Because that state is global to the process, a test may change the user or close the database,
 * and the next init() puts it back.
 */
#include "client/data/auth/currentuser.h"
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/format/decimallengths.h"
#include "client/data/maintenance/datainit.h"
#include "client/shell/appstate.h"
#include "client/shell/grid/colortext.h"
#include "client/shell/mainwindow.h"
#include "client/system/colorfield.h"
#include "client/system/fm_datainit.h"
#include "client/system/fm_option.h"
#include "client/system/systemwindows.h"
#include "tests/mainwindow/shelltestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Fetched anew on each call, since the process connection is replaced between tests and closed in
// one of them.
QSqlDatabase db() { return Database::connection(); }
int count(const QString &table) { return queryScalar(db(), u"Select Count(*) From "_s + table).toInt(); }

// One row in each of two tables, so the counts tell an emptied database (0 and 0) from an
// untouched one (1 and 1).
void addDocuments()
{
    runBound(db(), u"Insert Into StockBill (StockBillCode, StockTypeID, IsSent) Values ('RK-1', 1, 0)"_s);
    runBound(db(), u"Insert Into Balance (BalanceDate, Type, Money, Title) Values ('2026-03-01', 1, 5, '零售')"_s);
}

// Saves a picture of the window into the folder PELDA_SHOTS names, when it names one.
void shoot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("PELDA_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->show();
    QElapsedTimer clock;
    clock.start();
    // Events have to run for a while after show(), or the picture could miss late layout and
    // painting.
    while (clock.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    window->grab().save(QDir(folder).filePath(name));
}
} // namespace

class TestSystemWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void commandsOpenTheseWindows();
    void optionsRoundTrip();
    void optionsWithoutDatabaseWriteOnlyLocalSettings();
    void dataInitBacksUpThenEmpties();
    void dataInitAnsweredNoChangesNothing();
    void dataInitRefusedForAnotherUser();
};

void TestSystemWindows::initTestCase()
{
    // Done before any test saves options, so that the tests work on settings of their own.
    ShellTest::isolateSettings();
}

void TestSystemWindows::init()
{
    QString error;
    QVERIFY2(ShellTest::freshDatabase(&error), qPrintable(error));
    // User 1 is the one allowed to initialise data; tests of a refusal switch to 2 themselves.
    currentUser().CurrentUserID = 1;
    currentUser().LoggedIn = true;
    // Saving options changes these shared lengths, so without the reset a test would see the
    // values of the one before it.
    decimalLengths() = DecimalLengths{};
}

void TestSystemWindows::commandsOpenTheseWindows()
{
    // Has to come before the lookups, whose result is dereferenced without a check, and before the
    // main window is built.
    registerWindows(systemWindows());
    QCOMPARE(findWindowFactory(u"dataInit"_s)->kind, WindowKind::Modal);
    QCOMPARE(findWindowFactory(u"options"_s)->kind, WindowKind::Modal);
    currentUser().CurrentUserType = 0;
    MainWindow window;
    window.applyRights();
    QVERIFY(window.commandAction(u"options"_s)->isEnabled());
    QVERIFY(window.commandAction(u"dataInit"_s)->isEnabled());
    currentUser().CurrentUserID = 2;
    // The actions are brought up to date by this call, so it is repeated after the user changes.
    window.applyRights();
    QVERIFY(window.commandAction(u"options"_s)->isEnabled());
    QVERIFY(!window.commandAction(u"dataInit"_s)->isEnabled());  // user 1 alone
}

void TestSystemWindows::optionsRoundTrip()
{
    {
        // The block destroys the first dialog before the stored values are checked, and a second
        // dialog later has to load them afresh.
        Fm_Option options;
        QCOMPARE(options.programNameEdit()->text(), AppState::builtInTitle());
        QCOMPARE(options.gridFontSizeBox()->value(), 9);
        QVERIFY(!options.lineColorField()->color().isValid());   // no colour until one is chosen
        QVERIFY(options.decimalsGroup()->isEnabled());
        QCOMPARE(options.amountLengthBox()->maximum(), 8);
        shoot(&options, u"options.png"_s);

        options.programNameEdit()->setText(u"岚溪贸易进销存"_s);
        options.exitTipBox()->setChecked(true);
        options.trayBox()->setChecked(true);
        options.fontColorField()->setColor(QColor(Qt::red));
        options.lineColorField()->setColor(QColor(0x12, 0x34, 0x56));
        options.backColorField()->setColor(QColor(Qt::white));
        options.gridFontSizeBox()->setValue(12);
        // Three different lengths, so that values stored in each other's place would show. The 0
        // checks that no decimals is kept as a real choice.
        options.amountLengthBox()->setValue(3);
        options.priceLengthBox()->setValue(4);
        options.moneyLengthBox()->setValue(0);
        QVERIFY(options.save());
    }
    const auto setting = [](const char *key) { return ReadLocalSetting(u"System"_s, QString::fromLatin1(key)); };
    QCOMPARE(setting("ProgramName"), u"岚溪贸易进销存"_s);
    QCOMPARE(setting("ExitTip"), u"1"_s);
    QCOMPARE(setting("TrayOn"), u"1"_s);
    QCOMPARE(setting("FontColor"), u"clRed"_s);
    // The stored text puts blue first and red last: red 12, green 34 and blue 56 become $00563412.
    // Red and white, by contrast, are stored by name.
    QCOMPARE(setting("LineColor"), u"$00563412"_s);
    QCOMPARE(setting("BackColor"), u"clWhite"_s);
    QCOMPARE(setting("GridFontSize"), u"12"_s);
    QCOMPARE(QueryScalarText(db(), u"Select AmountLength || '/' || PriceLength || '/' || MoneyLength From DecimaLengthSet"_s),
             u"3/4/0"_s);
    // save() must update the lengths held in memory as well as the table row.
    QCOMPARE((QList<int>{decimalLengths().amount, decimalLengths().price, decimalLengths().money}), (QList<int>{3, 4, 0}));

    Fm_Option again;
    QCOMPARE(again.programNameEdit()->text(), u"岚溪贸易进销存"_s);
    QVERIFY(again.exitTipBox()->isChecked());
    QVERIFY(again.trayBox()->isChecked());
    QCOMPARE(again.fontColorField()->color(), QColor(Qt::red));
    QCOMPARE(again.lineColorField()->color(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(again.gridFontSizeBox()->value(), 12);
    QCOMPARE(again.amountLengthBox()->value(), 3);
    QCOMPARE(again.priceLengthBox()->value(), 4);
    QCOMPARE(again.moneyLengthBox()->value(), 0);
}

void TestSystemWindows::optionsWithoutDatabaseWriteOnlyLocalSettings()
{
    // Closed before the dialog is built, which then has to come up with its decimals group
    // disabled.
    Database::close();
    Fm_Option options;
    QVERIFY(!options.decimalsGroup()->isEnabled());
    options.gridFontSizeBox()->setValue(7);
    options.amountLengthBox()->setValue(6);
    QVERIFY(options.save());
    QCOMPARE(ReadLocalSetting(u"System"_s, u"GridFontSize"_s), u"7"_s);
    // The box was set to 6, yet the shared length still reads 2: without a database, saving leaves
    // the decimals alone.
    QCOMPARE(decimalLengths().amount, 2);
}

void TestSystemWindows::dataInitBacksUpThenEmpties()
{
    addDocuments();
    // Set up before the click, so that the dialog's questions are answered and recorded with
    // nobody at the screen.
    MessageLog messages;
    QTemporaryDir folder;
    Fm_DataInit dialog;
    shoot(&dialog, u"datainit.png"_s);
    QVERIFY(dialog.backupBox()->isChecked());  // pg_dump is on the path where the tests run
    const QString path = folder.filePath(u"副本.backup"_s);
    dialog.backupPathEdit()->setText(QDir::toNativeSeparators(path));
    dialog.confirmButton()->click();
    // Compares the whole list, so an additional message, such as a backup error, fails the test as
    // well.
    QCOMPARE(messages.texts(), (QStringList{u"您确认执行数据初始化操作吗,执行后数据不能恢复!"_s, u"数据初始化操作完成！"_s}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Size is 0 for a missing file too, so this covers both a backup that was not written and an
    // empty one.
    QVERIFY(QFileInfo(path).size() > 0);
    QCOMPARE(count(u"StockBill"_s), 0);
    QCOMPARE(count(u"Balance"_s), 0);
}

void TestSystemWindows::dataInitAnsweredNoChangesNothing()
{
    addDocuments();
    MessageLog messages;
    messages.answer = false;
    QTemporaryDir folder;
    Fm_DataInit dialog;
    const QString path = folder.filePath(u"copy.backup"_s);
    dialog.backupPathEdit()->setText(path);
    dialog.confirmButton()->click();
    // A QDialog starts with this result, so the checks on the file and the rows carry the proof.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The backup box keeps its checked default here, so a missing file shows that the question
    // comes before the backup.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(count(u"StockBill"_s), 1);
    QCOMPARE(count(u"Balance"_s), 1);
}

void TestSystemWindows::dataInitRefusedForAnotherUser()
{
    addDocuments();
    currentUser().CurrentUserID = 2;
    MessageLog messages;
    Fm_DataInit dialog;
    // Without a backup, the refusal does not depend on pg_dump or a path.
    dialog.backupBox()->setChecked(false);
    dialog.confirmButton()->click();
    // Looks at the last message alone, so a confirmation asked before the refusal does not matter.
    QCOMPARE(messages.texts().last(), QString::fromUtf16(DataInit::OnlyFirstUserText));
    QVERIFY(dialog.confirmButton()->isEnabled());  // the dialog stays, ready again
    QCOMPARE(count(u"StockBill"_s), 1);
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output is included below, where the
// full class is known.
QTEST_MAIN(TestSystemWindows)
#include "tst_systemwindows.moc"
