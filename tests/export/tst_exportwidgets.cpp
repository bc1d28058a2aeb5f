/*
 * Drives the export wizard, the workbook import, the field map grid and the report chart as a user
 * would, then checks the widgets' state and reads back the files they write. Message boxes and
 * modal dialogs run event loops of their own, so a BoxCloser or a single-shot timer is set up
 * before the call that opens them and acts from inside. The tests share one temporary folder and
 * the remembered export folder, which makes their order matter. With PELDA_SHOTS set, the windows
 * are also saved as pictures.
 */
#include "client/data/spreadsheet/sheetreader.h"
#include "client/reports/charts/chartprintpreview.h"
#include "client/reports/charts/chartsettingsdialog.h"
#include "client/reports/charts/reportchart.h"
#include "client/reports/export/exporttoexceldialog.h"
#include "client/reports/export/exportwizard.h"
#include "client/reports/import/fieldmapgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLocale>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers every message box as it appears and keeps its text.
class BoxCloser : public QObject
{
public:
    // Create one before the action that opens a box. A modal box blocks its caller but keeps the
    // event loop turning, so this timer still fires and can close it.
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // topLevelWidgets() also lists hidden windows, so the visibility test keeps an already
            // closed box from being recorded again.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    texts << box->text();
                    box->accept();
                }
        });
        m_timer.start(20);
    }
    // In order of appearance and never cleared, so tests expect the size to grow by one for each
    // box and look at the last entry.
    QStringList texts;

private:
    QTimer m_timer;
};

// A saved screenshot when PELDA_SHOTS names a folder; nothing otherwise.
void shoot(QWidget *widget, const QString &name)
{
    // Without the variable the function returns before the wait below, so ordinary runs are not
    // slowed down.
    const QString folder = qEnvironmentVariable("PELDA_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(150); // let charts finish their layout
    widget->grab().save(folder + u'/' + name + u".png"_s);
}

// Two goods rows with a name, a quantity and an amount. The parent owns the model; the tests pass
// themselves, so it outlives the dialogs they build on the stack.
QStandardItemModel *goodsModel(QObject *parent)
{
    auto *model = new QStandardItemModel(0, 3, parent);
    const QList<QList<QVariant>> rows = {{u"电源适配器"_s, 12, 35.5}, {u"数据线"_s, 3, 1234.5}};
    for (const auto &values : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : values) {
            auto *item = new QStandardItem;
            // Setting the variant keeps numbers as numbers; building the item from text would hand
            // strings to the export.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}

}

class TestExportWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Keeps the standard paths that Qt redirects in test mode away from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // A folder remembered from an earlier run would otherwise be the starting point where the
        // first test expects Documents.
        QSettings(u"TOVREL"_s, u"PELDANET"_s).remove(u"SOFTWARE/TOVREL/PELDANET/ExportFolder"_s);
    }
    // Qt Test runs slots in the order they are declared. Keep this one ahead of the other
    // exporting tests, since a finished export changes the folder it checks.
    void savesStartInDocumentsThenTheLastFolder();
    void balanceColumnsExportAsShown();
    void importReadsOffTheWindowThreadAndCancels();
    void wizardWalksBothPages();
    void workbookNames_data();
    void workbookNames();
    void entryPointAddsRowNumbersAndKeepsOfferedColumns();
    void fieldMapPicksTargetsByCaption();
    void settingsShowAndEditTheChart();
    void chartPrintsToPdfAndSavesPictures();

private:
    // Deleted together with the test object. Tests write into it under different names, so none
    // reads another's output.
    QTemporaryDir m_dir;
};

void TestExportWidgets::wizardWalksBothPages()
{
    QStandardItemModel *model = goodsModel(this);
    // Each entry holds a model column, a field name and a caption. -1 stands for no model column:
    // the export numbers the rows there itself, as the 1 and 2 read back below show.
    const QList<ExportToExcelDialog::Column> columns = {
        {-1, {u"RecId"_s, u"序号"_s}}, {0, {u"GoodsName"_s, u"商品名称"_s}},
        {1, {u"Amount"_s, u"数量"_s}}, {2, {u"TotalMoney"_s, u"金额"_s}}};
    ExportToExcelDialog wizard(model, columns, u"商品信息"_s);
    wizard.show();
    QPushButton *back = nullptr;
    QPushButton *forward = nullptr;
    // The buttons are looked up by caption while page 1 is showing. The forward button changes its
    // caption on page 2, so the pointers are kept instead of searching again.
    for (QPushButton *b : wizard.findChildren<QPushButton *>()) {
        if (b->text() == u"上一步"_s)
            back = b;
        if (b->text() == u"下一步"_s)
            forward = b;
    }
    QVERIFY(back && forward);
    QVERIFY(!back->isVisible());
    shoot(&wizard, u"export-wizard-page1"_s);

    BoxCloser boxes;
    // No file name is set yet, so the wizard must complain and stay on page 0. QTRY_COMPARE keeps
    // processing events, so it does not matter whether the box closes during click() or after it.
    forward->click();
    QTRY_COMPARE(boxes.texts, QStringList{u"请先输入要导出的文件名!"_s});
    QCOMPARE(wizard.page(), 0);

    // Given without a suffix; the success message further down expects .xlsx to have been added.
    const QString file = m_dir.filePath(u"商品信息"_s);
    wizard.setFileName(file);
    forward->click();
    QCOMPARE(wizard.page(), 1);
    QVERIFY(back->isVisible());
    QCOMPARE(forward->text(), u"完成"_s);
    shoot(&wizard, u"export-wizard-page2"_s);
    // Going back must restore the caption as well as the page, and the file name has to survive,
    // because the next click moves forward without setting it again.
    back->click();
    QCOMPARE(wizard.page(), 0);
    QCOMPARE(forward->text(), u"下一步"_s);
    forward->click();

    // With no column checked the export is refused by a second box and the wizard stays open.
    wizard.setAllChecked(false);
    forward->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts.last(), u"请选择要输出的列"_s);
    QVERIFY(wizard.isVisible());

    wizard.setAllChecked(true);
    // The number is the position in the column list, not the model column: 数量 is entry 2 here
    // although it reads model column 1.
    wizard.setChecked(2, false); // 数量 stays out
    forward->click();
    QTRY_COMPARE(boxes.texts.size(), 3);
    QCOMPARE(boxes.texts.last(), u"数据已导出到"_s + QDir::toNativeSeparators(file + u".xlsx"_s));
    QCOMPARE(wizard.result(), int(QDialog::Accepted));

    // The title row comes first and the unchecked column leaves no gap. Amounts are read back as
    // plain numbers, 35.5 and not 35.50.
    const SheetReadResult back1 = readFirstWorksheet(file + u".xlsx"_s);
    QVERIFY2(back1.ok(), qPrintable(back1.message));
    QCOMPARE(back1.sheet.rows(), (QList<QStringList>{{u"序号"_s, u"商品名称"_s, u"金额"_s},
                                                   {u"1"_s, u"电源适配器"_s, u"35.5"_s},
                                                   {u"2"_s, u"数据线"_s, u"1234.5"_s}}));
}

void TestExportWidgets::workbookNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // The paths in these rows are absolute, so the remembered start folder plays no part in the
    // result.
    QTest::newRow("no suffix") << u"/tmp/销售日报"_s << u"/tmp/销售日报.xlsx"_s;
    // The older suffix is replaced, not extended to a.xls.xlsx.
    QTest::newRow("old suffix") << u"/tmp/a.xls"_s << u"/tmp/a.xlsx"_s;
    // The suffix is recognised in either case and left as typed.
    QTest::newRow("kept") << u"/tmp/a.XLSX"_s << u"/tmp/a.XLSX"_s;
    // What follows the last dot, 05), is part of the title and must not be taken for a suffix and
    // cut off.
    QTest::newRow("dots in the title") << u"/tmp/销售日报(2024.03.05)"_s << u"/tmp/销售日报(2024.03.05).xlsx"_s;
    // Blanks alone give an empty name instead of a file called .xlsx in the start folder.
    QTest::newRow("blank") << u"  "_s << QString();
}

void TestExportWidgets::workbookNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(ExportToExcelDialog::workbookFileName(typed), saved);
}

void TestExportWidgets::entryPointAddsRowNumbersAndKeepsOfferedColumns()
{
    // As a list window calls it: column 0 is the row number column of the grid, the rest
    // are the grid's fields; only offered columns reach the check list.
    QStandardItemModel *model = goodsModel(this);
    const QString file = m_dir.filePath(u"entry.xlsx"_s);
    BoxCloser boxes;
    QStringList offered;
    // Queued before the export call, which blocks in a modal dialog; the timer then fires in that
    // dialog's event loop. The captured locals stay alive because the call returns only after the
    // dialog closes.
    QTimer::singleShot(0, this, [&] {
        auto *wizard = qobject_cast<ExportToExcelDialog *>(QApplication::activeModalWidget());
        QVERIFY(wizard);
        wizard->setFileName(file);
        // The first step leaves the file name page, after which the checked captions are
        // collected; the second step writes the workbook.
        QMetaObject::invokeMethod(wizard, "next");
        offered = wizard->checkedCaptions();
        QMetaObject::invokeMethod(wizard, "next");
    });
    // The last list picks positions in the two name lists, in output order: 3 is 序号, 0 is 商品名称 and
    // 2 is 单价. Position 1, 数量, is not offered and so must be missing from the captions.
    ExportDataSetToExcel(nullptr, model, {u"GoodsName"_s, u"Amount"_s, u"Price"_s, u"RecId"_s},
                         {u"商品名称"_s, u"数量"_s, u"单价"_s, u"序号"_s}, u"t"_s, {3, 0, 2});
    QCOMPARE(offered, (QStringList{u"序号"_s, u"商品名称"_s, u"单价"_s}));
    const SheetReadResult read = readFirstWorksheet(file);
    QVERIFY2(read.ok(), qPrintable(read.message));
    // Row 0 holds the titles, so index 2 is the second goods row, with its generated row number in
    // front.
    QCOMPARE(read.sheet.rows().at(2), (QStringList{u"2"_s, u"数据线"_s, u"1234.5"_s}));
}

void TestExportWidgets::savesStartInDocumentsThenTheLastFolder()
{
    // Runs first: no export has been made yet.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(ExportToExcelDialog::startFolder(), documents);
    // A bare name is placed in the start folder, so this expectation depends on the previous line
    // holding.
    QCOMPARE(ExportToExcelDialog::workbookFileName(u"销售日报"_s), QDir(documents).filePath(u"销售日报.xlsx"_s));
    QStandardItemModel *model = goodsModel(this);
    ExportToExcelDialog wizard(model, {{0, {u"GoodsName"_s, u"商品名称"_s}}}, u"销售日报(2026-12-14)"_s);
    // The title passed to the constructor becomes the proposed file name, and the dashes and
    // brackets of its date are kept.
    QCOMPARE(wizard.proposedPath(), QDir(documents).filePath(u"销售日报(2026-12-14).xlsx"_s));

    QVERIFY(QDir(m_dir.path()).mkpath(u"exports"_s));
    const QString folder = m_dir.filePath(u"exports"_s);
    wizard.setFileName(folder + u"/goods"_s);
    BoxCloser boxes;
    // The first call accepts the file name and turns the page, the second writes the file and
    // announces it in a box.
    wizard.next();
    wizard.next();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(QFileInfo::exists(folder + u"/goods.xlsx"_s));
    // The successful export moves the start folder to where the file went, and bare names now
    // resolve there.
    QCOMPARE(ExportToExcelDialog::startFolder(), folder);
    QCOMPARE(ExportToExcelDialog::workbookFileName(u"other"_s), folder + u"/other.xlsx"_s);
}

void TestExportWidgets::balanceColumnsExportAsShown()
{
    // A grid shows money with its decimals; a balance column goes out as that text.
    class ShownModel : public QStandardItemModel
    {
    public:
        using QStandardItemModel::QStandardItemModel;
        // Columns after the first show two decimals under DisplayRole, while other roles still
        // return the stored number. This lets the test tell which of the two the export took.
        QVariant data(const QModelIndex &index, int role) const override
        {
            const QVariant value = QStandardItemModel::data(index, role);
            if (role == Qt::DisplayRole && index.column() > 0)
                return QLocale::c().toString(value.toDouble(), 'f', 2);
            return value;
        }
    };
    // Has no parent and is declared before the wizard, so it is destroyed after the wizard that
    // points to it.
    ShownModel model(0, 3);
    for (const auto &[title, balance, money] : {std::tuple{u"初始余额"_s, 1234.5, 1234.5},
                                                 std::tuple{u"采购进货产生支出"_s, -20.0, 1254.5}}) {
        QList<QStandardItem *> items;
        for (const QVariant &v : {QVariant(title), QVariant(balance), QVariant(money)}) {
            auto *item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model.appendRow(items);
    }
    const QString file = m_dir.filePath(u"balances.xlsx"_s);
    // The title is empty, so no usable name is proposed and setFileName() has to supply the path.
    ExportToExcelDialog wizard(&model, {{0, {u"Title"_s, u"说明"_s}}, {1, {u"AccountBalance"_s, u"余额"_s}},
                                        {2, {u"Money"_s, u"发生额"_s}}}, QString());
    wizard.setFileName(file);
    BoxCloser boxes;
    wizard.next();
    wizard.next();
    QTRY_COMPARE(boxes.texts.size(), 1);
    const SheetReadResult read = readFirstWorksheet(file);
    QVERIFY2(read.ok(), qPrintable(read.message));
    // Both money columns display 1234.50 for the first row, but just AccountBalance is expected as
    // that text; Money goes out as the number 1234.5. The export therefore decides by field and
    // not by what the model shows.
    QCOMPARE(read.sheet.rows(), (QList<QStringList>{{u"说明"_s, u"余额"_s, u"发生额"_s},
                                                  {u"初始余额"_s, u"1234.50"_s, u"1234.5"_s},
                                                  {u"采购进货产生支出"_s, u"-20.00"_s, u"1254.5"_s}}));
}

void TestExportWidgets::importReadsOffTheWindowThreadAndCancels()
{
    SheetData sheet;
    QVERIFY(readImportWorkbook(nullptr, QStringLiteral(FIXTURES_DIR "/goods.xlsx"), &sheet));
    QCOMPARE(sheet.cell(1, 0), u"电源适配器"_s);

    // A sheet that takes a while: 120 MB of spaces, a few hundred kilobytes on disk. "取消"
    // stops it without a message and leaves the sheet empty.
    const QString big = m_dir.filePath(u"slow.xlsx"_s);
    QProcess python;
    // Writes a minimal one-sheet workbook with a single cell. The filler goes out in 120 blocks of
    // 1 MiB, so the script does not hold the whole sheet in memory, and runs of spaces compress to
    // very little.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, uR"(
import sys, zipfile
main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', '<workbook ' + main + ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as f:
        f.write(('<worksheet ' + main + '><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row>').encode())
        block = b' ' * (1 << 20)
        for _ in range(120):
            f.write(block)
        f.write(b'</sheetData></worksheet>')
)"_s, big});
    // If the script fails, the test stops here; a missing or broken workbook would also make the
    // read return false and look like a cancel.
    QVERIFY(python.waitForFinished(60000) && python.exitCode() == 0);
    bool cancelled = false;
    // Fires once from the event loop that runs during the import. It can act just because the
    // reading happens on another thread, and the progress dialog must already exist by then.
    QTimer::singleShot(0, this, [&cancelled] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<QProgressDialog *>(w)) {
                progress->cancel();
                cancelled = true;
            }
    });
    BoxCloser boxes;
    // Drops the rows of the first workbook, so a row count of 0 afterwards shows that the
    // cancelled read added nothing.
    sheet = SheetData();
    QVERIFY(!readImportWorkbook(nullptr, big, &sheet));
    // Tells a real cancel from a read that failed for some other reason.
    QVERIFY(cancelled);
    QCOMPARE(sheet.rowCount(), 0);
    // Gives the box closer, which looks every 20 ms, several chances to catch a late message.
    QTest::qWait(100);
    QVERIFY(boxes.texts.isEmpty());
}

void TestExportWidgets::fieldMapPicksTargetsByCaption()
{
    FieldMapGrid grid;
    // Each target has an id, a field name and a caption. Ids are not positions: 数量 is the fourth
    // entry but has id 6. Id 0 means do not import and is the answer for unmatched titles.
    grid.setTargets({{0, u"None"_s, u"不导入"_s}, {1, u"GoodsName"_s, u"商品名称"_s},
                     {2, u"GoodCode"_s, u"商品编码"_s}, {6, u"Amount"_s, u"数量"_s}});
    const SheetReadResult read = readFirstWorksheet(QStringLiteral(FIXTURES_DIR "/goods.xlsx"));
    QVERIFY(read.ok());
    // Loading the sheet matches its titles to the captions at once; the targets must be set
    // beforehand for that.
    grid.setSheet(read.sheet);
    QCOMPARE(grid.rowCount(), 7);
    QCOMPARE(grid.targetFor(0), 1); // 商品名称
    QCOMPARE(grid.targetFor(1), 6); // 数量
    QCOMPARE(grid.targetFor(2), 0); // 单价 is not a target here
    // columnOf() is the reverse of targetFor() and gives -1 while no sheet column feeds the
    // target.
    QCOMPARE(grid.columnOf(2), -1);
    grid.setTargetFor(4, 2);
    QCOMPARE(grid.columnOf(2), 4);
    QCOMPARE(grid.table()->item(0, 1)->text(), u"商品名称"_s);
    // The title cell comes from the sheet and is read-only; the choice of target is what the user
    // edits.
    QVERIFY(!(grid.table()->item(0, 1)->flags() & Qt::ItemIsEditable));

    grid.resize(520, 300);
    grid.show();
    shoot(&grid, u"field-map-grid"_s);

    // An empty sheet must clear the rows of the previous one.
    grid.setSheet(SheetData());
    QCOMPARE(grid.rowCount(), 0);
    // Blanks around a title are ignored, so " 数量 " still finds id 6, and an empty title falls to
    // 0.
    QCOMPARE(FieldMapGrid::matchTitles({u" 数量 "_s, QString()}, grid.targets()), (QList<int>{6, 0}));
}

void TestExportWidgets::settingsShowAndEditTheChart()
{
    ReportChart chart;
    chart.resize(640, 420);
    chart.setTitle(u"2024年01月至2024年04月收支分析图"_s);
    chart.setData({u"1月"_s, u"2月"_s, u"3月"_s, u"4月"_s},
                  {{u"收入"_s, Qt::red, {1200, 800, 1500, 900}}, {u"支出"_s, Qt::blue, {700, 950, 400, 600}}});
    chart.show();
    shoot(&chart, u"chart-bars"_s);
    ChartLook look;
    look.legendVisible = false;
    look.offsetX = 30;
    look.zoomPercent = 110;
    // Set before the dialog is built, so the dialog has to pick up its starting values from the
    // chart and not from defaults.
    chart.setLook(look);
    shoot(&chart, u"chart-bars-moved"_s);

    ChartSettingsDialog dialog(&chart);
    QVERIFY(!dialog.legendBox()->isChecked());
    QCOMPARE(dialog.horizontalOffset()->value(), 30);
    QCOMPARE(dialog.zoom()->value(), 110);
    QVERIFY(dialog.resetZoomButton()->isEnabled());

    // The dialog is never accepted: each control has to change the chart as soon as it is moved,
    // which the checks on chart.look() rely on.
    dialog.legendBox()->setChecked(true);
    dialog.verticalOffset()->setValue(-20);
    dialog.gradientBox()->setChecked(true);
    dialog.setGradientEnd(QColor(0x20, 0x40, 0x80));
    QVERIFY(chart.look().legendVisible);
    QCOMPARE(chart.look().offsetY, -20);
    QVERIFY(chart.look().gradient);
    QCOMPARE(chart.look().gradientEnd, QColor(0x20, 0x40, 0x80));
    // Checks the legend that is drawn as well as the stored setting, since the two could drift
    // apart.
    QVERIFY(chart.chart()->legend()->isVisible());

    // Zoom goes from 110 back to 100, and the button disables itself because there is nothing left
    // to reset.
    dialog.resetZoomButton()->click();
    QCOMPARE(chart.zoomPercent(), 100);
    QVERIFY(!dialog.resetZoomButton()->isEnabled());
    dialog.show();
    shoot(&dialog, u"chart-settings-background"_s);
    dialog.findChild<QTabWidget *>()->setCurrentIndex(1);
    shoot(&dialog, u"chart-settings-shape"_s);

    // Takes back the shifts made above, so the line and pie pictures are drawn unmoved.
    dialog.horizontalOffset()->setValue(0);
    dialog.verticalOffset()->setValue(0);
    chart.setKind(ReportChart::Kind::Lines);
    shoot(&chart, u"chart-lines"_s);
    chart.setTitle(u"分类汇总情况(支出)"_s);
    chart.setShares({u"房租"_s, u"水电"_s, u"工资"_s}, {3000, 450, 8000});
    chart.setTextFont(QFont(u"宋体"_s, 9));
    chart.setValueMarksVisible(true);
    chart.setKind(ReportChart::Kind::Pie);
    shoot(&chart, u"chart-pie"_s);
}

void TestExportWidgets::chartPrintsToPdfAndSavesPictures()
{
    ReportChart chart;
    chart.resize(600, 400);
    chart.setTitle(u"分类汇总情况(收入)"_s);
    chart.setShares({u"销售"_s, u"利息"_s}, {9000, 120});
    chart.setValueMarksVisible(true);
    chart.show();

    const QString bmp = m_dir.filePath(u"chart.bmp"_s);
    QVERIFY(chart.savePicture(bmp));
    // The picture takes the size of the widget, 600 by 400, and not a fixed export size.
    QCOMPARE(QImage(bmp).size(), QSize(600, 400));

    QPrinter printer(QPrinter::HighResolution);
    // With PDF output the print goes to the file named below, so no printer has to be installed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(u"chart.pdf"_s);
    printer.setOutputFileName(pdf);
    // Works on the chart and the printer through pointers, so both are declared first and
    // destroyed after it.
    ChartPrintPreview preview(&chart, &printer);
    preview.setLandscape(true);
    preview.show();
    shoot(&preview, u"chart-print-preview"_s);
    preview.printNow();
    QVERIFY(QFileInfo(pdf).size() > 0);

    QProcess text;
    // The dash sends the extracted text to standard output. Finding the title there proves that it
    // was printed as text with a usable font mapping, not as a picture.
    text.start(u"pdftotext"_s, {pdf, u"-"_s});
    QVERIFY(text.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(u"分类汇总情况(收入)"_s));
}

// Creates a QApplication, which widgets require.
QTEST_MAIN(TestExportWidgets)
#include "tst_exportwidgets.moc"
