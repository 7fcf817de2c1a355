#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Currency.h"
#include "core/LocalDate.h"
#include "feedback/FeedbackReport.h"
#include "income/ReviewTutorial.h"
#include "model/EmailDraft.h"
#include "model/IncomeItems.h"
#include "model/Worded.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PayoutRecord.h"
#include "rules/RuleDefinition.h"
#endif

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The value types the application model holds besides the engine's records:
// its prompts, its sheets and the small values of its screens. A prompt that
// is present makes the main window show its sheet; clearing it dismisses it.
namespace rz {

class OriginalPages;

// The main window's sections, in the order the window lists them.
namespace ModelEnums {
Q_NAMESPACE
enum class Section {
    review,
    library,
    ledger,
    statistics,
    handOver,
    sources,
    invoices,
    payouts,
    sign
};
Q_ENUM_NS(Section)
enum class LibraryFilter { all, merged };
Q_ENUM_NS(LibraryFilter)
// `duplicates` keeps only the possible duplicates of the queue.
enum class ReviewFilter { all, duplicates };
Q_ENUM_NS(ReviewFilter)
enum class LedgerSort { number, date, category };
Q_ENUM_NS(LedgerSort)
enum class InvoiceFilter { all, open, overdue, paid };
Q_ENUM_NS(InvoiceFilter)
enum class StatisticsSpan { last12, thisYear, lastYear, all };
Q_ENUM_NS(StatisticsSpan)
enum class HandOverSpanKind { month, quarter, year, custom };
Q_ENUM_NS(HandOverSpanKind)
} // namespace ModelEnums

using Section = ModelEnums::Section;
using LibraryFilter = ModelEnums::LibraryFilter;
using ReviewFilter = ModelEnums::ReviewFilter;
using LedgerSort = ModelEnums::LedgerSort;
using InvoiceFilter = ModelEnums::InvoiceFilter;
using StatisticsSpan = ModelEnums::StatisticsSpan;
using HandOverSpanKind = ModelEnums::HandOverSpanKind;

// The stored text of a statistics span, and the span a stored text names
// (exactly one of "last12", "thisYear", "lastYear", "all"; nothing else).
std::string_view rawValue(StatisticsSpan span);
std::optional<StatisticsSpan> statisticsSpan(std::string_view raw);

// What the main window shows: the unlock view for a store whose key this
// computer lacks, the main content, or the setup assistant.
struct Launch {
    Q_GADGET
public:
    enum class Kind { locked, ready, setup };
    Q_ENUM(Kind)

    Kind kind = Kind::ready;
    // The locked store's folder; empty for the other kinds.
    QString folder;

    static Launch ready() { return {Kind::ready, {}}; }
    static Launch setup() { return {Kind::setup, {}}; }
    static Launch locked(QString folder) { return {Kind::locked, std::move(folder)}; }
    bool operator==(const Launch&) const = default;
};

// Asks what to do with a document dated in a closed period.
struct LateChoicePrompt {
    Q_GADGET
public:
    QString documentID;
    // The closed period's label.
    QString periodLabel;
    QString identity() const { return documentID; }
    bool operator==(const LateChoicePrompt&) const = default;
};

// An approved document whose new date moves it into another period.
struct MovePrompt {
    Q_GADGET
public:
    QString documentID;
    LocalDate date = LocalDate::fromDayNumber(0);
    // The current and the target period as the user sees them.
    QString from;
    QString to;
    QString ledgerNo;
    QString identity() const { return documentID; }
    bool operator==(const MovePrompt&) const = default;
};

// Reopening a closed period asks for a reason.
struct ReopenPrompt {
    Q_GADGET
public:
    QString periodID;
    QString label;
    QString identity() const { return periodID; }
    bool operator==(const ReopenPrompt&) const = default;
};

// A missing exchange rate, asked of the user.
struct RatePrompt {
    Q_GADGET
public:
    std::optional<QString> documentID;
    Currency currency = Currency::eur();
    Currency base = Currency::eur();
    LocalDate date = LocalDate::fromDayNumber(0);
    // Approve the document once the rate is saved.
    bool approveAfter = false;
    // What asking the bank for the day found before the prompt: nothing
    // asked, an answer without the rate, or no answer at all.
    enum class Lookup { notAsked, noRate, failed };
    Q_ENUM(Lookup)
    Lookup lookup = Lookup::notAsked;
    // The download's own sentence when it failed.
    QString lookupFailure;
    // The document id (empty when absent), the currency code and the day.
    QString identity() const;
    bool operator==(const RatePrompt&) const = default;
};

// The PDF tool sheet to show; every tool but `pictures` works on a document.
struct ToolSheet {
    Q_GADGET
public:
    enum class Kind { split, removePages, reorder, stamp, redact, annotate, pictures };
    Q_ENUM(Kind)
    Kind kind = Kind::pictures;
    QString documentID;
    QString identity() const;
};

// Which keyboard picker is open, for which document.
struct ReviewPicker {
    Q_GADGET
public:
    enum class Kind { category, vat };
    Q_ENUM(Kind)
    Kind kind = Kind::category;
    QString documentID;
    // The VAT picker was opened by an approval that needs the treatment: the
    // choice approves the document.
    bool approveAfter = false;
    bool operator==(const ReviewPicker&) const = default;
};

struct RejectPrompt {
    Q_GADGET
public:
    QString documentID;
};

// Confirms closing a period: first what closing does, then, when documents
// of the period are still in review, whether to close it anyway.
struct ClosePrompt {
    Q_GADGET
public:
    QString periodID;
    QString message;
    // The period's name when the question comes before closing at all;
    // empty for the close-anyway question.
    QString label{};
};

struct KeyRotationStatus {
    Q_GADGET
public:
    std::int64_t done = 0;
    std::int64_t total = 0;
    bool finished = false;
    std::optional<QString> problem;
    // The finished rotation dropped the seals of other computers that had
    // opened the store: each needs the recovery words once.
    bool othersNeedWords = false;
    bool operator==(const KeyRotationStatus&) const = default;
};

// The flag a running key rotation checks between items; set from the main
// thread, read by the rotation's own thread.
class KeyRotationStop {
public:
    void stop() {
        const std::lock_guard guard(lock_);
        stopped_ = true;
    }
    bool stopped() const {
        const std::lock_guard guard(lock_);
        return stopped_;
    }

private:
    mutable std::mutex lock_;
    bool stopped_ = false;
};

// The blocking failure report and the follow-up actions it offers.
struct Blocked {
    Q_GADGET
public:
    struct Action {
        QString id;
        QString title;
        // Runs on the main thread when the user picks the action.
        std::function<void()> run;
    };
    QString id;
    // The message as first worded; `shownMessage` reads it as it reads now.
    QString message;
    std::vector<Action> actions;
    // How to word the message again, for a report made from its wording.
    std::optional<Worded> wording;
    QString shownMessage() const;
    Q_INVOKABLE QStringList actionTitles() const;
    // The button that only closes the report: "Not now" beside actions,
    // "OK" alone.
    Q_INVOKABLE QString cancelTitle() const;

    // A report with an id of its own, so that the same message reported
    // twice shows twice.
    static Blocked make(QString message, std::vector<Action> actions = {});
    // One worded again each time it is read, for a report that stays on
    // screen across a change of the interface language or digits.
    static Blocked make(Worded wording, std::vector<Action> actions = {});
};

// Documents counted by where they came from.
struct SourceStats {
    Q_GADGET
public:
    std::int64_t documents = 0;
    std::int64_t fromFolders = 0;
    std::int64_t byHand = 0;
    std::int64_t fromMail = 0;
    bool operator==(const SourceStats&) const = default;
};

// The custom hand-over range.
struct DayRange {
    LocalDate from = LocalDate::fromDayNumber(0);
    LocalDate to = LocalDate::fromDayNumber(0);
    bool operator==(const DayRange&) const = default;
};

// A document's file held in memory, its content plain.
struct OriginalFile {
    QString id;
    // Lower case, without the dot.
    QString fileExtension;
    QByteArray data;
};

// A document that follows the one shown, its PDF opened ahead of time and
// its first page drawn once, so that stepping to it shows the page at once.
// The opened document is shared with the page view that shows it.
struct PrefetchedPage {
    QString documentID;
    std::shared_ptr<OriginalPages> document;
    // The first page as drawn ahead; null when it could not be drawn.
    QImage firstPage;
};

// A rule drafted from a suggestion, open in the rule editor.
struct DraftRule {
    QString id;
    RuleSpec rule;
};

// A rendered cover sheet to preview.
struct CoverPreview {
    QString id;
    QString title;
    QByteArray pdf;
};

// The first-review tutorial's steps and where it stands.
struct TutorialState {
    std::vector<ReviewTutorial::Step> steps;
    std::int64_t index = 0;
    bool operator==(const TutorialState&) const = default;
};

// The invoices the filter shows, in their order: draft and void invoices
// only under `all`; overdue by the invoices' own rule as of `today`.
std::vector<InvoiceItem> visibleInvoices(const std::vector<InvoiceItem>& invoices,
                                         InvoiceFilter filter, LocalDate today);

} // namespace rz
