/*
 * Suggests which open invoices a payout may have paid, best first, without storing anything.
 * Evidence adds up to a score: the invoice number in the payout's text, a fitting amount, fitting
 * dates and the client's name. Candidates below 40 points are dropped, and the rest carry the
 * reasons as text for display. Amounts in another currency are converted first, and a small gap is
 * reported as a likely conversion difference, which matching can then book as a fee.
 */
#include "core/Conversion.h"
#include "core/Localized.h"
#include "income/Income.h"
#include "income/RateBook.h"
#include "income/WideAmount.h"
#include "records/DocumentIndex.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>
#include <map>
#include <set>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

std::string proposalLowered(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicode.toUTF8String(lowered);
    return lowered;
}

// Counts code points, not bytes: two Chinese characters take six bytes but count as 2.
std::int32_t characterCount(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
               icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .countChar32();
}

} // namespace

std::vector<Income::Proposal> Income::proposals(std::string_view payoutId) {
    return store_.writer().read([&](Connection& connection) {
        std::vector<Proposal> proposals;
        const auto payout = Record::fetchOne<PayoutRecord>(connection, {std::string(payoutId)});
        if (!payout || !payout->currency) {
            return proposals;
        }
        std::string text;
        // The payout's own reference wins over the document's text, which for an export would hold
        // the lines of other payouts as well.
        if (payout->reference) {
            text = *payout->reference;
        } else if (payout->documentId) {
            text = DocumentIndex::text(connection, *payout->documentId).value_or("");
        }
        text = proposalLowered(text);

        // Invoices already paired with this payout are left out, as match would refuse the same
        // pair again.
        std::set<std::string> matched;
        connection.forEachRow("SELECT issued_invoice_id FROM payout_match WHERE payout_id = ?",
                              {payout->id},
                              [&](const Row& row) { matched.insert(row.get<std::string>(0)); });
        // One grouped query gives the credited amounts of the invoices, which saves a query for
        // each candidate. They are in the invoice's currency, or in the payout's for rows that
        // lack it.
        std::map<std::string, std::int64_t> paid;
        connection.forEachRow(
            "SELECT issued_invoice_id AS id, sum(coalesce(invoice_amount_minor, amount_minor)) AS "
            "paid FROM payout_match GROUP BY issued_invoice_id",
            {}, [&](const Row& row) {
                paid[row.get<std::string>(0)] = row.get<std::optional<std::int64_t>>(1).value_or(0);
            });
        const auto rest = unmatchedGross(*payout, connection);
        std::optional<std::int64_t> remainingGross;
        // A payout with an unknown or used-up gross sets no limit on the proposed amount.
        if (rest && *rest > 0) {
            remainingGross = *rest;
        }

        // Invoices in the order they were recorded, so equal scores keep it.
        const auto candidates = Record::fetchAll<IssuedInvoiceRecord>(
            connection, {.where = "entity_id = ? AND status IN ('sent', 'overdue')",
                         .arguments = {payout->entityId},
                         .orderBy = "rowid"});
        const std::string why = "Why an invoice may be paid by a payout";
        for (const auto& invoice : candidates) {
            if (matched.contains(invoice.id) || !invoice.totalMinor || !invoice.currency) {
                continue;
            }
            const auto found = paid.find(invoice.id);
            const WideAmount open =
                WideAmount(*invoice.totalMinor) - (found == paid.end() ? 0 : found->second);
            if (!fitsAmount(open)) {
                continue; // no true amount to propose
            }
            std::int64_t score = 0;
            std::vector<std::string> reasons;
            // An empty number, kept from before numbers were required, is
            // in every text and tells nothing.
            const std::string number = proposalLowered(invoice.number);
            if (!number.empty() && text.find(number) != std::string::npos) {
                // The strongest sign, and the one that passes the limit of 40 by itself.
                score += 60;
                reasons.push_back(L("its number is in the payout", {}, why));
            }
            WideAmount amount = open;
            std::optional<std::int64_t> conversion;
            if (*invoice.currency == *payout->currency) {
                std::vector<std::int64_t> compared;
                // The net is compared as well as the gross, since a payout may be known by either
                // figure.
                for (const auto& value : {payout->netMinor, payout->grossMinor}) {
                    if (value) {
                        compared.push_back(*value);
                    }
                }
                // Half a percent of the open amount, at least 100 minor units: 12,000 open
                // tolerates 100, and 40,000 open tolerates 200,000 / 1,000 = 200. match uses the
                // same rule but measures it on the invoice's total.
                const WideAmount tolerance =
                    5 * wideMagnitude(open) < 100'000 ? 100 : 5 * wideMagnitude(open) / 1000;
                if (std::any_of(compared.begin(), compared.end(),
                                [&](std::int64_t value) { return value == open; })) {
                    score += 30;
                    reasons.push_back(L("same amount", {}, why));
                } else if (std::any_of(compared.begin(), compared.end(), [&](std::int64_t value) {
                               return wideMagnitude(WideAmount(value) - open) <= tolerance;
                           })) {
                    score += 15;
                    reasons.push_back(L("amount within rounding", {}, why));
                }
            } else {
                const auto day = payout->periodTo ? payout->periodTo : payout->periodFrom;
                // Without a day or a rate the amounts cannot be compared, so the invoice is
                // dropped even if its number was found.
                if (!day) {
                    continue;
                }
                const auto rate =
                    RateBook::rate(*invoice.currency, *payout->currency, *day,
                                   RateBook::preferredSources(*payout->currency), connection);
                if (!rate) {
                    continue;
                }
                std::int64_t converted = 0;
                try {
                    // The fitsAmount test above is what lets the open amount be narrowed here
                    // without losing digits.
                    converted =
                        Conversion::convert(
                            Money{static_cast<std::int64_t>(open), *invoice.currency}, *rate)
                            .minor;
                } catch (const MoneyError&) {
                    continue; // beyond 64 bits once converted
                }
                // In the payout's currency from here on, and capped by what the payout has left.
                amount =
                    remainingGross && *remainingGross < converted ? *remainingGross : converted;
                // Compares with the whole gross, not the rest: a gross of 9,800 against 10,000
                // converted differs by 200, and 20,000 <= 30,000 holds.
                if (payout->grossMinor &&
                    wideMagnitude(WideAmount(*payout->grossMinor) - converted) * 100 <=
                        wideMagnitude(converted) * 3) {
                    score += 15;
                    reasons.push_back(L("amount within %lld %% at the %@ rate", {3, day->iso()},
                                        "Why an invoice may be paid by a payout; the exchange "
                                        "rate's day"));
                }
                const WideAmount gap = WideAmount(converted) - amount;
                // The gap exists just where the payout's rest capped the amount. With 10,000
                // converted and 9,800 left it is 200, within three percent, and is offered as the
                // conversion difference; with 9,000 left the gap of 1,000 is too wide, and the
                // proposal is a plain partial payment.
                if (amount < converted && gap * 100 <= wideMagnitude(converted) * 3) {
                    conversion = static_cast<std::int64_t>(gap);
                }
            }
            // The payout must not end before the invoice was issued, and the invoice must not have
            // been due more than 30 days before the payout begins. For a payout beginning on 31
            // October, one due on 1 October still fits. Without a due date the issue date stands
            // in.
            if (invoice.issueDate && payout->periodFrom && payout->periodTo &&
                !(*payout->periodTo < *invoice.issueDate) &&
                invoice.dueDate.value_or(*invoice.issueDate).dayNumber() >=
                    payout->periodFrom->dayNumber() - 30) {
                score += 10;
                reasons.push_back(L("dates fit", {}, why));
            }
            std::string clientName = "\u2014";
            if (invoice.clientContactId) {
                if (const auto client =
                        Record::fetchOne<ContactRecord>(connection, {*invoice.clientContactId})) {
                    clientName = client->name;
                    // Names of one or two characters are not searched for, as they would turn up
                    // by chance inside other words.
                    if (characterCount(client->name) >= 3 &&
                        text.find(proposalLowered(client->name)) != std::string::npos) {
                        score += 10;
                        reasons.push_back(L("client named", {},
                                            "Why an invoice may be paid by a payout: the "
                                            "client's name is on it"));
                    }
                }
            }
            // An equal amount with fitting dates just passes, 30 + 10 = 40. An approximate amount
            // needs the number: with dates and client it reaches 15 + 10 + 10 = 35. That also
            // holds for invoices in another currency, where the amount gives 15 at best.
            if (score < 40) {
                continue;
            }
            std::string joined;
            for (const auto& reason : reasons) {
                joined += (joined.empty() ? "" : Interface::separator()) + reason;
            }
            proposals.push_back({invoice, clientName, score, static_cast<std::int64_t>(amount),
                                 joined, conversion});
        }
        // A stable sort is needed here: std::sort could shuffle invoices of equal score out of the
        // order they were fetched in.
        std::stable_sort(proposals.begin(), proposals.end(),
                         [](const Proposal& a, const Proposal& b) { return a.score > b.score; });
        return proposals;
    });
}

} // namespace rz
