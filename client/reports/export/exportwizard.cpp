/*
 * Turns field names and captions into the column list of the export dialog and runs it; the short
 * form passes an empty index list, which stands for all fields.
 */
#include "client/reports/export/exportwizard.h"

#include "client/reports/export/exporttoexceldialog.h"

#include <QAbstractItemModel>

using namespace Qt::Literals::StringLiterals;

void ExportDataSetToExcel(QWidget *parent, const QAbstractItemModel *model, const QStringList &fieldNames,
                          const QStringList &captions, const QString &title)
{
    ExportDataSetToExcel(parent, model, fieldNames, captions, title, {});
}

void ExportDataSetToExcel(QWidget *parent, const QAbstractItemModel *model, const QStringList &fieldNames,
                          const QStringList &captions, const QString &title, const QList<int> &columns)
{
    const int modelColumns = model ? model->columnCount() : 0;
    QList<int> offered = columns;
    if (offered.isEmpty())
        for (int i = 0; i < fieldNames.size(); ++i)
            offered << i;

    QList<ExportToExcelDialog::Column> list;
    for (int i : offered) {
        // Indexes outside fieldNames are dropped silently.
        if (i < 0 || i >= fieldNames.size())
            continue;
        ExportToExcelDialog::Column column;
        column.field = {fieldNames.at(i), captions.value(i, fieldNames.at(i))};
        // With three model columns and a fourth name "RecId", i = 3 finds no column and keeps
        // modelColumn at -1, which the dialog exports as the row number.
        if (i < modelColumns)
            column.modelColumn = i;
        else if (fieldNames.at(i).compare(u"RecId"_s, Qt::CaseInsensitive) != 0)
            continue; // a field the model does not hold cannot be exported
        list << column;
    }

    ExportToExcelDialog dialog(model, list, title, parent);
    dialog.exec();
}
