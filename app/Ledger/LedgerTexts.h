#pragma once

#include "income/Income.h"
#include "income/PeriodTotals.h"
#include "records/PeriodRecord.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rz {
class AppModel;
} // namespace rz

// What the ledger screen writes: the cells of an entry's row, the pane's
// header and column heads, the totals strip and its note. Every text is
// built here; the screen's QML only lays them out.
namespace rz::LedgerTexts {

// One entry's line in the ledger table.
struct RowCells {
    QString number;
    QString date;
    QString vendor;
    // What follows the vendor after " · "; never empty (the category is
    // always part of it).
    QString detail;
    QString original;
    QString base;
    QString vat;
    QString treatment;
    QString rate;
    // The entry's category counts income: the row is drawn in the good colour.
    bool income = false;
    // Rejected but numbered: struck through and faded.
    bool isVoid = false;
    // A total and a currency: the amount columns are monospaced.
    bool hasAmount = false;
    // The VAT column shows digits (in the row colour) rather than "—".
    bool vatShown = false;
    // The treatment cannot be recovered: drawn in the warning colour.
    bool notRecoverable = false;
    // The rate column shows a number (monospaced) rather than "—".
    bool rateShown = false;
};

RowCells rowCells(const AppModel& model, const DocumentRecord& entry);

// "Issued invoice 12 · Sales · void" and the like.
QString detail(const AppModel& model, const DocumentRecord& entry);
// "std 20%", "rev. ch.", "exempt", "not rec.", "n/a"; "—" without an amount.
QString treatment(const DocumentRecord& entry);
// The stored rate to four decimals, half to even; "—" for an entry in the
// base currency, without a rate, or with one that does not read as a number.
QString rate(const DocumentRecord& entry);

// Queued documents dated within an open period; 0 for a closed one.
std::int64_t pending(const AppModel& model, const PeriodRecord& period);
// Entries that are approved (voids are listed, not counted).
std::int64_t approved(const std::vector<DocumentRecord>& entries);
// Entries rejected under a ledger number.
std::int64_t voids(const std::vector<DocumentRecord>& entries);
// Entries whose ledger number carries "-S", in ledger order.
std::vector<DocumentRecord> supplements(const std::vector<DocumentRecord>& entries);

// "12 approved · 3 still need review · base EUR · rates at document date".
QString countsLine(std::int64_t approved, std::int64_t pending, const QString& baseCode);

// The eight column heads, in column order; the base code fills the fifth
// and sixth ("MAD" while no business is active).
QStringList columnHeads(const std::optional<Currency>& base);

// One figure of the totals strip.
struct Figure {
    QString label;
    QString amount;
    QString code;
    QString under;
    // Drawn in the good colour (the income).
    bool good = false;
};

// Expenses, VAT, income, and the outstanding income when there is one.
std::vector<Figure> figures(const PeriodTotals& totals,
                            const std::optional<Income::Outstanding>& outstanding);
// The lines of the "Not in these totals" note, or "Nothing" alone.
QStringList notInTotals(std::int64_t pending, const std::vector<DocumentRecord>& supplements,
                        std::int64_t voidCount);

} // namespace rz::LedgerTexts
