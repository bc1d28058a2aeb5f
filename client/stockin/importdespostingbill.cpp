/*
 * Adds the mapped rows of a workbook to the bill open in the editor, and shows a sample sheet that
 * explains the expected form. The base dialog supplies the rows and the three match boxes. From
 * there the line model's mode decides the path: a new bill gets its lines appended in the model,
 * while for a stored bill StockInBills does the import and the model is then reloaded.
 */
#include "client/stockin/importdespostingbill.h"

#include "client/data/db/database.h"
#include "client/data/documents/stockinbills.h"
#include "client/shell/helpers/dataaction.h"
#include "client/shell/helpers/workprogress.h"
#include "client/stockin/depostingbill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

Fm_ImportDespostingBill::Fm_ImportDespostingBill(Fm_DepostingBill *editor, QWidget *parent)
    : GoodsSheetImportDialog(u"Fm_ImportDespostingBill"_s, u"导入入库单"_s, StockInBills::importFields(), {600, 480}, parent)
    , m_editor(editor)
{
    connect(buttons()->addButton(u"查看Excel表格样式"_s, QDialogButtonBox::HelpRole), &QPushButton::clicked, this,
            [this] { ShowImportSample(this); });
}

bool Fm_ImportDespostingBill::import()
{
    const QList<SheetImport::MappedRow> rows = mappedRows();
    // The ticked boxes tell StockInBills which of code, spec and model to use when it matches a
    // row to known goods.
    StockInBills::GoodsMatch match;
    match.code = sameCode()->isChecked();
    match.spec = sameSpec()->isChecked();
    match.model = sameModel()->isChecked();
    BillLineModel *lines = m_editor->lines();
    const QSqlDatabase db = Database::connection();
    // Declared outside the action because the number of lines is still needed after it has ended.
    QList<QVariantMap> added;
    const bool done = DataAction::succeeded(DataAction::run(this, {}, [&] {
        // Lives inside the action, so the progress display is gone before DataAction::run returns,
        // also when an exception ends the import.
        WorkProgress progress(this, u"正在导入入库商品..."_s);
        const auto step = [&progress](int n, int total) { progress.step(n, total); };
        if (lines->mode() == BillLineModel::Mode::Add) {
            // With no storage chosen in the editor, currentData is invalid and 0 is passed on.
            const QVariant storage = m_editor->storageBox()->currentData();
            added = StockInBills::importForNewBill(db, rows, match, storage.toInt(), step);
            lines->appendLines(db, added);
        } else {
            // This path gives the new lines to the database and not to the model, so without the
            // reload the grid would go on showing the old lines.
            added = StockInBills::importIntoBill(db, lines->billId(), rows, match, step);
            lines->reload(db);
        }
    }));
    // Set only on success, so a failed import does not change the count.
    if (done)
        m_imported = int(added.size());
    return done;
}

Fm_ImportSample::Fm_ImportSample(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Fm_ImportSample"_s);
    setWindowTitle(u"查看Excel格式"_s);
    // What a sheet looks like: row 1 holds the titles, each later row one line.
    const QStringList titles{u"商品名称"_s, u"商品编码"_s, u"商品规格"_s, u"商品型号"_s, u"单位"_s,
                             u"数量"_s, u"单价"_s, u"收入仓库"_s, u"备注"_s};
    const QList<QStringList> rows{
        {u"圆珠笔"_s, u"BP-001"_s, u"0.5mm"_s, u"蓝色"_s, u"支"_s, u"200"_s, u"1.2"_s, u"一号库"_s, u""_s},
        {u"笔记本"_s, u"NB-016"_s, u"A5"_s, u"线装"_s, u"本"_s, u"50"_s, u"4.5"_s, u"一号库"_s, u"首批"_s},
        {u"打印纸"_s, u"PP-A4"_s, u"A4 70g"_s, u""_s, u"包"_s, u"30"_s, u"19.8"_s, u"二号库"_s, u""_s},
    };
    // One row more than the samples, because row 0 holds the titles; sample r therefore lands in
    // row r + 1.
    auto *table = new QTableWidget(int(rows.size()) + 1, int(titles.size()), this);
    QStringList letters;
    // Heads the columns like a spreadsheet: the nine titles get A to I. Single letters reach only
    // as far as 26 columns.
    for (int c = 0; c < titles.size(); ++c)
        letters << QString(QChar(u'A' + c));
    table->setHorizontalHeaderLabels(letters);
    for (int c = 0; c < titles.size(); ++c) {
        auto *item = new QTableWidgetItem(titles.at(c));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        table->setItem(0, c, item);
        for (int r = 0; r < rows.size(); ++r) {
            auto *cell = new QTableWidgetItem(rows.at(r).value(c));
            // Columns 5 and 6, counted from 0, are quantity and unit price, aligned right as
            // numbers. The test goes by position, so it must follow any change in the order of the
            // titles.
            if (c == 5 || c == 6)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r + 1, c, cell);
        }
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto *note = new QLabel(u"第一行为字段名，从第二行起每行一条入库商品；列的顺序不限，导入时可重新对应。"_s, this);
    auto *close = new QPushButton(u"关闭(&C)"_s, this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(table, 1);
    layout->addLayout(row);
    resize(640, 230);
}

void ShowImportSample(QWidget *parent)
{
    Fm_ImportSample sample(parent);
    sample.exec();
}
