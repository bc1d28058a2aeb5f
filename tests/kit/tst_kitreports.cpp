/*
 * Prints reports to PDF and reads the text back, and works the report designer and its editor
 * without a user. init() prepares a fresh database with 60 storages and a company name. The print
 * tests build a PrintRequest over a query model, let ReportPrinting choose between the stored
 * default layout and the built-in one, and search the text that pdftotext extracts. The designer
 * tests work on rows in ReportList and answer the windows that open through timers, which must be
 * set before the call that waits for them.
 */
#include "client/data/db/database.h"
#include "client/data/db/sqlrun.h"
#include "client/data/db/transaction.h"
#include "client/data/reporting/reportlayout.h"
#include "client/data/reporting/reportstore.h"
#include "client/data/schema/schema.h"
#include "client/reports/designer/layoutcanvas.h"
#include "client/reports/designer/reportdesign.h"
#include "client/reports/designer/reporteditor.h"
#include "client/reports/engine/reportprinting.h"
#include "client/reports/engine/reportrenderer.h"
#include "client/reports/engine/reportrequests.h"
#include "tests/support/testdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
// The page counts and the last name expected, 仓库060, depend on this number.
const int Storages = 60;
// Kind and SubKind together identify the report whose stored layouts are looked up. The designer
// tests use other numbers.
const int Kind = 80;
const int SubKind = 1;

ReportLayout builtInStorageLayout()
{
    // RecNo is not a field of the query in storageRequest(); the rows are numbered in printing.
    // The middle numbers are width weights.
    return tabularLayout(u"仓库列表"_s, {{u"RecNo"_s, u"序号"_s, 0.5, Aggregate::None},
                                         {u"StorageCode"_s, u"库房编码"_s, 1, Aggregate::None},
                                         {u"StorageName"_s, u"库房名称"_s, 2, Aggregate::Count}});
}

// Returns the text of a PDF, with a form feed after each page. It needs pdftotext on the search
// path. If the tool is missing, takes over 30 seconds or fails, the result is empty and the text
// checks fail.
QString pdfText(const QString &file)
{
    QProcess process;
    // The option -layout keeps the columns in place, and the final "-" sends the text to standard
    // output.
    process.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Answers the next message box with the given button.
void answerNextMessageBox(QMessageBox::StandardButton button)
{
    // A modal box blocks its caller, so this is called before the action that opens the box. The
    // timer then fires inside the box's own event loop.
    QTimer::singleShot(0, [button] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                box->button(button)->click();
                return;
            }
        // No box is visible yet, so it tries again on the next pass of the event loop.
        answerNextMessageBox(button);
    });
}
} // namespace

class TestKitReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void builtInLayoutPrintsTwoPages();
    void storedDefaultReplacesBuiltIn();
    void setDefaultLeavesExactlyOne();
    void designerActions();
    void pasteOfOtherTextDoesNothing();
    void editorEditsUndoesAndSaves();
    void groupFootersTotalTheirRows();

private:
    QSqlDatabase db() const { return Database::connection(); }
    // Counts rows of ReportList. The condition is inserted as SQL text, while the values are bound
    // to its placeholders.
    int count(const QString &where, const QVariantMap &values = {})
    {
        return queryScalar(db(), u"Select Count(*) From ReportList Where "_s + where, values).toInt();
    }
    PrintRequest storageRequest(QSqlQueryModel &model);
    QString printToText(const PrintRequest &request, int *pages = nullptr);
    // Holds the PDFs and is removed together with the test object. Each printToText() call
    // overwrites the same file.
    QTemporaryDir m_dir;
};

void TestKitReports::init()
{
    QString error;
    QVERIFY2(TestDb::openFresh(&error), qPrintable(error));
    createFullDatabase(db());
    // The company's short name is expected in the printed text.
    runBound(db(), u"Update CompanyInfo Set ShortName=:n"_s, {{u":n"_s, u"岚溪贸易"_s}});
    Transaction tx(db());
    // Codes and names are padded to three digits, K001 to K060, so that sorting by text gives the
    // numeric order.
    for (int i = 1; i <= Storages; ++i)
        runBound(db(), u"Insert Into StorageInfo (StorageCode, StorageName) Values (:c, :n)"_s,
                 {{u":c"_s, u"K%1"_s.arg(i, 3, 10, QChar(u'0'))}, {u":n"_s, u"仓库%1"_s.arg(i, 3, 10, QChar(u'0'))}});
    tx.commit();
}

// The request keeps a pointer to the model, so the caller owns the model and must keep it alive
// while printing.
PrintRequest TestKitReports::storageRequest(QSqlQueryModel &model)
{
    model.setQuery(runBound(db(), u"Select StorageID, StorageCode, StorageName From StorageInfo Order By StorageCode"_s));
    PrintRequest request;
    request.typeId = Kind;
    request.twoTypeId = SubKind;
    request.builtIn = builtInStorageLayout();
    request.model = &model;
    request.parameters.insert(u"Subtitle"_s, u"全部仓库"_s);
    return request;
}

QString TestKitReports::printToText(const PrintRequest &request, int *pages)
{
    // prepare() decides which layout is used, from the request's kind and what is stored in the
    // database.
    const auto renderer = ReportPrinting::prepare(db(), request);
    if (pages)
        *pages = renderer->pageCount();
    const QString file = m_dir.filePath(u"report.pdf"_s);
    if (!renderer->writePdf(file))
        return {};
    return pdfText(file);
}

void TestKitReports::builtInLayoutPrintsTwoPages()
{
    QSqlQueryModel model;
    int pages = 0;
    const QString text = printToText(storageRequest(model), &pages);
    QCOMPARE(pages, 2);
    // The form feed separates the pages in the extracted text; the sections below are cut at it.
    QVERIFY2(text.count(u'\f') >= 1, "the PDF has a second page");
    for (const QString &expected : {u"仓库列表"_s, u"全部仓库"_s, u"岚溪贸易"_s, u"库房编码"_s, u"库房名称"_s,
                                    u"仓库001"_s, u"K060"_s, u"仓库060"_s, u"合计："_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // pdftotext may space the page numbers differently from how they were drawn.
    QVERIFY(text.contains(QRegularExpression(u"第\\s*2\\s*页\\s*/\\s*共\\s*2\\s*页"_s)));
    // The captions repeat on the second page, the rows do not.
    const QString second = text.section(u'\f', 1);
    QVERIFY(second.contains(u"库房名称"_s));
    QVERIFY(!second.contains(u"仓库001"_s));
    QVERIFY(second.contains(u"仓库060"_s));
    QVERIFY(text.section(u'\f', 0, 0).contains(u"仓库001"_s));
}

void TestKitReports::storedDefaultReplacesBuiltIn()
{
    QSqlQueryModel model;
    const PrintRequest request = storageRequest(model);
    ReportLayout custom = builtInStorageLayout();
    // A different title makes it visible in the text which of the two layouts was printed.
    custom.band(BandKind::Title)->items[0].text = u"自定义仓库报表"_s;
    const int id = ReportStore::add(db(), Kind, SubKind, u"我的格式"_s, custom.toJson());

    // Stored but not default: the built-in layout prints.
    QVERIFY(printToText(request).contains(u"仓库列表"_s));
    // From here on the same request prints the stored layout: the default is looked up at each
    // printing.
    ReportStore::setDefault(db(), Kind, SubKind, id);
    int pages = 0;
    const QString text = printToText(request, &pages);
    QCOMPARE(pages, 2);
    QVERIFY(text.contains(u"自定义仓库报表"_s));
    QVERIFY(!text.contains(u"仓库列表"_s));
    QVERIFY(text.contains(u"仓库060"_s));

    // Its 打印记录行数 cuts the pages: 60 rows at 25 a page.
    ReportStore::saveDetails(db(), id, u"我的格式"_s, QString(), 25);
    printToText(request, &pages);
    // 25 + 25 + 10 rows make three pages, where the layout alone needed two.
    QCOMPARE(pages, 3);

    // A default that does not load leaves the built-in layout in use.
    ReportStore::saveContent(db(), id, QByteArray("TPF0 not ours"));
    QVERIFY(printToText(request).contains(u"仓库列表"_s));
}

void TestKitReports::setDefaultLeavesExactlyOne()
{
    QList<int> ids;
    // The content "x" is not a valid layout, which does not matter here: setting the default works
    // on the row and does not need to read it.
    for (int i = 0; i < 3; ++i)
        ids << ReportStore::add(db(), 9, 1, u"日报%1"_s.arg(i), QByteArray("x"));
    const int otherKind = ReportStore::add(db(), 9, 2, u"月报"_s, QByteArray("x"));
    ReportStore::setDefault(db(), 9, 2, otherKind);
    // Changes the default, sets the same report twice, then goes back to an earlier one. After
    // each step there must be one default, and it must be the report just chosen.
    for (int id : {ids.at(1), ids.at(2), ids.at(2), ids.at(0)}) {
        ReportStore::setDefault(db(), 9, 1, id);
        QCOMPARE(count(u"ReportTypeID=9 And TwoTypeID=1 And IsDefault=1"_s), 1);
        QCOMPARE(count(u"ReportID=:id And IsDefault=1"_s, {{u":id"_s, id}}), 1);
    }
    QCOMPARE(count(u"ReportID=:id And IsDefault=1"_s, {{u":id"_s, otherKind}}), 1); // another kind keeps its own
}

void TestKitReports::designerActions()
{
    DesignRequest request;
    request.typeId = 9;
    request.twoTypeId = 1;
    request.builtIn = tabularLayout(u"销售日报"_s, {{u"GoodsName"_s, u"商品名称"_s, 2, Aggregate::None}});
    request.fieldNames = {u"GoodsName"_s};
    request.captions = {u"商品名称"_s};
    Fm_ReportDesign designer(request);
    // The kind's row is written on opening, with its name and order number.
    QCOMPARE(QueryScalarText(db(), u"Select ReportTypeName From ReportType Where ReportTypeID=9 And TwoTypeID=1"_s), u"销售日报表"_s);
    QCOMPARE(queryScalar(db(), u"Select OrderNo From ReportType Where ReportTypeID=9 And TwoTypeID=1"_s).toInt(), 49);

    QString editorTitle;
    // The editor is closed by a zero timer, after this handler has returned and events are
    // processed again. Without it addReport() would wait for a user.
    connect(&designer, &Fm_ReportDesign::editorOpened, this, [&editorTitle](QWidget *editor) {
        editorTitle = editor->windowTitle();
        QTimer::singleShot(0, editor, [editor] { editor->close(); });
    });
    designer.addReport();
    QCOMPARE(editorTitle, u"销售日报表设计"_s);
    QCOMPARE(designer.rowCount(), 1);
    // The new row is the current one after adding. Its id is kept because the later actions change
    // the selection.
    const int first = designer.currentReportId();
    // Closing the editor saved the built-in layout into the new row.
    QVERIFY(ReportLayout::fromJson(ReportStore::content(db(), first)) == request.builtIn);

    designer.copyAdd();
    QCOMPARE(designer.rowCount(), 2);
    // Selects the first report again, so that the default and the clipboard text refer to it and
    // not to the copy.
    designer.selectReport(first);
    designer.setAsDefault();
    designer.copyToClipboard();
    QCOMPARE(QApplication::clipboard()->text(), ReportStore::clipboardText(first));
    designer.pasteFromClipboard();
    QCOMPARE(designer.rowCount(), 3);
    QCOMPARE(count(u"ReportTypeID=9 And TwoTypeID=1 And IsDefault=1"_s), 1); // copies are never default

    // A layout of another kind pasted here becomes a row of this kind.
    const int foreign = ReportStore::add(db(), 2, 6, u"送货单"_s, QByteArray("x"));
    QApplication::clipboard()->setText(ReportStore::clipboardText(foreign));
    designer.pasteFromClipboard();
    QCOMPARE(designer.rowCount(), 4);
    // Still one row of kind 2: the original stays where it was and the pasted copy belongs to kind
    // 9.
    QCOMPARE(count(u"ReportTypeID=2"_s), 1);

    designer.selectReport(first);
    // The answer is arranged first because deleteReport() waits for it. No must leave the four
    // rows as they are.
    answerNextMessageBox(QMessageBox::No);
    designer.deleteReport();
    QCOMPARE(designer.rowCount(), 4);
    answerNextMessageBox(QMessageBox::Yes);
    designer.deleteReport();
    QCOMPARE(designer.rowCount(), 3);
    QCOMPARE(count(u"ReportID=:id"_s, {{u":id"_s, first}}), 0);
}

void TestKitReports::pasteOfOtherTextDoesNothing()
{
    const int id = ReportStore::add(db(), 9, 1, u"日报"_s, QByteArray("x"));
    DesignRequest request;
    request.typeId = 9;
    request.twoTypeId = 1;
    Fm_ReportDesign designer(request);
    // Several of these texts contain the id of an existing report, so a looser reading of the
    // clipboard would add a row.
    for (const QString &text : {u"报表"_s, u"ID:%1"_s.arg(id), u" ReportID:%1"_s.arg(id), u"ReportID:abc"_s, QString()}) {
        QApplication::clipboard()->setText(text);
        designer.pasteFromClipboard();
        QCOMPARE(designer.rowCount(), 1);
    }
    // Counts the whole table, so a row added under another kind would show up too.
    QCOMPARE(count(u"2>1"_s), 1);
}

void TestKitReports::editorEditsUndoesAndSaves()
{
    const ReportLayout original = builtInStorageLayout();
    ReportEditor editor(original, {u"StorageName"_s}, {u"库房名称"_s});
    QList<ReportLayout> saved;
    // Stands in for the database and collects what the editor saves. Returning true reports the
    // save as successful.
    editor.setSaveFunction([&saved](const ReportLayout &layout) {
        saved << layout;
        return true;
    });
    LayoutCanvas *canvas = editor.canvas();
    ReportItem label;
    label.text = u"经办人:"_s;
    canvas->addItem(label);          // goes to the detail band when none is selected
    QVERIFY(canvas->currentItem());
    QCOMPARE(canvas->currentItem()->text, u"经办人:"_s);
    // The add, the delete and the second add are three separate undo steps, taken back one by one
    // below.
    canvas->deleteSelected();
    canvas->addItem(label);
    QVERIFY(editor.canUndo());
    editor.undo();                   // back to before the second add
    editor.undo();                   // and before the delete
    QCOMPARE(editor.layout().band(BandKind::Detail)->items.last().text, u"经办人:"_s);
    editor.undo();
    // After the third undo the layout equals the original and nothing is left to undo.
    QVERIFY(editor.layout() == original);
    QVERIFY(!editor.canUndo());
    // One change is made again, so that closing has something to save.
    canvas->addItem(label);
    editor.show();
    editor.close();                  // closing saves
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().band(BandKind::Detail)->items.size(), original.band(BandKind::Detail)->items.size() + 1);
}

void TestKitReports::groupFootersTotalTheirRows()
{
    QSqlQueryModel model;
    // The first three characters of the code form the group. The id serves as the amount, so the
    // rows carry 1 to 20 and the totals are easy to check.
    model.setQuery(runBound(db(), u"Select Substr(StorageCode, 1, 3) As GroupCode, StorageID As Amount From StorageInfo "
                                  u"Where StorageID <= 20 Order By StorageID"_s));
    ReportLayout layout = tabularLayout(u"分组"_s, {{u"GroupCode"_s, u"组"_s, 1, Aggregate::None},
                                                  {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum}});
    ReportBand footer{BandKind::GroupFooter, 7, u"GroupCode"_s, {}};
    ReportItem total;
    total.kind = ItemKind::Field;
    total.field = u"Amount"_s;
    total.aggregate = Aggregate::Sum;
    footer.items << total;
    layout.bands << footer;
    // The renderer is built directly from the layout, so no stored default can take its place.
    const ReportRenderer renderer(layout, ReportData(&model, {}));
    // K001..K009 give group "K00", K010..K019 "K01", K020 "K02".
    QCOMPARE(renderer.itemText(total, 8, 0, 8, 0), u"45.00"_s);
    const QString file = m_dir.filePath(u"groups.pdf"_s);
    QVERIFY(renderer.writePdf(file));
    const QString text = pdfText(file);
    // The second group is 10 + ... + 19 = 145, the third just 20, and the summary 210 over the 20
    // rows.
    for (const QString &expected : {u"45.00"_s, u"145.00"_s, u"20.00"_s, u"210.00"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

QTEST_MAIN(TestKitReports)
#include "tst_kitreports.moc"
