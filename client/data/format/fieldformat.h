#pragma once

#include <QString>

// How a column is shown, decided by its field name alone, the same way in every grid,
// report and export.
enum class FieldClass { None, Money, Price, Charge, Quantity };

FieldClass classifyField(const QString &fieldName);
// Decimals for the class from the current decimal lengths; -1 for None.
int decimalsFor(FieldClass fieldClass);

// ",0;-,0" for n = 0, else ",0." + n zeros + ";-,0." + n zeros.
QString DecimalDisplayFormat(int n);
// "#,##0;-#,##0" for n = 0, else "#,##0." + n zeros + ";-#,##0." + n zeros.
QString DecimalExcelFormat(int n);
// Thousands separators and a fixed number of decimals: 1234.5 with 2 gives "1,234.50".
QString formatNumber(double value, int decimals);
