#pragma once

#include "client/reports/engine/reportrequests.h"

#include <QDialog>

class QAction;
class QTableWidget;
class QTreeWidget;

// "报表设计": the stored layouts of one report kind (T, S). Layouts are added from the kind's
// built-in layout, edited in the report editor, marked default, copied, pasted and deleted.
class Fm_ReportDesign : public QDialog
{
    Q_OBJECT
public:
    explicit Fm_ReportDesign(const DesignRequest &request, QWidget *parent = nullptr);

    int currentReportId() const;
    int rowCount() const;
    void selectReport(int reportId);

public Q_SLOTS:
    void addReport();
    void editReport();
    void editDetails();
    void setAsDefault();
    void deleteReport();
    void copyAdd();
    void copyToClipboard();
    void pasteFromClipboard();
    void reloadList();

Q_SIGNALS:
    // Emitted with the editor before it is shown (tests and callers may drive it).
    void editorOpened(QWidget *editor);

private:
    void openEditor(int reportId, const ReportLayout &layout);
    // Runs a database action and shows the error box when it fails.
    template <typename Fn> bool guarded(Fn fn);
    QAction *makeAction(const QString &toolText, const QString &menuText);

    DesignRequest m_request;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_list = nullptr;
    QList<QAction *> m_popup;
};

// The designer for one report kind, as a list window's "设计" opens it.
void openReportDesigner(QWidget *parent, const DesignRequest &request);
