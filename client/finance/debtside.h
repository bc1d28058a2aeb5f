#pragma once

#include <QString>

// What differs between the receivable windows and the payable windows: names, captions,
// messages and which data routines they call.
enum class DebtSide { Receivable, Payable };

struct DebtTexts
{
    QString listName;       // Fm_AccountReceivable
    QString listTitle;      // 应收管理
    QString editName;       // Fm_AcountReceivableEdit
    QString editTitle;      // 应收编辑
    QString regName;        // Fm_ReceiveReg
    QString regTitle;       // 收款登记
    QString partyCaption;   // 客户名称 / 供应商名称
    QString dueCaption;     // 收款日期 / 付款日期
    QString shouldCaption;  // 应收 / 应付
    QString realCaption;    // 实收 / 实付
    QString accountCaption; // 收款帐户 / 付款帐户
    QString regDate;        // 收款时间 / 付款时间
    QString regMoney;       // 收款金额 / 付款金额
    QString regPerson;      // 付款人 / 收款人
    QString regCommand;     // 收款登记(&S) / 付款登记(&S)
    QString report;         // 应收列表 / 应付列表
    int partyKind;          // CustomerKind: 2 customers, 1 providers
};

const DebtTexts &debtTexts(DebtSide side);
