#pragma once

#include "client/data/spreadsheet/sheetimport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTableWidget;
struct SheetData;

// A field an import can fill: its number (0 = "不导入"), internal name and caption.
using ImportTarget = SheetImport::Field;

// The map from spreadsheet columns to the system's fields, with the note above it: one row
// per column of the sheet's title row, its target chosen from a drop-down.
class FieldMapGrid : public QWidget
{
    Q_OBJECT

public:
    explicit FieldMapGrid(QWidget *parent = nullptr);

    // The note shown above the grid by the imports.
    static QString defaultNote();
    void setNote(const QString &note);
    // "序号", "Excel文件字段", "本系统字段(可重新选择)" unless an import names them otherwise.
    void setHeaderCaptions(const QString &number, const QString &source, const QString &target);

    // The first target should be {0, "None", "不导入"}.
    void setTargets(const QList<ImportTarget> &targets);
    QList<ImportTarget> targets() const;

    // One map row per title; a title equal to a target's caption picks that target, others
    // start at "不导入".
    void setSourceTitles(const QStringList &titles);
    // Row 1 of the sheet; an empty sheet leaves the map empty.
    void setSheet(const SheetData &sheet);
    QStringList sourceTitles() const;

    int rowCount() const;
    // Target number for sheet column `column` (from 0); 0 when it is not imported.
    int targetFor(int column) const;
    void setTargetFor(int column, int targetNumber);
    // The sheet column mapped to a target, or -1; the last one wins when several are.
    int columnOf(int targetNumber) const;

    QTableWidget *table() const { return m_table; }

    // The target each title picks by itself (pure, for callers that need no widget).
    static QList<int> matchTitles(const QStringList &titles, const QList<ImportTarget> &targets);

Q_SIGNALS:
    void mappingChanged();

private:
    QLabel *m_note;
    QTableWidget *m_table;
    QList<ImportTarget> m_targets;
};

// Reads the first sheet of an import workbook on a worker thread, with a progress dialog
// whose "取消" stops it; on failure warns with the cause (in the box's words "…,无法读取数据")
// and returns false, leaving `sheet` empty. A cancelled read returns false without a word.
bool readImportWorkbook(QWidget *parent, const QString &fileName, SheetData *sheet);
