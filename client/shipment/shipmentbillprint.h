#pragma once

#include "client/data/reporting/reportlayout.h"

#include <QSqlDatabase>

#include <memory>

class QWidget;
class ReportRenderer;

// Fm_ShipmentBillPrint: the print of one shipment bill, 出库单 with the default template of
// its type (report kind 2, sub-kind = the type) or 送货单 (sub-kind 6), padded to the
// template's 打印记录行数; the built-in layout when none is stored.
namespace ShipmentBillPrint {

// The built-in layout: company name, title, the header with the party label, the lines.
ReportLayout builtInLayout(const QString &title, const QString &partyLabel, bool deliveryNote);
// The renderer of the bill's print; throws DbError (Refusal when the bill is missing).
// `unreadable` receives the name of a stored template that does not load.
std::shared_ptr<ReportRenderer> prepare(const QSqlDatabase &db, int billId, bool deliveryNote,
                                        QString *unreadable = nullptr);

}

// PrintShipmentBill: the print preview of the bill or its delivery note (the list's and the
// editor's "打印(&P)"); database errors are shown.
void PrintShipmentBill(QWidget *parent, int billId, bool deliveryNote);
