#pragma once

#include "balance_sheet/core/BalanceSheetResult.h"

namespace kavlo::db {
class Database;
class Query;
} // namespace kavlo::db

namespace kavlo::balance_sheet {

// The run behind "Visualiza", without a screen: checks the request (a refusal throws
// RequestError before anything is written), writes the warehouse codes to the session's list 1,
// binds the statement's six parameters and reads its rows, and gathers what the header prints.
// A database failure throws the database's error.
//
// On a connection of its own: the companies must also be in the lists the user may choose from.
BalanceSheetResult runBalanceSheet(db::Database *database, const BalanceSheetRequest &request);
// On the screen's dataset, which stays open with the rows after the run; its lists already
// offered only what the user may choose.
BalanceSheetResult runBalanceSheet(db::Query &dataset, const BalanceSheetRequest &request);

// Replaces list 1, which the statement reads, with the warehouse codes of the request, all in one
// transaction: a failure leaves the list as it was. The request's warehouse lines must be codes.
void writeWarehouseList(const BalanceSheetRequest &request);

} // namespace kavlo::balance_sheet
