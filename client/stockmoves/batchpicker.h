#pragma once

#include "client/data/documents/billkind.h"
#include "client/data/query/listquery.h"

#include <QDialog>
#include <QVariantMap>

class BillLineModel;
class DataGrid;
class QHBoxLayout;
class QPushButton;

// What the two batch pickers share: a filter row with "查询(&F)", the batches in a grid with
// a tick column "选择" (a click on it, or a double click on the row, ticks), and "确定(&O)",
// which hands the ticked batches, made into lines, to the bill's line model: kept in memory
// for a new bill, stored at once for a saved one (and refused for a posted one).
class BatchPicker : public QDialog
{
    Q_OBJECT
public:
    BatchPicker(const BillKind &kind, const QString &formName, const QString &caption, QWidget *parent = nullptr);

    void setTarget(BillLineModel *lines) { m_target = lines; }
    // Reads the batches again (the filter as it stands); a database error is shown.
    void search();
    void setTicked(int row, bool ticked);
    int rowCount() const;
    // The ticked batches as lines of the bill.
    QList<QVariantMap> pickedLines() const;

    DataGrid *grid() const { return m_grid; }
    QPushButton *searchButton() const { return m_search; }

public Q_SLOTS:
    void accept() override;

protected:
    virtual ListQuery query() const = 0;
    virtual QVariantMap lineFromBatch(const QVariantMap &batch) const = 0;
    QHBoxLayout *filterRow() const { return m_filters; }
    // Builds the grid; called by the subclass's constructor after its filters.
    void finish();

private:
    BillLineModel *m_rows = nullptr;
    BillLineModel *m_target = nullptr;
    DataGrid *m_grid = nullptr;
    QHBoxLayout *m_filters = nullptr;
    QPushButton *m_search = nullptr;
};
