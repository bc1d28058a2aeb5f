#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Where a master record is referred to: one existence check per use, each binding the
// record's id as ":id". Every caller names its uses from a fixed list.
struct RecordUse
{
    QString name;      // what the message calls it: "入库单", "库存批次"
    QString statement; // "Select 1 From ... Where ...=:id" (a row means the record is used)
};

// The names of the uses that find a row, without repeats, in the order given.
QStringList findRecordUses(const QSqlDatabase &db, const QList<RecordUse> &uses, int id);

// "该<what>正在使用中（入库单、库存批次），不能被删除！"
QString inUseMessage(const QString &what, const QStringList &uses);
