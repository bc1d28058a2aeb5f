#pragma once

#include "client/data/documents/billkind.h"
#include "client/data/documents/billlinemodel.h"
#include "client/data/documents/billstore.h"
#include "client/shell/editor/recordeditor.h"
#include "client/shell/grid/gridcolumn.h"

#include <functional>

class DataGrid;
class QPushButton;

// A bill editor: the header fields of RecordEditor over a bill kind, and the bill's lines
// in an editable grid with footer sums. A new bill ("Add") keeps its lines in memory and
// stores header and lines together when saved, which also gives it its number; an open
// bill ("Edit") stores each line change at once. A posted bill opens read-only, and the
// data routines refuse its writes in any case.
//
// A bill window declares itself over it: its header fields (RecordEditor), the line grid
// (setLines), the standard buttons (addSaveButton, addPostButton, addPrintButton,
// addCloseButton), a bar-code box (addBarCodeBox), and overrides the few hooks below:
// validate, headerToSave, computedHeader (totals from the data module), storeBill and
// storeAndPostBill (the data module's save and save-and-post, each one transaction).
class BillEditor : public RecordEditor
{
    Q_OBJECT
public:
    // What prints a stored bill of a kind (the bill list's print window); the editor's
    // print button stays disabled while none is registered for its kind.
    using PrintHook = std::function<void(QWidget *parent, int billId)>;
    static void registerPrint(const BillKind &kind, PrintHook hook);
    static PrintHook printHook(const BillKind &kind);

    BillEditor(const BillKind &kind, const QString &formName, const QString &caption, QWidget *parent = nullptr);
    ~BillEditor() override;

    BillLineModel *lines() const { return m_lines; }
    DataGrid *lineGrid() const { return m_grid; }
    int billId() const { return m_lines->billId(); }
    QString modeText() const { return m_lines->modeText(); }
    QString code() const { return m_code; }
    int typeId() const { return m_typeId; }
    const BillKind &kind() const { return m_kind; }

    // A new bill of the type, the header starting with `values`; the number shown is a
    // proposal. Throws DbError.
    void openNew(int typeId, const QVariantMap &values = {});
    // A stored bill. Throws DbError (Refusal when it does not exist).
    void openBill(int billId);

    // Validates, then stores: header and lines of a new bill in one transaction, the header
    // of a stored one. Messages are shown; returns whether it was stored.
    bool save();
    // Validates, asks the post question, then saves and posts in ONE transaction
    // (storeAndPostBill): either the bill is stored and posted, or nothing changed. On
    // success the editor locks and shows the done message. Returns whether it posted.
    bool post();
    // The print hook of the kind on the stored bill; nothing for an unsaved bill.
    bool print();
    // The current line, after the question: from memory, or from the bill at once.
    bool deleteCurrentLine();
    // Lines from a picker, an import or a scan: into memory (Add) or stored at once (Edit,
    // refused for a posted bill). Shows the refusal; returns whether they were added.
    bool appendLines(const QList<QVariantMap> &lines);
    // Re-reads the header totals (computedHeader) into the fields.
    void recomputeTotals();

    // The standard buttons (null until added).
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *postButton() const { return m_postButton; }
    QPushButton *printButton() const { return m_printButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QLineEdit *barCodeBox() const { return m_barCode; }

    // The header and lines as they would be stored now.
    Bills::Draft draft() const;

Q_SIGNALS:
    void saved(int billId);
    void posted(int billId);

protected:
    // The line grid: its columns (editable ones declared so), the fields the lines carry
    // besides (keys), and the statement that reads a stored bill's lines (":bill").
    void setLines(const QList<GridColumn> &columns, const QStringList &moreFields, const QString &statement);
    void addLineProduct(const BillLineModel::Product &product);
    // The bill's type, for an editor that opens stored bills of one type.
    void setTypeId(int typeId) { m_typeId = typeId; }
    // The field that shows the number (read-only).
    void setCodeField(QLineEdit *field) { m_codeField = field; }

    // Standard buttons of the bottom row, wired to save(), post(), print() and reject().
    // Print and close stay enabled on a posted bill; so does save, whose data routine
    // refuses a posted bill with the kind's own words.
    QPushButton *addSaveButton(const QString &text = QStringLiteral("保存(&S)"));
    QPushButton *addPostButton(const QString &text, const QString &question, const QString &doneMessage);
    QPushButton *addPrintButton(const QString &text = QStringLiteral("打印(&P)"));
    QPushButton *addCloseButton(const QString &text = QStringLiteral("关闭(&C)"));
    // The bar-code box: Enter with a text calls scanBarCode, then the box is ready for the
    // next scan (focused, text selected). `hint` is shown beside it.
    QLineEdit *addBarCodeBox(const QString &label, const QString &hint);
    // Leaving one of these fields recomputes the header totals (charges that enter them).
    void recomputeTotalsOn(QWidget *field);

    // Checks before saving; shows its own message and returns false to stop.
    virtual bool validate();
    // The header as stored; by default the declared fields.
    virtual QVariantMap headerToSave() const;
    virtual QString codePrefix() const;
    // Header fields the data module computes from the header and lines (a payable, a
    // receivable): shown in the fields each time lines or watched fields change. The
    // saving routine computes them again; what a field shows is never stored as typed.
    virtual QVariantMap computedHeader(const QVariantMap &header, const QList<QVariantMap> &lines) const;
    // The data module's save: one transaction. By default Bills::saveDraft.
    virtual Bills::SavedBill storeBill(const QSqlDatabase &db, const Bills::Draft &draft);
    // The data module's save and post: one transaction. By default refused (a kind
    // without posting from its editor).
    virtual Bills::SavedBill storeAndPostBill(const QSqlDatabase &db, const Bills::Draft &draft);
    // A scanned code; by default nothing.
    virtual void scanBarCode(const QString &code);
    // After a save or post: the header and lines are read again from the database.
    virtual void afterStored(int billId);

private:
    void showFooter();
    void reloadStored(int billId);

    BillKind m_kind;
    BillLineModel *m_lines = nullptr;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_codeField = nullptr;
    QLineEdit *m_barCode = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_postButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QString m_postQuestion;
    QString m_postDone;
    QString m_lineStatement;
    QString m_code;
    int m_typeId = 0;
    bool m_computing = false;
};
