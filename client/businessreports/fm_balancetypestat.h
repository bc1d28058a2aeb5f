#pragma once

#include "client/data/reports/businessjournal.h"

#include <QDialog>

class ChartPanel;
class DataGrid;
class QComboBox;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;

// "分类汇总" (Fm_BalanceTypeStat): one month's income or expense per category, as a table
// with each category's share and as a pie or bars.
class Fm_BalanceTypeStat : public QDialog
{
    Q_OBJECT

public:
    // kind 1 income, 2 expense.
    explicit Fm_BalanceTypeStat(int kind, QWidget *parent = nullptr);
    ~Fm_BalanceTypeStat() override;

    void setPeriod(int year, int month);
    // "统计(&S)": fills the table and redraws the chart; a database error is shown.
    void search();

    const QList<BusinessReports::CategoryTotal> &rows() const { return m_rows; }
    DataGrid *grid() const { return m_grid; }
    ChartPanel *chartPanel() const { return m_chart; }
    QTabWidget *pages() const { return m_pages; }
    QComboBox *kindBox() const { return m_kind; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    int kind() const;
    void fillTable();
    void drawChart();
    void exportRows();

    QList<BusinessReports::CategoryTotal> m_rows;
    QTabWidget *m_pages;
    QComboBox *m_kind;
    QSpinBox *m_year;
    QSpinBox *m_month;
    DataGrid *m_grid;
    QStandardItemModel *m_model;
    ChartPanel *m_chart;
    bool m_searched = false;
};
