#pragma once

#include "client/data/reports/businessjournal.h"

#include <QDialog>

class ChartPanel;
class DataGrid;
class QComboBox;
class QStandardItemModel;
class QTabWidget;

// "月收支走势分析" (Fm_BalanceAnalyse): the journal's income and expense per month of a
// period, as a table ("统计表") and as bars or lines ("统计图").
class Fm_BalanceAnalyse : public QDialog
{
    Q_OBJECT

public:
    explicit Fm_BalanceAnalyse(QWidget *parent = nullptr);
    ~Fm_BalanceAnalyse() override;

    // Chooses the period in the boxes (years from 2003 to this year).
    void setPeriod(int fromYear, int fromMonth, int toYear, int toMonth);
    // "统计": fills the table and redraws the chart; a database error is shown.
    void search();

    const QList<BusinessReports::MonthTotals> &rows() const { return m_rows; }
    DataGrid *grid() const { return m_grid; }
    ChartPanel *chartPanel() const { return m_chart; }
    QTabWidget *pages() const { return m_pages; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTable();
    void drawChart();
    void exportRows();

    QList<BusinessReports::MonthTotals> m_rows;
    QTabWidget *m_pages;
    QComboBox *m_fromYear;
    QComboBox *m_fromMonth;
    QComboBox *m_toYear;
    QComboBox *m_toMonth;
    DataGrid *m_grid;
    QStandardItemModel *m_model;
    ChartPanel *m_chart;
    bool m_searched = false;
};
