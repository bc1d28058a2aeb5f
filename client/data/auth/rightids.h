/*
 * Gives fixed integer ids names that callers can pass as the rightId argument of HasRight and
 * HasViewPriceRight, where they are compared with RoleRight.RightID. Stored grants carry these
 * same numbers, so renumbering a constant would tie its function to other rows. The sequence has
 * gaps: 5 and 29 to 33 have no name here, so position does not give the value.
 */
#pragma once

// The functions rights are granted on (SysRight.RightID) that the client tests.
namespace RightId {
inline constexpr int StockIn = 1; // also the opening stock
inline constexpr int Shipment = 2;
inline constexpr int StockCheck = 3;
inline constexpr int GoodsMove = 4;
inline constexpr int StockSummary = 6;
inline constexpr int StockDetail = 7;
inline constexpr int StockWarning = 8;
inline constexpr int Accounts = 9;
inline constexpr int Receivables = 10;
inline constexpr int Payables = 11;
inline constexpr int Journal = 12;
inline constexpr int PurchaseReports = 13;
inline constexpr int SalesReports = 14;
inline constexpr int ProductionReports = 15;
inline constexpr int FinancialAnalysis = 16;
inline constexpr int FinanceReports = 17;
inline constexpr int Company = 18;
inline constexpr int Departments = 19;
inline constexpr int Users = 20;
inline constexpr int Roles = 21;
inline constexpr int Providers = 22;
inline constexpr int Customers = 23;
inline constexpr int Contacts = 24;
inline constexpr int Members = 25;
inline constexpr int GoodsUnits = 26;
inline constexpr int Storages = 27;
inline constexpr int Goods = 28;
inline constexpr int Formulas = 34;
}
