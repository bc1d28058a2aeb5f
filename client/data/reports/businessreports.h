#pragma once

#include "client/data/reports/reportdeclaration.h"

// The purchase, production and claiming reports, the payables and the financial analysis.
namespace Reports {

QList<ReportDeclaration> businessReports();

// The boxes of the journal analyses, by caption.
namespace JournalBoxes {
inline const QString FromYear = QStringLiteral("开始年份");
inline const QString FromMonth = QStringLiteral("开始月份");
inline const QString ToYear = QStringLiteral("结束年份");
inline const QString ToMonth = QStringLiteral("结束月份");
inline const QString Kind = QStringLiteral("类型");
inline const QString Year = QStringLiteral("年份");
inline const QString Month = QStringLiteral("月份");
}

}
