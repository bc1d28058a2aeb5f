#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The statement files compiled in from schema/ and their shared notation: types written
// as $PriKey, $Amount, $MoneyType, $Date, $DicType, $Remark and $image, and generated keys
// as "Column $identity". Expanded here into what each back end accepts.
namespace SchemaScript {

// One of the compiled-in files ("base.sql", "upgrade.sql", "initialrows.sql"), split into
// statements and expanded for the connection's back end.
QStringList statements(const QSqlDatabase &db, const QString &file);
// The statements of `file` that create `table` and its indexes, in file order.
QStringList tableStatements(const QSqlDatabase &db, const QString &file, const QString &table);
// Expands the notation in one text ("Carriage $MoneyType null").
QString expand(const QSqlDatabase &db, const QString &text);
// Runs the statements one by one; the first failure throws DbError.
void run(const QSqlDatabase &db, const QStringList &statements);

}
