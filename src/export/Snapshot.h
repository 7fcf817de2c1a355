#pragma once

#include "core/Currency.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"
#include "core/Money.h"
#include "export/CoverSheetContent.h"
#include "export/ExportPreset.h"
#include "export/LedgerColumn.h"
#include "export/XLSXWriter.h"
#include "ledger/LedgerSettings.h"
#include "records/CategoryRecord.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Row.h"
#include "records/VendorRecord.h"

#include <cstdint>
#include <map>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// Several periods of one business handed over together: always a run of
// whole calendar months.
struct BundleSpan {
    enum class Kind { quarter, year, custom };
    std::string entityId;
    Kind kind;
    LocalDate start;
    LocalDate end;
    // The business's fiscal-year start month (1 to 12) when the span was made;
    // the label counts quarters and fiscal years from it.
    std::int64_t fiscalYearStartMonth;

    // The two days in either order; the span runs from the first day of the
    // earlier one's month to the last day of the later one's month.
    BundleSpan(std::string business, Kind spanKind, LocalDate from, LocalDate to,
               std::int64_t startMonth);

    // The quarter, counted from the business's fiscal-year start month, that
    // holds `day`.
    static BundleSpan quarter(LocalDate day, const EntityRecord& entity);
    // The business's fiscal year that holds `day`.
    static BundleSpan year(LocalDate day, const EntityRecord& entity);
    // Whole months from the month of `from` to the month of `to`, in either order.
    static BundleSpan custom(LocalDate from, LocalDate to, const EntityRecord& entity);

    // The one period that stands for the whole span ("span:quarter:…:…");
    // made in memory, never stored.
    PeriodRecord period() const;
    // "Q1 2025", "FY2024/25", "January – March 2025" …
    std::string label() const;
    // The business's month and quarter periods inside the span, by start day.
    std::vector<PeriodRecord> periods(Connection& connection) const;

    bool operator==(const BundleSpan&) const = default;
};

std::string_view toRaw(BundleSpan::Kind kind);
template <>
std::optional<BundleSpan::Kind> fromRaw<BundleSpan::Kind>(std::string_view raw);
template <>
std::span<const BundleSpan::Kind> allCases<BundleSpan::Kind>();

// What a hand-over covers: one period, the late documents of a period already
// handed over, or a span of periods.
struct BundleScope {
    enum class Kind { period, supplement, span };
    Kind kind;
    std::string periodId; // period and supplement
    std::optional<BundleSpan> span{};

    static BundleScope ofPeriod(std::string id) { return {Kind::period, std::move(id)}; }
    static BundleScope ofSupplement(std::string id) { return {Kind::supplement, std::move(id)}; }
    static BundleScope ofSpan(BundleSpan span) { return {Kind::span, {}, std::move(span)}; }
};

// The language of the texts meant for the accountant.
enum class ExportLanguage { en, fr };

// Everything one hand-over scope needs, read from the store at one moment: the
// business, its period or periods, the ledger's documents in ledger order,
// the categories and, in the full form, what the documents refer to. A plain
// value: nothing in it changes and nothing reads the store through it.
struct Snapshot {
    struct Message {
        std::optional<std::string> subject;
        std::optional<std::string> from;
        std::optional<std::string> date;
    };
    // The payment of an issued invoice that a document books.
    struct InvoicePart {
        std::string invoiceNumber;
        std::int64_t index; // 1-based, among the invoice's parts
        Money amount;
        std::optional<Money> invoiceTotal;
    };
    // Another file the document was received as.
    struct OtherOriginal {
        DocumentRecord::OriginKind kind;
        std::string path;
        std::optional<std::string> sha256;
    };
    // A VAT group's key: the treatment's code ("n/a" without one), the rate
    // text (empty without one), the currency its base amounts are in, and
    // whether it is VAT charged on income (output VAT) rather than paid on
    // expenses (input VAT): the two are never added together.
    struct VATKey {
        std::string treatment;
        std::string rate;
        std::string baseCurrency;
        bool income = false;
        auto operator<=>(const VATKey&) const = default;
    };
    struct VATGroup {
        VATKey key;
        std::int64_t count;
        Money vat;
    };
    struct CurrencyGroup {
        Currency currency;
        std::int64_t count;
        Money net;
        Money vat;
        Money total;
        Money totalBase;
        // Income and expenses in one currency make two groups.
        bool income = false;
    };

    EntityRecord entity;
    PeriodRecord period;
    std::vector<PeriodRecord> periods;
    std::optional<BundleSpan> span{};
    LedgerSettings settings{};
    std::vector<DocumentRecord> docs{};
    std::vector<CategoryRecord> categories{};
    std::map<std::string, VendorRecord> vendors{};
    std::map<std::string, std::string> vatRates{};
    std::map<std::string, Message> messages{};
    std::map<std::string, std::int64_t> absorbed{};
    std::vector<Row> issued{};
    std::int64_t excludedInReview = 0;
    std::optional<std::int64_t> supplementNo{};
    std::map<std::string, std::vector<OtherOriginal>> otherOriginals{};
    std::map<std::string, InvoicePart> parts{};

    // Reads the scope on `connection`, inside a read the caller has begun.
    // The light form skips vendors, VAT rates, messages, absorbed amounts,
    // issued invoices, other originals and invoice parts. Throws
    // LedgerError::documentNotFound for a period or business that is not
    // there, and the database's errors.
    static Snapshot take(const BundleScope& scope, Connection& connection, bool light);

    // Labels and lookups.
    std::string displayLabel() const;
    std::string fileLabel() const;
    std::string fileLabel(const PeriodRecord& period) const;
    static std::string frenchLabel(const PeriodRecord& period, std::int64_t fiscalYearStartMonth);
    std::string periodLabel(const DocumentRecord& document) const;
    bool groupsByPeriod() const;
    std::string vendorName(const DocumentRecord& document) const;
    std::optional<CategoryRecord> category(const DocumentRecord& document) const;
    std::string categoryPath(const std::optional<CategoryRecord>& category) const;

    // Whether the document books income: its category is of kind income, as
    // in the period totals.
    bool isIncome(const DocumentRecord& document) const;
    // Groups of the approved documents, expenses first and then income.
    // Credit notes count against the others, as in the period totals;
    // documents whose base currency is not the business's are grouped apart,
    // never added into its currency.
    std::vector<VATGroup> vatGroups() const;
    std::vector<CurrencyGroup> currencyGroups() const;
    Money absorbedTotal() const;

    // Where the rates of the documents' conversions came from: the sources
    // of documents (of any status) not in `base`, each once, by their codes.
    // The cover sheet and the hand-over screen both say these, so that the
    // two never disagree.
    static std::vector<ExchangeRate::Source> rateSources(std::span<const DocumentRecord> docs,
                                                         const Currency& base);

    // The sheets of the hand-over workbook: "Ledger", "Totals", "Currencies",
    // "Rates" and "Issued invoices", made from these ledger rows.
    std::vector<XLSXSheet> workbook(const std::vector<LedgerRow>& rows) const;

    // One document as one ledger row. `fileName` is its path inside the
    // export's "originals/" folder, or empty when the export holds no file.
    LedgerRow row(const DocumentRecord& document, std::string_view fileName,
                  ExportLanguage language) const;
    std::optional<std::string> partNote(const DocumentRecord& document, std::string_view notes,
                                        ExportLanguage language) const;
    static std::string partPhrase(const InvoicePart& part, ExportLanguage language,
                                  bool withInvoice);
    std::optional<std::string> alsoReceived(const DocumentRecord& document,
                                            ExportLanguage language) const;

    // The content of the bundle's cover sheet, in English or French: whose
    // paperwork, for which period, what the bundle holds, the totals, how
    // foreign amounts were converted and which files travel with it.
    // `timeZone` is an IANA zone name for the generation time; `signer` the
    // name on the certificate that will sign the sheet. Reads nothing but
    // the snapshot and never fails.
    CoverSheetContent coverSheet(CoverSheetContent::Language language, const ExportPreset& preset,
                                 std::vector<std::pair<std::string, std::string>> files,
                                 std::string_view bundleId, Instant generated,
                                 std::string_view timeZone, std::string_view appVersion,
                                 const std::optional<std::string>& signer, bool allOriginals) const;
};

} // namespace rz

template <>
struct std::hash<rz::BundleSpan> {
    std::size_t operator()(const rz::BundleSpan& span) const noexcept;
};
