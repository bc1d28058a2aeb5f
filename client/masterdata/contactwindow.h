#pragma once

#include "client/shell/listwindow/listwindow.h"

class TableTree;
class TreePanel;

// "供应商资料", "客户资料" or "往来单位信息" (Fm_Customer): the contacts of one kind in their
// group tree, edited through Fm_CustomerEdit, searched with Fm_Customersearch. As a
// picker (PickContact) it gains "选择(&S)" and has no "打印(&P)".
class ContactWindow : public ListWindow
{
    Q_OBJECT
public:
    ContactWindow(int kind, QWidget *parent = nullptr, bool picker = false);

    int kind() const { return m_kind; }
    TableTree *groupTree() const;
    QLineEdit *quickSearchBox() const { return m_quick; }

    // Kind-dependent texts: the window and report title, the name column's caption, the
    // search dialog's title and the editor's name label.
    static QString kindTitle(int kind);
    static QString nameCaption(int kind);
    static QString searchTitle(int kind);
    static QString editNameLabel(int kind);

    void addRecord();
    void editRecord();
    void deleteRecords();
    void searchDialog();
    void showAll();
    void quickSearch();
    // "导入(&I)": the file's contacts go into the current group, all or none.
    void importVCardFile(const QString &fileName);
    void importExcelFile(const QString &fileName);
    // "导出(&O)": the listed contacts to a workbook (Fm_ExportAddress), or the selected ones
    // to a vCard file.
    void exportWorkbook();
    bool exportVCardFile(const QString &fileName);
    void openWebsite();
    void sendMail();
    // Group commands; `child` adds below the current group instead of beside it.
    void addGroup(bool child);
    void renameGroup();
    void deleteGroup();
    void moveGroupToRoot();
    // The list of the current group.
    void showGroup();
    void reloadGroups();

protected:
    ListQuery buildQuery() const override;

private:
    enum class Listing { Group, All, Quick, Search };
    int currentGroupId() const;
    void askImportVCard();
    void askImportExcel();
    void askExportVCard();
    bool requireGroup();

    int m_kind;
    TreePanel *m_groups = nullptr;
    QLineEdit *m_quick = nullptr;
    Listing m_listing = Listing::Group;
    QVariantMap m_searchValues; // column → typed text of the last Fm_Customersearch
};

// The contact window of a kind as a picker: the chosen CustomerID, or -1.
int PickContact(int kind, QWidget *parent = nullptr);
