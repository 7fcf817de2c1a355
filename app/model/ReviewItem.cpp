/*
 * Gathers what the review queue shows for one document and decides the queue's order. The document
 * is copied into the item first, and the helpers then add to it the reasons, the vendor, the
 * amount in the business's currency, the origin and the facts about the fields read, taking them
 * from the record, the context and queries on the connection. A part that cannot be found out is
 * left unset or gets a general text. Ordering looks only at the finished item: its reason codes
 * choose one of three groups, and within a group the newest comes first.
 */
#include "model/ReviewItem.h"

#include "core/Conversion.h"
#include "core/Decimal.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "extract/EInvoice.h"
#include "income/RateBook.h"
#include "ledger/Duplicates.h"

#include <algorithm>
#include <array>
#include <limits>
#include <nlohmann/json.hpp>

namespace rz {

namespace {

// The size has to equal the number of codes listed. A larger size would leave empty entries at the
// end, and those would match a reason stored without a code, which `reviewReasons` keeps with an
// empty one. A code moved between the two lists changes its documents' place in the queue.
constexpr std::array<std::string_view, 7> urgentReasonCodes{
    "TOTALS_DONT_ADD_UP", "CURRENCY_UNKNOWN",     "AMOUNT_DECIMALS_MISMATCH", "VENDOR_UNKNOWN",
    "POSSIBLE_DUPLICATE", "REVERSE_CHARGE_CHECK", "E_INVOICE_MISMATCH"};
constexpr std::array<std::string_view, 3> doubtfulReasonCodes{"KIND_UNSURE", "NEEDS_PDF",
                                                              "PDF_ENCRYPTED"};

// Looks at the type before reading, because `get` throws when the member is a number or null. A
// wrong type is treated like a missing member.
std::optional<std::string> itemJSONText(const nlohmann::json& object, const char* member) {
    const auto found = object.find(member);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// The "args" member when it is an object holding texts only.
std::map<std::string, std::string> itemReasonArgs(const nlohmann::json& object) {
    const auto found = object.find("args");
    if (found == object.end() || !found->is_object()) {
        return {};
    }
    std::map<std::string, std::string> args;
    for (const auto& [key, value] : found->items()) {
        // One value that is not text empties the whole set: {"vendor": "X", "rate": 20} gives no
        // arguments, not just the vendor. A sentence is thus never built from half of what was
        // stored.
        if (!value.is_string()) {
            return {};
        }
        args.emplace(key, value.get<std::string>());
    }
    return args;
}

// A rate taken straight from the ECB and one crossed from its rates carry the same label. The
// switch has no default, so a compiler that warns about unhandled enumerators can point here when
// a source is added.
std::string itemRateSourceLabel(ExchangeRate::Source source) {
    switch (source) {
    case ExchangeRate::Source::ecb:
    case ExchangeRate::Source::ecbCross:
        return L("ECB");
    case ExchangeRate::Source::bam:
        return "Bank Al-Maghrib";
    case ExchangeRate::Source::user:
        return L("user", {}, "Where a converted total's rate came from: typed by the person");
    case ExchangeRate::Source::document:
        return L("document", {}, "Where a converted total's rate came from: the document itself");
    }
    return {};
}

// Tries the linked vendor, then the name held on the document, then a general text. A vendor id
// that the map does not hold is no dead end: the search goes on to the document's own name.
// `vendors` may be null, which skips the first step.
std::string itemVendor(const DocumentRecord& document, const ReviewItemContext& context) {
    if (document.vendorId && context.vendors) {
        if (const auto found = context.vendors->find(*document.vendorId);
            found != context.vendors->end()) {
            return found->second.name;
        }
    }
    if (document.counterpartyName) {
        return *document.counterpartyName;
    }
    return L("Unknown sender");
}

// Leaves `converted` and `convertedAmount` untouched when there is nothing to convert: no
// currency, no total, no date, a currency that is already the business's own, or no rate to be
// had. The date is required even when the document carries its own rate.
void itemConversion(ReviewItem& item, const EntityRecord& business, Connection& connection,
                    const ReviewItemContext& context) {
    const auto& document = item.document;
    if (!document.currency || *document.currency == business.baseCurrency || !document.totalMinor ||
        !document.docDate) {
        return;
    }
    // A document that carries its own rate (booked at approval, or typed for
    // it) is shown at that rate and with the amount booked, never at another
    // rate the book may know for the day.
    std::optional<ExchangeRate> rate;
    // The three parts count only together, since a rate shown without its source or day could not
    // be labelled below. If one is missing, the rate book is asked for the document's day.
    if (document.rateToBase && document.rateSource && document.rateDate) {
        rate = ExchangeRate::fromText(*document.currency, business.baseCurrency,
                                      *document.rateToBase, *document.rateDate,
                                      *document.rateSource);
    }
    if (!rate) {
        rate = RateBook::rate(*document.currency, business.baseCurrency, *document.docDate,
                              RateBook::preferredSources(business.baseCurrency), connection);
    }
    if (!rate) {
        return;
    }
    // A credit note counts against the totals, so its converted amount is
    // shown negative, as the ledger shows it.
    const bool negated = document.kind == DocumentRecord::Kind::creditNote;
    // The smallest 64-bit value has no positive counterpart, and negating it would be undefined
    // behaviour, so it passes unchanged. Otherwise a credit note of 12000 minor units becomes
    // -12000, and other kinds keep their sign.
    const auto signedMinor = [negated](std::int64_t minor) {
        return negated && minor != std::numeric_limits<std::int64_t>::min() ? -minor : minor;
    };
    // The booked amount is used only if it was booked in the currency the business has now; a
    // figure in another base currency would otherwise appear under the wrong code. In that case
    // the document's total is converted at the rate. The sign is applied on both ways.
    const Money converted =
        document.totalBaseMinor && document.baseCurrency == business.baseCurrency
            ? Money{signedMinor(*document.totalBaseMinor), business.baseCurrency}
            : Conversion::convert(Money{signedMinor(*document.totalMinor), *document.currency},
                                  *rate);
    const auto amount = Interface::amount(converted);
    // The day shown is the rate's, which need not be the document's. The context may supply its
    // own date format; without one, the format of the duplicates code is used.
    const auto day =
        context.longDate ? context.longDate(rate->date) : Duplicates::longDate(rate->date);
    const auto label = itemRateSourceLabel(rate->source);
    item.converted = document.rateSource == ExchangeRate::Source::document
                         ? L("≈ %@ @ %@ · %@, %@ · this document's own rate",
                             {amount, Interface::decimal(rate->valueText()), label, day},
                             "A converted total, the rate, where the rate came from and its day")
                         : L("≈ %@ @ %@ · %@, %@ · document date",
                             {amount, Interface::decimal(rate->valueText()), label, day},
                             "A converted total, the rate, where the rate came from and its day");
    item.convertedAmount = amount;
}

// Serves documents whose message gave no answer. The mail provider matters only for the two mail
// kinds and is ignored for the others.
std::string itemOriginByKind(DocumentRecord::OriginKind kind,
                             const std::optional<std::string>& mailProvider) {
    switch (kind) {
    case DocumentRecord::OriginKind::folder:
        return L("Scans folder");
    case DocumentRecord::OriginKind::iphone:
        return "iPhone";
    case DocumentRecord::OriginKind::manual:
        return L("Added by hand");
    case DocumentRecord::OriginKind::issued:
        return L("Issued");
    case DocumentRecord::OriginKind::attachment:
    case DocumentRecord::OriginKind::emailBody:
        return mailProvider ? *mailProvider : L("Email");
    }
    return L("Email");
}

// Where the document came from and who sent it. A document whose own message
// row is gone still names the mail service of a mailbox one of its origins
// came through, never a provider it did not come from.
void itemOrigin(ReviewItem& item, Connection& connection) {
    const auto& document = item.document;
    if (document.messageId) {
        // The left join keeps a message whose source row is gone: the sender is still filled in,
        // and the name and kind come back empty.
        const auto row = connection.fetchOne(
            "SELECT m.from_addr, s.display_name, s.kind FROM message m LEFT JOIN source s ON "
            "s.id = m.source_id WHERE m.id = ?",
            {*document.messageId});
        if (row) {
            item.sender = row->get<std::optional<std::string>>(0);
            const auto name = row->get<std::optional<std::string>>(1);
            const auto kind = row->get<std::optional<std::string>>(2);
            // A manual source is tested before the name, so it reads as added by hand even if it
            // has a display name.
            if (kind == "manual") {
                item.originShort = L("Added by hand");
            } else if (name) {
                // Keeps what follows the last separator: "Work · Gmail" is cut at 4 and read from
                // 8, giving "Gmail". The separator is four bytes long in UTF-8, since the middle
                // dot takes two, so the 4 must change with it.
                const auto cut = name->rfind(" · ");
                item.originShort = cut == std::string::npos ? *name : name->substr(cut + 4);
            } else {
                item.originShort = L("Email");
            }
            // A message row that was found settles the origin; the search through the other
            // origins is only for documents without one, and those keep `sender` unset.
            return;
        }
    }
    std::optional<std::string> provider;
    if (document.originKind == DocumentRecord::OriginKind::attachment ||
        document.originKind == DocumentRecord::OriginKind::emailBody) {
        // The primary origin comes first, and among equals the one received earliest. The inner
        // joins leave out origins whose message or source is gone, so the provider always comes
        // from a mailbox still on record.
        if (const auto row = connection.fetchOne(
                "SELECT s.provider, s.host FROM document_origin o JOIN message m ON m.id = "
                "o.message_id JOIN source s ON s.id = m.source_id WHERE o.document_id = ? "
                "ORDER BY o.is_primary DESC, o.received_at LIMIT 1",
                {document.id})) {
            provider = mailProviderName(row->get<std::optional<std::string>>(0),
                                        row->get<std::optional<std::string>>(1));
        }
    }
    item.originShort = itemOriginByKind(document.originKind, provider);
}

// Superseded readings are left out, but a field can still have several current rows, so each row
// is merged into what the earlier ones left in the item.
void itemFieldFacts(ReviewItem& item, Connection& connection) {
    connection.forEachRow(
        "SELECT name, confidence, method, source_text, value_text FROM field WHERE document_id = "
        "? AND superseded_by IS NULL",
        {item.document.id}, [&](const Row& row) {
            const auto name = row.get<std::string>(0);
            const DocumentRecord& document = item.document;
            // The texts read are offered only when the document holds none of the three amounts.
            // With just the total held, a net that was read is not added, so held and merely read
            // amounts do not mix.
            const bool heldNone = !document.netMinor && !document.vatMinor && !document.totalMinor;
            if (heldNone && (name == "net" || name == "vat" || name == "total")) {
                if (const auto text = row.get<std::optional<std::string>>(4)) {
                    item.readAmounts.insert_or_assign(name, *text);
                }
            }
            const auto confidence = row.get<std::optional<double>>(1).value_or(0);
            // The entry is made even when the confidence is null, and then stays at 0. The test
            // for "vat_rate" further down relies on this: it asks whether the field was read at
            // all, not how surely. Of several rows the highest counts, so 0.4 and 0.9 give 0.9.
            auto [entry, added] = item.confidence.try_emplace(name, 0.0);
            entry->second = std::max(entry->second, confidence);
            const auto method = row.get<std::optional<std::string>>(2);
            const auto source = row.get<std::optional<std::string>>(3);
            // Both must hold: a value found by a rule in some other source is not credited to the
            // e-invoice.
            if (method == "rule" && source == EInvoice::source) {
                item.fromEInvoice.insert(name);
            }
            if (name == "vat_rate" && row.get<std::optional<std::string>>(4) == "multi") {
                item.severalRates = true;
            }
        });
    // Only a document that may charge several rates asks its lines for them:
    // summed VAT lines, or an e-invoice that names no single rate.
    const bool eInvoiceWithoutRate =
        item.fromEInvoice.contains("vat") && !item.confidence.contains("vat_rate");
    // This has to follow the loop above, because both conditions are complete only after all field
    // rows have been seen.
    if (!item.severalRates && !eInvoiceWithoutRate) {
        return;
    }
    std::vector<Decimal> rates;
    connection.forEachRow(
        "SELECT DISTINCT vat_rate FROM line_item WHERE document_id = ? AND vat_rate IS NOT NULL",
        {item.document.id}, [&](const Row& row) {
            const auto number = Decimal::fromText(row.get<std::string>(0));
            // Texts that are not numbers are skipped, and so are zero rates: lines at 0 and 20
            // leave one rate, which does not make a document of several rates.
            if (number && !number->isZero()) {
                rates.push_back(*number);
            }
        });
    // DISTINCT compared the stored values; this pass compares the parsed numbers. Sorting comes
    // first because `unique` only removes equal neighbours, and it also puts the rates in
    // ascending order for display.
    std::sort(rates.begin(), rates.end());
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    // With fewer than two rates the list stays empty. `severalRates` is not taken back, so a
    // document marked "multi" can have the flag set and no rates to list.
    if (rates.size() >= 2) {
        item.severalRates = true;
        for (const Decimal& rate : rates) {
            item.vatRates.push_back(rate.text());
        }
    }
}

// Taking a span lets the two code lists, arrays of different sizes, share this check. An item
// without reasons matches nothing.
bool itemHasAnyCode(const ReviewItem& item, std::span<const std::string_view> codes) {
    return std::any_of(item.reasons.begin(), item.reasons.end(), [&](const auto& reason) {
        return std::find(codes.begin(), codes.end(), reason.code) != codes.end();
    });
}

} // namespace

bool ReviewItem::isPossibleDuplicate() const {
    return std::any_of(reasons.begin(), reasons.end(),
                       [](const auto& reason) { return reason.code == "POSSIBLE_DUPLICATE"; });
}

// Parsing is set not to throw, and text that is no array of objects gives an empty list. One
// element of another type discards all of them. Inside an object, though, a missing member does no
// harm: the reason is kept with an empty code or text.
std::vector<ReviewItem::Reason> reviewReasons(std::string_view reasonsJSON,
                                              const ReviewItemContext& context) {
    const auto parsed = nlohmann::json::parse(reasonsJSON, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array() ||
        !std::all_of(parsed.begin(), parsed.end(), [](const auto& e) { return e.is_object(); })) {
        return {};
    }
    std::vector<ReviewItem::Reason> reasons;
    for (const auto& object : parsed) {
        ReviewItem::Reason reason{itemJSONText(object, "code").value_or(""),
                                  itemJSONText(object, "text").value_or(""),
                                  itemJSONText(object, "field")};
        // The stored text is already in the reason at this point and is replaced only if the
        // context builds a sentence, so an unknown code still shows something.
        if (context.languageCode != "en" && context.sentence) {
            const auto args = itemReasonArgs(object);
            // The same preference as in `ReasonText::shown`: an argument "field" wins over the
            // reason's own member, which itself stays as stored.
            const auto fromArgs = args.find("field");
            const auto field =
                fromArgs != args.end() ? std::optional(fromArgs->second) : reason.field;
            if (auto sentence = context.sentence(reason.code, field, args)) {
                reason.text = std::move(*sentence);
            }
        }
        reasons.push_back(std::move(reason));
    }
    return reasons;
}

// A known provider id decides at once, and the host is looked at only when the id is missing or
// unknown. Ids are compared exactly, hosts without regard to case.
std::optional<std::string> mailProviderName(const std::optional<std::string>& provider,
                                            const std::optional<std::string>& host) {
    struct Known {
        std::string_view id;
        std::string_view name;
        std::array<std::string_view, 3> domains;
    };
    // All three domain slots need a value. An empty one would equal an empty host and give it the
    // name of that provider.
    static constexpr std::array<Known, 4> known{
        Known{"gmail", "Gmail", {"gmail.com", "googlemail.com", "google.com"}},
        Known{"icloud", "iCloud", {"icloud.com", "me.com", "mac.com"}},
        Known{"fastmail", "Fastmail", {"fastmail.com", "messagingengine.com", "fastmail.fm"}},
        Known{"outlook", "Outlook", {"outlook.com", "office365.com", "hotmail.com"}}};
    for (const auto& entry : known) {
        if (provider == entry.id) {
            return std::string(entry.name);
        }
    }
    if (!host) {
        return std::nullopt;
    }
    std::string lower = *host;
    // The `unsigned char` parameter matters: `tolower` has undefined behaviour for negative
    // values, which a plain `char` can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A fully qualified name may end in a dot, and "imap.gmail.com." would otherwise fail the
    // comparison of endings below.
    while (!lower.empty() && lower.back() == '.') {
        lower.pop_back();
    }
    // For "imap.gmail.com", 14 characters, and "gmail.com", 9, the character checked is at 14 - 9
    // - 1 = 4, the dot before the domain. The size test comes first so that this index cannot run
    // below zero.
    for (const auto& entry : known) {
        for (const auto domain : entry.domains) {
            // The domain itself or a host under it: "imap.gmail.com", never
            // "notgmail.com".
            if (lower == domain || (lower.size() > domain.size() && lower.ends_with(domain) &&
                                    lower[lower.size() - domain.size() - 1] == '.')) {
                return std::string(entry.name);
            }
        }
    }
    return std::nullopt;
}

ReviewItem reviewItem(const DocumentRecord& document, const EntityRecord& business,
                      Connection& connection, const ReviewItemContext& context) {
    ReviewItem item;
    // Has to come before the helpers for conversion, origin and fields, which read the document
    // from the item and not from the parameter.
    item.document = document;
    item.reasons = reviewReasons(document.reviewReasonsJson, context);
    item.vendor = itemVendor(document, context);
    itemConversion(item, business, connection, context);
    // The fallback of 1 applies only when the query yields no value; a count of 0 is kept as 0.
    item.originCount =
        connection
            .fetchValue<std::int64_t>("SELECT count(*) FROM document_origin WHERE document_id = ?",
                                      {document.id})
            .value_or(1);
    itemOrigin(item, connection);
    itemFieldFacts(item, connection);
    return item;
}

// Lower numbers come first in the queue. Urgent codes are tested before doubtful ones, so a
// document with both TOTALS_DONT_ADD_UP and KIND_UNSURE lands in group 0, not 2. Other codes, or
// no reasons at all, give the middle group.
int queueGroup(const ReviewItem& item) {
    if (itemHasAnyCode(item, urgentReasonCodes)) {
        return 0;
    }
    if (itemHasAnyCode(item, doubtfulReasonCodes)) {
        return 2;
    }
    return 1;
}

// Fit for use as a sort predicate: for two items of the same group and instant it is false both
// ways, as a strict order requires. Such items have no further tie-break, so only a stable sort
// keeps their earlier order.
bool queueOrder(const ReviewItem& a, const ReviewItem& b) {
    const auto groupA = queueGroup(a);
    const auto groupB = queueGroup(b);
    if (groupA != groupB) {
        return groupA < groupB;
    }
    // The time at the origin is preferred, and the time of receipt stands in for a document
    // without one, so the two kinds of time can be compared with each other.
    const auto instantA = a.document.originAt.value_or(a.document.receivedAt);
    const auto instantB = b.document.originAt.value_or(b.document.receivedAt);
    return instantA > instantB;
}

} // namespace rz
