#pragma once

#include <QString>
#include <Qt>

#include <memory>

// One-sheet .xlsx workbook in the export look: every cell in "宋体" 10. The file is built
// under a temporary name beside the target and only takes the target's name when commit()
// succeeds, so a failed export never leaves a half-written workbook behind.
class WorkbookWriter
{
public:
    explicit WorkbookWriter(const QString &fileName);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // False when the workbook could not be started; errorText() says why.
    bool isOpen() const;
    QString errorText() const;

    // A cell style: an Excel number format ("@" for text, empty for General) and an alignment.
    int addStyle(const QString &numberFormat, Qt::Alignment alignment = {});
    void setColumn(int column, double width, int style = -1);

    // Rows and columns count from 0. Texts longer than a cell holds are cut to its limit.
    bool writeText(int row, int column, const QString &text, int style = -1);
    bool writeNumber(int row, int column, double value, int style = -1);
    bool writeBlank(int row, int column, int style);
    bool mergeText(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text, int style = -1);

    // Writes the file and gives it the target name; false (and errorText()) on any failure,
    // in which case nothing is left under either name.
    bool commit();

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxCellText = 32767;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
