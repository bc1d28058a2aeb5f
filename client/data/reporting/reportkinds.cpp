/*
 * Holds the fixed table of report kinds and turns a type and sub-type pair into its display name
 * by scanning that table in order. The list is built once, on first use, and handed out by
 * reference.
 */
#include "client/data/reporting/reportkinds.h"

using namespace Qt::Literals::StringLiterals;

const QList<ReportKind> &reportKinds()
{
    static const QList<ReportKind> kinds = {
        {1, 1, u"采购收货入库报表"_s},
        {1, 2, u"采购退货入库报表"_s},
        {1, 3, u"生产产品入库报表"_s},
        {1, 4, u"领用退货入库报表"_s},
        {1, 5, u"借货入库报表"_s},
        {1, 6, u"借出还入报表"_s},
        {2, 1, u"采购退货出库报表"_s},
        {2, 2, u"销售提货出库报表"_s},
        {2, 3, u"领用出库报表"_s},
        {2, 4, u"借货出库报表"_s},
        {2, 5, u"借入还出报表"_s},
        {2, 6, u"送货单"_s},
        {4, 0, u"库存调拨"_s},
        {5, 0, u"库存汇总表"_s},
        {9, 1, u"销售日报表"_s},
        {9, 2, u"销售月报表"_s},
        {9, 3, u"销售汇总表"_s},
        {9, 4, u"销售明细表"_s},
        {9, 5, u"商品销售排行榜"_s},
        {9, 6, u"滞销商品排行"_s},
        {9, 7, u"客户排行"_s},
        {9, 8, u"按分类汇总"_s},
        {51, 0, u"应收款统计(按客户)"_s},
        {52, 0, u"应付款统计(按供应商)"_s},
        {53, 0, u"生产配方"_s},
    };
    return kinds;
}

QString reportTypeName(int typeId, int twoTypeId)
{
    // A row with sub-type 0 matches whatever sub-type is asked for: (4, 3) gives 库存调拨, while (1,
    // 9) matches no row and gives an empty string.
    for (const ReportKind &kind : reportKinds())
        if (kind.typeId == typeId && (kind.twoTypeId == twoTypeId || kind.twoTypeId == 0))
            return kind.name;
    return {};
}
