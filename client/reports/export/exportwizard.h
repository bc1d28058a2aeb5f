#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QAbstractItemModel;

// Exports the rows of `model` to an .xlsx workbook through the modal wizard "导出到Excel".
// fieldNames name the model's columns in order (column i holds fieldNames[i]); captions are
// the grid's captions for the same fields; title proposes the file name and may be empty.
void ExportDataSetToExcel(QWidget *parent, const QAbstractItemModel *model, const QStringList &fieldNames,
                          const QStringList &captions, const QString &title);
