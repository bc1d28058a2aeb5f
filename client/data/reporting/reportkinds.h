#pragma once

#include <QList>
#include <QString>

// The report kinds that stored layouts are filed under (ReportType rows). A kind with
// twoTypeId 0 takes any sub-kind under the one name.
struct ReportKind
{
    int typeId = 0;
    int twoTypeId = 0;
    QString name;
};

const QList<ReportKind> &reportKinds();
// The ReportTypeName for (T, S), or "" when the pair is not a known kind.
QString reportTypeName(int typeId, int twoTypeId);
inline int reportTypeOrderNo(int typeId, int twoTypeId) { return typeId * 6 + twoTypeId - 6; }
