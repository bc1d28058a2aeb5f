/*
 * Reads the lines of the given bills first and then builds a wizard around them, so a database
 * error shows before any dialog exists. One function returns the wizard unshown; the other owns
 * it, runs it and destroys it.
 */
#include "client/stockin/stockinexport.h"

#include "client/data/db/database.h"
#include "client/data/db/dberror.h"
#include "client/data/documents/stockinlist.h"
#include "client/reports/export/exporttoexceldialog.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

using namespace Qt::Literals::StringLiterals;

ExportToExcelDialog *makeStockInExport(QWidget *parent, const QList<int> &billIds)
{
    StockInList::ExportRows rows;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        rows = StockInList::readExportRows(Database::connection(), billIds);
        QApplication::restoreOverrideCursor();
    } catch (const DbError &error) {
        // Override cursors stack, so each path pops exactly one; here it goes before the message
        // box, which would otherwise show under the wait cursor.
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(parent, u"错误"_s, error.message());
        return nullptr;
    }
    QList<ExportToExcelDialog::Column> columns;
    for (const ExportField &field : StockInList::exportFields())
        columns << ExportToExcelDialog::Column{-1, field};
    auto *dialog = new ExportToExcelDialog(nullptr, columns, u"入库清单"_s, parent);
    dialog->setObjectName(u"Fm_ExportDespositing"_s);
    dialog->setWindowTitle(u"导出"_s);
    const int rowCount = int(rows.rows.size());
    // The writer runs after this function has returned, so it must capture the rows by value.
    dialog->setWriter(rowCount, [rows](const QString &fileName, const QList<ExportField> &fields,
                                       const ExportProgress &progress) {
        return StockInList::writeBillExport(fileName, fields, StockInList::mergedFields(), rows, progress);
    });
    return dialog;
}

void exportStockInBills(QWidget *parent, const QList<int> &billIds)
{
    // The dialog has a parent; without this owner each export would leave one alive until the
    // parent dies.
    std::unique_ptr<ExportToExcelDialog> dialog(makeStockInExport(parent, billIds));
    if (dialog)
        dialog->exec();
}
