/*
 * Holds the two constant sets of names and captions that let one window class serve both
 * receivables and payables; debtTexts picks the set for a side.
 */
#include "client/finance/debtside.h"

using namespace Qt::Literals::StringLiterals;

// Both sets are function-local statics, built on the first call, so the returned reference stays
// valid while the program runs and callers may keep it.
const DebtTexts &debtTexts(DebtSide side)
{
    // The values are matched to the members of DebtTexts by position; two swapped strings would
    // still compile and show up under the wrong captions.
    static const DebtTexts receivable{u"Fm_AccountReceivable"_s, u"应收管理"_s, u"Fm_AcountReceivableEdit"_s, u"应收编辑"_s,
                                      u"Fm_ReceiveReg"_s, u"收款登记"_s, u"客户名称"_s, u"收款日期"_s, u"应收"_s, u"实收"_s,
                                      u"收款帐户"_s, u"收款时间"_s, u"收款金额"_s, u"付款人"_s, u"收款登记(&S)"_s,
                                      u"应收列表"_s, 2};
    static const DebtTexts payable{u"Fm_AccountPayable"_s, u"应付管理"_s, u"Fm_AccountPayableEdit"_s, u"应付编辑"_s,
                                   u"Fm_PayReg"_s, u"付款登记"_s, u"供应商名称"_s, u"付款日期"_s, u"应付"_s, u"实付"_s,
                                   u"付款帐户"_s, u"付款时间"_s, u"付款金额"_s, u"收款人"_s, u"付款登记(&S)"_s,
                                   u"应付列表"_s, 1};
    return side == DebtSide::Receivable ? receivable : payable;
}
