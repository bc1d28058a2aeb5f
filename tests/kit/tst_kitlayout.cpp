/*
 * Checks the parts of reporting that need no database: layouts written to JSON and read back, the
 * layout built from a list of columns, the text that stands for a report on the clipboard, colours
 * kept as text, and the names and order of report kinds. Where a test has a companion ending in
 * _data, Qt Test runs that first and then calls the test once per row, with the row's values
 * fetched by QFETCH. The readers are given bad input as well as good, since they must refuse it or
 * fall back.
 */
#include "client/data/reporting/reportkinds.h"
#include "client/data/reporting/reportlayout.h"
#include "client/data/reporting/reportstore.h"
#include "client/shell/grid/colortext.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestKitLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutSurvivesJson();
    void foreignContentIsRefused_data();
    void foreignContentIsRefused();
    void tabularLayoutPlacesCaptionsAndTotals();
    void clipboardText_data();
    void clipboardText();
    void colorText_data();
    void colorText();
    void kindsNameAndOrder();
    void colorNamesWritten();
};

void TestKitLayout::layoutSurvivesJson()
{
    // The three columns use three different aggregates and the closing true asks for landscape, so
    // that each has to come through the JSON unchanged.
    ReportLayout layout = tabularLayout(u"销售日报"_s,
                                        {{u"GoodsName"_s, u"商品名称"_s, 2, Aggregate::None},
                                         {u"Amount"_s, u"数量"_s, 1, Aggregate::Sum},
                                         {u"TotalMoney"_s, u"金额"_s, 1, Aggregate::Count}},
                                        true);
    // A group footer is not part of the tabular layout. It is added with a label and a line so
    // that the group field, the tag, the font settings and the line width are compared too.
    ReportBand group{BandKind::GroupFooter, 9, u"GoodsTypeName"_s, {}};
    ReportItem label;
    label.text = u"小计"_s;
    label.tag = 1003;
    label.italic = true;
    label.fontFamily = u"Serif"_s;
    ReportItem line;
    line.kind = ItemKind::Line;
    line.lineWidth = 0.5;
    group.items = {label, line};
    layout.bands.append(group);
    // The group footer was appended at the end, so the bands are put in order before the layout is
    // written and compared.
    layout.sortBands();

    const auto back = ReportLayout::fromJson(layout.toJson());
    QVERIFY(back);
    QVERIFY(*back == layout);
    QCOMPARE(back->pageWidth, 297.0); // landscape kept
}

void TestKitLayout::foreignContentIsRefused_data()
{
    // Each row breaks one thing, so that its refusal can be put down to that one cause.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // The length is given because the content holds a zero byte, at which QByteArray would
    // otherwise stop: 4 + 1 + 9 + 2 = 16.
    QTest::newRow("binary template of another engine") << QByteArray("TPF0\x0bTppReport\x00\x01", 16);
    QTest::newRow("json without our format") << QByteArray(R"({"bands": []})");
    // Format and version are right here, so the refusal has to come from the band kind.
    QTest::newRow("unknown band kind") << QByteArray(R"({"format":"pelda-report","version":1,"bands":[{"kind":"sideways"}]})");
    QTest::newRow("newer version") << QByteArray(R"({"format":"pelda-report","version":99,"bands":[]})");
    QTest::newRow("band taller than the page") << QByteArray(R"({"format":"pelda-report","version":1,"bands":[{"kind":"detail","height":5000}]})");
}

void TestKitLayout::foreignContentIsRefused()
{
    QFETCH(QByteArray, content);
    QString error;
    // A refusal needs both: no layout returned and a reason in error.
    QVERIFY(!ReportLayout::fromJson(content, &error));
    QVERIFY(!error.isEmpty());
}

void TestKitLayout::tabularLayoutPlacesCaptionsAndTotals()
{
    const ReportLayout layout = tabularLayout(u"仓库列表"_s, {{u"StorageCode"_s, u"库房编码"_s, 1, Aggregate::None},
                                                            {u"StorageName"_s, u"库房名称"_s, 3, Aggregate::None},
                                                            {u"TotalPrice"_s, u"总价"_s, 1, Aggregate::Sum}});
    // band() gives a null pointer when the layout has no such band, hence the check before it is
    // used.
    const ReportBand *header = layout.band(BandKind::ColumnHeader);
    QVERIFY(header);
    QCOMPARE(header->items.size(), 3);
    QCOMPARE(header->items.at(1).text, u"库房名称"_s);
    // Widths follow the weights and fill the printable width.
    QCOMPARE(header->items.at(1).width, layout.bodyWidth() * 3 / 5);
    const ReportBand *summary = layout.band(BandKind::Summary);
    QVERIFY(summary);
    // One label and one total: columns without an aggregate put nothing else in the summary.
    QCOMPARE(summary->items.size(), 2);
    QCOMPARE(summary->items.at(0).text, u"合计："_s); // under the first text column
    QCOMPARE(summary->items.at(1).field, u"TotalPrice"_s);
    QCOMPARE(summary->items.at(1).aggregate, Aggregate::Sum);
    // The summed column is set to the right so that its figures line up.
    QCOMPARE(layout.band(BandKind::Detail)->items.at(2).align, TextAlign::Right);
}

void TestKitLayout::clipboardText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id"); // 0: nothing to paste
    // Text made by clipboardText() must be read back as the same id.
    QTest::newRow("copied text") << ReportStore::clipboardText(42) << 42;
    QTest::newRow("blanks after colon") << u"ReportID: 7"_s << 7;
    QTest::newRow("other text") << u"报表42"_s << 0;
    QTest::newRow("starts elsewhere") << u" ReportID:5"_s << 0;
    QTest::newRow("lower case") << u"reportid:5"_s << 0;
    QTest::newRow("no number") << u"ReportID:"_s << 0;
    QTest::newRow("no colon") << u"ReportID5"_s << 0;
    // Anything after the digits makes the whole text invalid. The leading 5 is not taken on its
    // own.
    QTest::newRow("not a number") << u"ReportID:5; Drop Table ReportList"_s << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TestKitLayout::clipboardText()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    // Refused text gives an empty result, which value_or() turns into the 0 used in the table.
    QCOMPARE(ReportStore::parseClipboardText(text).value_or(0), id);
}

void TestKitLayout::colorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("fallback");
    QTest::addColumn<QColor>("color");
    // An invalid colour as fallback: if the text were not understood, the comparison would fail.
    const QColor none;
    QTest::newRow("name") << u"clRed"_s << none << QColor(255, 0, 0);
    QTest::newRow("name any case") << u"CLNAVY"_s << none << QColor(0, 0, 128);
    // The lowest byte is red: FF is 255 red, 80 is 128 green and 00 is no blue.
    QTest::newRow("hex is BGR") << u"$000080FF"_s << none << QColor(255, 128, 0);
    // Decimal text is the same number in another notation: 255 is $0000FF, which is pure red.
    QTest::newRow("decimal") << u"255"_s << none << QColor(255, 0, 0);
    QTest::newRow("empty gives fallback") << QString() << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("garbage gives fallback") << u"rot"_s << QColor(Qt::blue) << QColor(Qt::blue);
    // Green as fallback shows that the value is not cut down to its lower three bytes, which would
    // give white.
    QTest::newRow("clNone gives fallback") << u"$1FFFFFFF"_s << QColor(Qt::green) << QColor(Qt::green);
}

void TestKitLayout::colorText()
{
    QFETCH(QString, text);
    QFETCH(QColor, fallback);
    QFETCH(QColor, color);
    QCOMPARE(SettingTextToColor(text, fallback), color);
    // What is written reads back as the same colour.
    QCOMPARE(SettingTextToColor(ColorToSettingText(color)), color);
}

void TestKitLayout::kindsNameAndOrder()
{
    QCOMPARE(reportTypeName(9, 4), u"销售明细表"_s);
    QCOMPARE(reportTypeName(51, 1), u"应收款统计(按客户)"_s); // any sub-kind
    // A kind that is not known gives an empty name.
    QCOMPARE(reportTypeName(3, 1), QString());
    QCOMPARE(reportTypeOrderNo(2, 6), 12);
}

void TestKitLayout::colorNamesWritten()
{
    QCOMPARE(ColorToSettingText(QColor(0, 0, 0)), u"clBlack"_s);
    // A colour without a name is written as hex with blue first: 3, 2, 1 for red 1, green 2, blue
    // 3.
    QCOMPARE(ColorToSettingText(QColor(1, 2, 3)), u"$00030201"_s);
    // The exact shade is left open; the name just has to be understood.
    QVERIFY(SettingTextToColor(u"clWindow"_s).isValid());
}

QTEST_MAIN(TestKitLayout)
#include "tst_kitlayout.moc"
