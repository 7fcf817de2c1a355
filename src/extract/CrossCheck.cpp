#include "extract/CrossCheck.h"

#include "core/MoneyFormat.h"
#include "extract/CashRounding.h"
#include "extract/Confidence.h"
#include "extract/CurrencyDecision.h"
#include "extract/EInvoice.h"
#include "extract/VendorIdentification.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <set>

namespace rz::Extractor {
namespace {

// A money field counts only with its minor units.
std::optional<std::int64_t> minorOf(const Extraction& extraction, std::string_view name) {
    const auto found = extraction.fields.find(name);
    return found == extraction.fields.end() ? std::nullopt : found->second.minor;
}

double confidenceOf(const Extraction& extraction, std::string_view name) {
    return extraction.fields.find(name)->second.confidence;
}

// Printed amounts may be as large as 64 bits allow, so sums and differences
// are taken as decimals and a derived amount is kept only when it fits.
void derive(Extraction& extraction, const std::string& name, const Decimal& amount,
            std::string_view from, std::string_view other, std::string source) {
    const std::optional<std::int64_t> minor = amount.toInt64();
    if (!minor) {
        return;
    }
    const Currency currency = *extraction.currency;
    const double lower = std::min(confidenceOf(extraction, from), confidenceOf(extraction, other));
    extraction.fields.insert_or_assign(
        name, FieldValue{.name = name,
                         .text = MoneyFormat::digits(Money{*minor, currency}, "", "."),
                         .minor = *minor,
                         .confidence = Confidence::adjusted(lower, -0.05),
                         .method = FieldValue::Method::rule,
                         .source = std::move(source)});
}

// The printed rate as a number above zero; none for "multi" or no rate.
std::optional<Decimal> printedRate(const Extraction& extraction) {
    const auto found = extraction.fields.find("vat_rate");
    if (found == extraction.fields.end()) {
        return std::nullopt;
    }
    const std::optional<Decimal> rate = Decimal::fromText(found->second.text);
    if (!rate || rate->isNegative() || rate->isZero()) {
        return std::nullopt;
    }
    return rate;
}

// The VAT of `net` at `rate` per cent, in whole minor units rounded half to
// even; none when it leaves the decimal range.
std::optional<Decimal> vatAt(std::int64_t net, const Decimal& rate) {
    try {
        return (Decimal(net) * rate).timesPowerOfTen(-2).roundedToInteger();
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

// Whether a VAT of the size `vat` can be charged on a net of the size `net`
// at some rate charged anywhere (and a minor unit of rounding).
bool withinHighestRate(const Decimal& vat, const Decimal& net) {
    return vat * Decimal(100) <= net * Decimal(highestVATRate) + Decimal(100);
}

Decimal magnitude(std::int64_t minor) {
    return Decimal(minor).magnitude();
}

// Whether `vat` can be the VAT of `net` at some rate charged anywhere. A
// credit note's, below zero, is judged by its size; of two signs, nothing
// can be told.
bool plausibleVAT(std::int64_t vat, std::int64_t net) {
    if ((vat > 0 && net < 0) || (vat < 0 && net > 0)) {
        return true;
    }
    return withinHighestRate(magnitude(vat), magnitude(net));
}

bool fromEInvoice(const Extraction& extraction, std::string_view name) {
    const auto found = extraction.fields.find(name);
    return found != extraction.fields.end() && found->second.source == EInvoice::source;
}

void dropImpossibleVAT(Extraction& extraction) {
    const auto net = minorOf(extraction, "net");
    const auto vat = minorOf(extraction, "vat");
    const auto total = minorOf(extraction, "total");
    if (!vat || fromEInvoice(extraction, "vat")) {
        return;
    }
    bool impossible = false;
    if (total && *total > 0 && *vat >= *total) {
        // The whole amount paid, read on a line that names the VAT it includes.
        impossible = true;
    } else if (total && *total > *vat && !plausibleVAT(*vat, *total - *vat)) {
        // Too large for the total less itself, whatever net was read.
        impossible = true;
    } else if (net && !total && !plausibleVAT(*vat, *net)) {
        // A net misread on a scan makes a sound VAT look large beside it; a
        // total that the VAT fits vouches for the VAT.
        impossible = true;
    } else if (const auto rate = printedRate(extraction); rate && net && total) {
        // Rate, net and total agree on another VAT: the one read is some
        // other amount of the page.
        const std::optional<Decimal> expected = vatAt(*net, *rate);
        impossible = expected && (*expected - Decimal(*vat)).magnitude() >= Decimal(2) &&
                     (Decimal(*net) + *expected - Decimal(*total)).magnitude() <= Decimal(1);
    }
    if (impossible) {
        extraction.fields.erase("vat");
    }
}

// Whether total − net may be filed as the VAT. A total equal to its net
// shows no VAT, which invents nothing. Total − net that misses the printed
// rate is flagged as a VAT that would.
bool derivableVAT(Extraction& extraction, std::int64_t net, std::int64_t total, bool vatPrinted) {
    if (total == net) {
        return true;
    }
    if (!vatPrinted) {
        return false;
    }
    const std::optional<Decimal> rate = printedRate(extraction);
    if (!rate) {
        return plausibleVAT(total - net, net);
    }
    const std::optional<Decimal> expected = vatAt(net, *rate);
    if (expected && (*expected - Decimal(total - net)).magnitude() < Decimal(2)) {
        return true;
    }
    extraction.reasons.push_back(
        {.code = "VAT_RATE_MISMATCH",
         .text = "VAT doesn't match the rate printed — maybe several rates.",
         .field = "vat"});
    return false;
}

void checkSum(Extraction& extraction, bool vatPrinted) {
    const auto net = minorOf(extraction, "net");
    const auto vat = minorOf(extraction, "vat");
    const auto total = minorOf(extraction, "total");
    const bool known = extraction.currency.has_value();
    settleRounding(extraction);
    if (net && vat && total) {
        const Decimal difference = Decimal(*net) + Decimal(*vat) - Decimal(*total);
        if (difference.magnitude() <= Decimal(1) || extraction.rounding) {
            for (const char* name : {"net", "vat", "total"}) {
                FieldValue& value = extraction.fields.find(name)->second;
                value.confidence = std::min(Confidence::adjusted(value.confidence, 0.03), 0.99);
            }
        } else {
            extraction.reasons.push_back({.code = "TOTALS_DONT_ADD_UP",
                                          .text = "Net plus VAT doesn't equal the total printed.",
                                          .field = "total"});
        }
    } else if (net && vat && known) {
        derive(extraction, "total", Decimal(*net) + Decimal(*vat), "net", "vat",
               "derived: net + vat");
    } else if (!net && vat && total && known && shareOf(*vat, *total)) {
        derive(extraction, "net", Decimal(*total) - Decimal(*vat), "total", "vat",
               "derived: total − vat");
    } else if (net && !vat && total && known && shareOf(*net, *total) &&
               derivableVAT(extraction, *net, *total, vatPrinted)) {
        derive(extraction, "vat", Decimal(*total) - Decimal(*net), "total", "net",
               "derived: total − net");
    }
}

void checkRate(Extraction& extraction) {
    const auto net = minorOf(extraction, "net");
    const auto vat = minorOf(extraction, "vat");
    const auto rateField = extraction.fields.find("vat_rate");
    if (!net || !vat || rateField == extraction.fields.end()) {
        return;
    }
    const std::optional<Decimal> rate = Decimal::fromText(rateField->second.text);
    if (!rate || rate->isNegative() || rate->isZero()) {
        return;
    }
    try {
        // N × rate ÷ 100 rounded half to even: the product shifted two places.
        const Decimal expected = (Decimal(*net) * *rate).timesPowerOfTen(-2).roundedToInteger();
        if ((expected - Decimal(*vat)).magnitude() >= Decimal(2)) {
            extraction.reasons.push_back(
                {.code = "VAT_RATE_MISMATCH",
                 .text = "VAT doesn't match the rate printed — maybe several rates.",
                 .field = "vat"});
        }
    } catch (const DecimalError&) {
        // A rate so large that the expected VAT leaves the decimal range:
        // nothing sensible to compare.
    }
}

// One way of reading a money field: its value in minor units and the
// candidate it comes from (none for the value filed).
struct Reading {
    std::int64_t minor = 0;
    const FieldValue* from = nullptr;
};

std::optional<std::int64_t> minorUnitsOf(const Decimal& value, const Currency& currency) {
    try {
        const Decimal shifted = value.timesPowerOfTen(currency.minorUnits());
        if (shifted.roundedToInteger() != shifted) {
            return std::nullopt;
        }
        return shifted.toInt64();
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

// The ways a field may be read: as filed, as each other candidate, and each
// of those printed without decimals as an amount that lost its decimal mark.
std::vector<Reading> readingsOf(const Extraction& extraction, std::string_view name,
                                const Candidates& candidates,
                                const std::vector<AmountToken>& amounts) {
    const Currency& currency = *extraction.currency;
    const FieldValue& filed = extraction.fields.find(name)->second;
    std::vector<Reading> readings{{*filed.minor, nullptr}};
    const auto add = [&](std::optional<std::int64_t> minor, const FieldValue* from) {
        if (minor && std::none_of(readings.begin(), readings.end(),
                                  [&](const Reading& r) { return r.minor == *minor; })) {
            readings.push_back({*minor, from});
        }
    };
    const auto lostMark = [&](const FieldValue& value, const FieldValue* from) {
        const AmountToken* token = tokenOf(value, amounts);
        const auto number = Decimal::fromText(value.text);
        if (token && token->decimals == 0 && currency.minorUnits() > 0 && number) {
            add(minorUnitsOf(number->timesPowerOfTen(-currency.minorUnits()), currency), from);
        }
    };
    lostMark(filed, &filed);
    if (const auto found = candidates.find(name); found != candidates.end()) {
        for (const FieldValue& candidate : found->second) {
            if (const auto number = Decimal::fromText(candidate.text)) {
                add(minorUnitsOf(*number, currency), &candidate);
            }
            lostMark(candidate, &candidate);
        }
    }
    return readings;
}

ReviewReason suspicious(const LocalDate& date, const char* field) {
    return {.code = "DATE_SUSPICIOUS",
            .text = "The date looks wrong (" + date.iso() + ").",
            .field = std::string(field),
            .args = std::map<std::string, std::string>{{"date", date.iso()}}};
}

std::optional<LocalDate> dateOf(const Extraction& extraction, std::string_view name) {
    const auto found = extraction.fields.find(name);
    return found == extraction.fields.end() ? std::nullopt : found->second.date;
}

// A derived amount that replaces one read from the page: less sure than a
// derivation that fills a gap, and flagged for review.
void deriveInDoubt(Extraction& extraction, const std::string& name, const Decimal& amount,
                   std::string_view from, std::string_view other, std::string source) {
    derive(extraction, name, amount, from, other, std::move(source));
    FieldValue& value = extraction.fields.find(name)->second;
    value.confidence = Confidence::adjusted(value.confidence, -0.15);
    extraction.reasons.push_back({.code = "LOW_CONFIDENCE",
                                  .text = "Not sure about " + display(name) + ".",
                                  .field = name});
}

// When no other reading makes net + VAT and the total add up on a page that
// was recognised, the printed rate may still say which of them was misread:
// a VAT that is the rate's share of the total less itself vouches for both,
// and the net is what they leave ("Total HT 1 408,50" read for 1 423,50).
// The net taken is flagged for review. Printed text is never overruled: a
// text layer that does not add up is the document's own discrepancy, and a
// total is the amount paid whatever the rest says.
void netLeftByTheRate(Extraction& extraction, std::int64_t vat, std::int64_t total) {
    const std::optional<Decimal> rate = printedRate(extraction);
    if (!rate || vat <= 0 || total <= vat) {
        return;
    }
    const std::optional<Decimal> expected = vatAt(total - vat, *rate);
    if (!expected || (*expected - Decimal(vat)).magnitude() > Decimal(1)) {
        return;
    }
    deriveInDoubt(extraction, "net", Decimal(total) - Decimal(vat), "total", "vat",
                  "derived: total − vat");
}

// Whether the total was filed from the very figure the net was: a page that
// lost its total's line leaves the net as the largest amount near its foot.
// With a VAT charged that figure cannot be both, and the total is their sum,
// flagged for review.
bool totalFromTheNetsFigure(Extraction& extraction, std::int64_t net, std::int64_t vat) {
    const FieldValue& netValue = extraction.fields.find("net")->second;
    const FieldValue& totalValue = extraction.fields.find("total")->second;
    if (vat == 0 || !netValue.bbox || netValue.page != totalValue.page ||
        netValue.bbox != totalValue.bbox) {
        return false;
    }
    deriveInDoubt(extraction, "total", Decimal(net) + Decimal(vat), "net", "vat",
                  "derived: net + vat");
    return true;
}

// The figures of an amount in minor units, without its sign.
std::string figuresOf(std::int64_t minor) {
    return magnitude(minor).text();
}

// Whether a recognised total lost the first figures of the sum it prints,
// or gained one or two from the ink before it: "TOTAL 7.55" read for 27.55,
// its 2 run into the label, or "372.75" for 72.75, the currency sign read
// as a 3. Net + VAT, with the rounding printed either way where there is
// one, says which, when exactly one of them ends in the figures read (three
// or more) or is ended by them. The sum taken is flagged for review.
bool totalWithFiguresLostAtItsFront(Extraction& extraction, std::int64_t net, std::int64_t vat,
                                    std::int64_t total) {
    const std::string read = figuresOf(total);
    if (total <= 0 || read.size() < 3) {
        return false;
    }
    const Decimal sum = Decimal(net) + Decimal(vat);
    std::vector<Decimal> sums{sum};
    if (extraction.rounding && extraction.rounding->minor && *extraction.rounding->minor != 0) {
        const Decimal size = magnitude(*extraction.rounding->minor);
        sums.push_back(sum + size);
        sums.push_back(sum - size);
    }
    std::optional<Decimal> found;
    for (const Decimal& candidate : sums) {
        const std::optional<std::int64_t> minor = candidate.toInt64();
        if (!minor || *minor <= 0 || *minor == total) {
            continue;
        }
        const std::string figures = figuresOf(*minor);
        const std::string& shorter = figures.size() < read.size() ? figures : read;
        const std::string& longer = figures.size() < read.size() ? read : figures;
        if (shorter.size() < 3 || longer.size() == shorter.size() ||
            longer.size() > shorter.size() + 2 || !longer.ends_with(shorter)) {
            continue;
        }
        if (found) {
            return false;
        }
        found = candidate;
    }
    if (!found) {
        return false;
    }
    deriveInDoubt(extraction, "total", *found, "net", "vat", "derived: net + vat");
    if (*found != sum) {
        extraction.roundedFrom = sum.toInt64();
    }
    return true;
}

} // namespace

bool shareOf(std::int64_t part, std::int64_t whole) {
    return part == 0 || (whole > 0 ? part > 0 && part <= whole : part < 0 && part >= whole);
}

void minusLostOnACreditNote(Extraction& extraction, const std::set<std::int64_t>& recognisedPages) {
    if (extraction.kind != "credit_note") {
        return;
    }
    constexpr std::array<std::string_view, 3> names{"net", "vat", "total"};
    std::array<std::optional<std::int64_t>, 3> read;
    bool below = false;
    bool above = false;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const auto found = extraction.fields.find(names[k]);
        if (found == extraction.fields.end() || !found->second.minor) {
            continue;
        }
        if (!found->second.page || !recognisedPages.contains(*found->second.page) ||
            fromEInvoice(extraction, names[k])) {
            return;
        }
        read[k] = found->second.minor;
        below = below || *read[k] < 0;
        above = above || *read[k] > 0;
    }
    const auto& [net, vat, total] = read;
    if (!below || !above || !total || (!net && !vat)) {
        return;
    }
    // The magnitudes must make the total as they are, or the signs say
    // nothing: a discount's minus on a line filed as the net is no sign of
    // the total.
    const Decimal whole = magnitude(*total);
    bool addsUp = false;
    if (net && vat) {
        addsUp = (magnitude(*net) + magnitude(*vat) - whole).magnitude() <= Decimal(1);
    } else if (net) {
        addsUp =
            magnitude(*net) <= whole && withinHighestRate(whole - magnitude(*net), magnitude(*net));
    } else {
        addsUp =
            magnitude(*vat) < whole && withinHighestRate(magnitude(*vat), whole - magnitude(*vat));
    }
    if (!addsUp) {
        return;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (!read[k] || *read[k] <= 0) {
            continue;
        }
        FieldValue& value = extraction.fields.find(names[k])->second;
        value.minor = -*read[k];
        value.text = "-" + value.text;
        value.confidence = Confidence::adjusted(value.confidence, -0.1);
        extraction.reasons.push_back({.code = "LOW_CONFIDENCE",
                                      .text = "Not sure about " + display(names[k]) + ".",
                                      .field = std::string(names[k]),
                                      .page = value.page});
    }
}

void crossCheck(Extraction& extraction, bool vatPrinted) {
    dropImpossibleVAT(extraction);
    checkSum(extraction, vatPrinted);
    checkRate(extraction);
}

void preferAddingUp(Extraction& extraction, const Candidates& candidates,
                    const std::vector<AmountToken>& amounts,
                    const std::set<std::int64_t>& recognisedPages) {
    const auto net = minorOf(extraction, "net");
    const auto vat = minorOf(extraction, "vat");
    const auto total = minorOf(extraction, "total");
    if (!extraction.currency || !net || !vat || !total ||
        (Decimal(*net) + Decimal(*vat) - Decimal(*total)).magnitude() <= Decimal(1) ||
        roundingExplains(extraction)) {
        return;
    }
    // A total that the cash handed over less the change given back makes
    // was paid, read twice: no sum of a net and a VAT, whose figures may be
    // misread, replaces it.
    const bool paidInCash = [&] {
        const auto found = candidates.find("total");
        return found != candidates.end() &&
               std::any_of(found->second.begin(), found->second.end(), [&](const FieldValue& v) {
                   const auto number = Decimal::fromText(v.text);
                   return derivedFromCash(v) && number &&
                          minorUnitsOf(*number, *extraction.currency) == *total;
               });
    }();
    constexpr std::array<std::string_view, 3> names{"net", "vat", "total"};
    std::array<std::vector<Reading>, 3> readings;
    for (std::size_t k = 0; k < names.size(); ++k) {
        readings[k] = readingsOf(extraction, names[k], candidates, amounts);
    }
    // The ways that add up with the fewest fields changed; more than one such
    // way leaves the fields as they were.
    std::optional<std::array<const Reading*, 3>> best;
    int fewest = 4;
    bool tied = false;
    for (const Reading& n : readings[0]) {
        for (const Reading& v : readings[1]) {
            for (const Reading& t : readings[2]) {
                // A total of nothing adds up only with a net and a VAT of
                // nothing: amounts a scan lost, never a way to read them.
                if (t.minor == 0 || (paidInCash && t.from)) {
                    continue;
                }
                const Decimal gap = Decimal(n.minor) + Decimal(v.minor) - Decimal(t.minor);
                if (gap.magnitude() > Decimal(1)) {
                    continue;
                }
                const int changed = (n.from ? 1 : 0) + (v.from ? 1 : 0) + (t.from ? 1 : 0);
                if (changed < fewest) {
                    best = {&n, &v, &t};
                    fewest = changed;
                    tied = false;
                } else if (changed == fewest) {
                    tied = true;
                }
            }
        }
    }
    if (!best && !tied) {
        if (!paidInCash && totalFromTheNetsFigure(extraction, *net, *vat)) {
            return;
        }
        const std::optional<std::int64_t> totalPage = extraction.fields.find("total")->second.page;
        if (!paidInCash && totalPage && recognisedPages.contains(*totalPage) &&
            totalWithFiguresLostAtItsFront(extraction, *net, *vat, *total)) {
            return;
        }
        const std::optional<std::int64_t> page = extraction.fields.find("net")->second.page;
        if (page && recognisedPages.contains(*page)) {
            netLeftByTheRate(extraction, *vat, *total);
        }
        return;
    }
    if (!best || tied) {
        return;
    }
    const Currency currency = *extraction.currency;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const Reading& reading = *(*best)[k];
        if (!reading.from) {
            continue;
        }
        const std::string name(names[k]);
        FieldValue value = *reading.from;
        value.name = name;
        value.minor = reading.minor;
        value.text = Decimal(reading.minor).timesPowerOfTen(-currency.minorUnits()).text();
        value.confidence = Confidence::adjusted(reading.from->confidence, -0.2);
        extraction.fields.insert_or_assign(name, std::move(value));
        std::erase_if(extraction.reasons, [&](const ReviewReason& reason) {
            return reason.code == "AMBIGUOUS_FIELD" && reason.field == name;
        });
        std::erase(extraction.gaps, name);
        extraction.reasons.push_back({.code = "LOW_CONFIDENCE",
                                      .text = "Not sure about " + display(name) + ".",
                                      .field = name,
                                      .page = extraction.fields.find(name)->second.page});
    }
}

void checkDates(Extraction& extraction, const ExtractionContext& ctx) {
    const auto issued = dateOf(extraction, "doc_date");
    if (!issued) {
        return;
    }
    const bool future = *issued > ctx.today.addingDays(7);
    const bool old = issued->year() < 1990;
    const bool farFromMessage =
        ctx.messageDate && std::llabs(issued->dayNumber() - ctx.messageDate->dayNumber()) > 400;
    if (future || old || farFromMessage) {
        extraction.reasons.push_back(suspicious(*issued, "doc_date"));
    }
    if (const auto due = dateOf(extraction, "due_date"); due && *due < *issued) {
        extraction.reasons.push_back(suspicious(*due, "due_date"));
    }
}

} // namespace rz::Extractor
