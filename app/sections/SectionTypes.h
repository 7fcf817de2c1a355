#pragma once

namespace rz {

// Registers the C++ types the ledger, statistics, intake and mailbox screens'
// QML reaches. Call it once, after registerDocumentsTypes(), before the first
// QML engine loads a file. Each screen registers its own types in one of the
// functions below.
void registerSectionTypes();

// The ledger screen, its period tree, table and totals, the missing-rate sheet.
void registerLedgerTypes();
// The statistics screen, its chart and rows; the search filter chips.
void registerStatisticsTypes();
// Adding documents, drops, the intake tally and report, watched folders.
void registerIntakeTypes();
// The add-mailbox sheet, its lookup and sign-in, the folder chooser.
void registerMailboxSheetTypes();

} // namespace rz
