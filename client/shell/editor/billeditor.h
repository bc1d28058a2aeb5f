#pragma once

#include "client/data/documents/billkind.h"
#include "client/data/documents/billlinemodel.h"
#include "client/shell/editor/recordeditor.h"
#include "client/shell/grid/gridcolumn.h"

class DataGrid;

// A bill editor: the header fields of RecordEditor over a bill kind, and the bill's lines
// in an editable grid with footer sums. A new bill ("Add") keeps its lines in memory and
// stores header and lines together when saved, which also gives it its number; an open
// bill ("Edit") stores each line change at once. A posted bill opens read-only, and the
// data routines refuse its writes in any case.
class BillEditor : public RecordEditor
{
    Q_OBJECT
public:
    BillEditor(const BillKind &kind, const QString &formName, const QString &caption, QWidget *parent = nullptr);
    ~BillEditor() override;

    BillLineModel *lines() const { return m_lines; }
    DataGrid *lineGrid() const { return m_grid; }
    int billId() const { return m_lines->billId(); }
    QString modeText() const { return m_lines->modeText(); }
    QString code() const { return m_code; }

    // A new bill of the type, the header starting with `values`; the number shown is a
    // proposal. Throws DbError.
    void openNew(int typeId, const QVariantMap &values = {});
    // A stored bill. Throws DbError (Refusal when it does not exist).
    void openBill(int billId);

    // Validates, then stores: header and lines of a new bill in one transaction, the header
    // of a stored one. Messages are shown; returns whether it was stored.
    bool save();
    // The current line, after the question: from memory, or from the bill at once.
    bool deleteCurrentLine();

Q_SIGNALS:
    void saved(int billId);

protected:
    // The line grid: its columns (editable ones declared so), the fields the lines carry
    // besides (keys), and the statement that reads a stored bill's lines (":bill").
    void setLines(const QList<GridColumn> &columns, const QStringList &moreFields, const QString &statement);
    void addLineProduct(const BillLineModel::Product &product);
    // The field that shows the number (read-only).
    void setCodeField(QLineEdit *field) { m_codeField = field; }
    // Checks before saving; shows its own message and returns false to stop.
    virtual bool validate();
    // The header as stored; by default the declared fields.
    virtual QVariantMap headerToSave() const;
    virtual QString codePrefix() const;
    int typeId() const { return m_typeId; }
    const BillKind &kind() const { return m_kind; }

private:
    void showFooter();

    BillKind m_kind;
    BillLineModel *m_lines = nullptr;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_codeField = nullptr;
    QString m_lineStatement;
    QString m_code;
    int m_typeId = 0;
};
