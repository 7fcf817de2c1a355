#pragma once

#include "core/Error.h"
#include "core/LocalDate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// Why a ledger operation (approval, rejection, undo, closing, reopening)
// refused. The operation changed nothing; `description()` is the sentence the
// screens show unchanged.
class LedgerError : public Error {
public:
    enum class Case {
        notInReview,
        totalsDontAddUp,
        rateMissing,
        lateDocumentNeedsChoice,
        periodClosed,
        periodNotOver,
        pendingDocuments,
        sequenceBroken,
        incomeNotPaid,
        accountantMayNotClose,
        documentNotFound,
        notApproved,
        missingDate,
        missingTotal,
        reasonTooShort,
        periodNotClosed,
        kindUndecided,
        missingCurrency,
        vatTreatmentUndecided,
        vatNotGiven,
    };

    // The shortest reopening reason accepted, in characters.
    static constexpr std::int64_t minimumReasonLength = 5;

    // `status` as stored ("approved", "needs_review").
    static LedgerError notInReview(std::string status);
    // The three amounts as English money texts.
    static LedgerError totalsDontAddUp(std::string net, std::string vat, std::string total);
    static LedgerError rateMissing(std::string currencyCode, LocalDate day);
    static LedgerError lateDocumentNeedsChoice(std::string periodLabel);
    static LedgerError periodClosed(std::string periodLabel);
    static LedgerError periodNotOver(std::string periodLabel);
    static LedgerError pendingDocuments(std::int64_t count);
    static LedgerError sequenceBroken(std::vector<std::int64_t> missing);
    static LedgerError incomeNotPaid(std::string invoiceNumber);
    static LedgerError accountantMayNotClose(std::string businessName);
    static LedgerError documentNotFound();
    static LedgerError notApproved();
    static LedgerError missingDate();
    static LedgerError missingTotal();
    static LedgerError reasonTooShort();
    static LedgerError periodNotClosed();
    // A document whose kind nobody has decided is never booked.
    static LedgerError kindUndecided();
    // Amounts without the currency they are in.
    static LedgerError missingCurrency();
    // VAT charged, and nobody said whether it can be recovered.
    static LedgerError vatTreatmentUndecided();
    // An invoice the business issued, registered for VAT, with no VAT given.
    static LedgerError vatNotGiven();

    Case errorCase() const { return case_; }
    // The case's texts in the order the factory takes them: the status, the
    // three amounts, the currency code, the period label, the invoice number
    // or the business name; empty for the other cases.
    const std::vector<std::string>& texts() const { return texts_; }
    // The day of rateMissing.
    const std::optional<LocalDate>& day() const { return day_; }
    // The count of pendingDocuments.
    std::int64_t count() const { return count_; }
    // The sequence numbers of sequenceBroken, ascending.
    const std::vector<std::int64_t>& missing() const { return missing_; }

    // The sentence shown to a person, in the interface language.
    std::string description() const;

    bool operator==(const LedgerError& other) const {
        return case_ == other.case_ && texts_ == other.texts_ && day_ == other.day_ &&
               count_ == other.count_ && missing_ == other.missing_;
    }

    std::string errorDomain() const override { return "Ledger.LedgerError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    explicit LedgerError(Case errorCase, std::vector<std::string> texts = {});

    Case case_;
    std::vector<std::string> texts_;
    std::optional<LocalDate> day_;
    std::int64_t count_ = 0;
    std::vector<std::int64_t> missing_;
};

} // namespace rz
