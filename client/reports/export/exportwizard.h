#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class QAbstractItemModel;

// Exports the rows of `model` to an .xlsx workbook through the modal wizard "导出到Excel".
// fieldNames name the model's columns in order (column i holds fieldNames[i]); captions are
// the grid's captions for the same fields; title proposes the file name and may be empty.
// A field "RecId" without a column of its own is the row number.
void ExportDataSetToExcel(QWidget *parent, const QAbstractItemModel *model, const QStringList &fieldNames,
                          const QStringList &captions, const QString &title);

// The same, offering only the model columns listed in `columns` (all when empty).
void ExportDataSetToExcel(QWidget *parent, const QAbstractItemModel *model, const QStringList &fieldNames,
                          const QStringList &captions, const QString &title, const QList<int> &columns);
