#pragma once

#include "client/data/reports/reportdeclaration.h"
#include "client/shell/listwindow/listwindow.h"
#include "client/shell/windowfactories.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// The window of a declared report: one box per filter, the grid with its footer, print
// with the stored default layout of the report's kind, export and the designer, all from
// the declaration `pelda-admin report` prints from too.
class ReportWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit ReportWindow(const Reports::ReportDeclaration &report, QWidget *parent = nullptr);

    const Reports::ReportDeclaration &report() const { return m_report; }
    // What the boxes hold now, by caption.
    Reports::ReportValues values() const;
    // Fills a box as typed (tests, and a window opened for a period).
    bool setValue(const QString &caption, const QVariant &value);
    // The box of a filter, by caption (a QDateEdit, QLineEdit or QComboBox); null when none.
    QWidget *box(const QString &caption) const { return m_boxes.value(caption); }

protected:
    ListQuery buildQuery() const override;
    ReportLayout builtInLayout() const override;
    QString reportSubtitle() const override;
    QString exportTitle() const override;

private:
    void addBox(const Reports::ReportFilter &filter, const Reports::ReportValues &start);
    void rememberChoices() const;

    Reports::ReportDeclaration m_report;
    QHash<QString, QWidget *> m_boxes;
    // The boxes as the last search read them: the detail rows follow that search.
    mutable Reports::ReportValues m_searched;
};

// The registration of a declared report's window under its command (one per report).
QPair<QString, WindowFactory> reportWindowRegistration(const QString &reportName);
// Every declared report whose command is in `commands`, registered by that command.
WindowRegistrations reportWindowRegistrations(const QStringList &commands);
