#pragma once

#include "client/data/spreadsheet/tableexport.h"

#include <QDialog>

#include <functional>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The wizard "导出到Excel": page one asks for the file, page two for the columns; finishing
// writes the workbook with a progress bar and closes.
class ExportToExcelDialog : public QDialog
{
    Q_OBJECT

public:
    // One entry per offered column: its model column (-1: the row number), field and caption.
    struct Column
    {
        int modelColumn = -1;
        ExportField field;
    };

    ExportToExcelDialog(const QAbstractItemModel *model, const QList<Column> &columns, const QString &title,
                        QWidget *parent = nullptr);

    QString fileName() const;
    void setFileName(const QString &fileName);
    int page() const;
    QStringList checkedCaptions() const;
    void setAllChecked(bool checked);
    void setChecked(int index, bool checked);

    // The export path the save dialog and the name box lead to: ".xlsx" is made the suffix,
    // and a name without a folder goes to startFolder().
    static QString workbookFileName(const QString &typed);
    // Where the save dialog starts: the folder of the last export, else the user's documents.
    static QString startFolder();
    // The path the save dialog proposes.
    QString proposedPath() const;

    // Writes the workbook in place of the plain table of the model's rows (a bill export
    // that merges a bill's cells): given the target and the checked fields in order.
    using Writer = std::function<TableExportResult(const QString &fileName, const QList<ExportField> &fields,
                                                   const ExportProgress &progress)>;
    void setWriter(int rowCount, Writer writer);

public Q_SLOTS:
    void browse();
    void back();
    void next(); // "下一步" on page one, "完成" on page two

Q_SIGNALS:
    // The message box texts, for whoever watches (tests); the boxes are shown as well.
    void messageShown(const QString &text);

private:
    void showPage(int page);
    void inform(const QString &text, bool warning = false);
    bool runExport();

    const QAbstractItemModel *m_model;
    Writer m_writer;
    int m_writerRows = 0;
    QList<Column> m_columns;
    QString m_title;
    QString m_confirmedTarget; // the name the save dialog already asked about

    QStackedWidget *m_pages;
    QLineEdit *m_file;
    QListWidget *m_list;
    QLabel *m_status;
    QProgressBar *m_progress;
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_cancel;
    QPushButton *m_all;
    QPushButton *m_none;
};
