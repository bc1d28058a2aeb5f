#pragma once

#include "client/shell/editor/recordeditor.h"

// "公司信息" (Fm_CompanyInfo): the one company record. Saving also changes the short name
// the bills print for the current user at once.
class Fm_CompanyInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit Fm_CompanyInfo(QWidget *parent = nullptr);

    // "确定(&O)": false (and the window stays) when the short name is empty or saving failed.
    bool save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_shortName = nullptr;
};
