/*
 * Builds the currency table once, from the constant lists below, and answers look-ups from it. The
 * table never changes afterwards, so a Currency is just a pointer to its entry, and threads can
 * read it without locking. Text is upper-cased before the look-up, and decodeCurrency turns an
 * unknown code into an exception.
 */
#include "core/Currency.h"

#include "core/Error.h"

#include <algorithm>
#include <span>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unordered_map>

namespace rz {
namespace {

// Codes are separated by exactly one space. Each line but the last must end in one, or two
// neighbouring codes would fuse into a single entry.
constexpr std::string_view activeCodes =
    "AED AFN ALL AMD AOA ARS AUD AWG AZN BAM BBD BDT BHD BIF BMD BND BOB BOV BRL BSD BTN BWP BYN "
    "BZD CAD CDF CHE CHF CHW CLF CLP CNY COP COU CRC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB EUR "
    "FJD FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HTG HUF IDR ILS INR IQD IRR ISK JMD JOD JPY "
    "KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT MOP MRU "
    "MUR MVR MWK MXN MXV MYR MZN NAD NGN NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG QAR RON "
    "RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SOS SRD SSP STN SVC SYP SZL THB TJS TMT TND TOP "
    "TRY TTD TWD TZS UAH UGX USD USN UYI UYU UYW UZS VED VES VND VUV WST XAF XCD XCG XOF XPF YER "
    "ZAR ZMW ZWG";

// Only exceptions to two decimals are listed here and in the next two arrays; a new code in
// activeCodes that appears in none of them gets 2.
constexpr std::string_view zeroDecimal[] = {"BIF", "CLP", "DJF", "GNF", "ISK", "JPY",
                                            "KMF", "KRW", "PYG", "RWF", "UGX", "UYI",
                                            "VND", "VUV", "XAF", "XOF", "XPF"};
constexpr std::string_view threeDecimal[] = {"BHD", "IQD", "JOD", "KWD", "LYD", "OMR", "TND"};
constexpr std::string_view fourDecimal[] = {"CLF", "UYW"};
constexpr std::string_view funds[] = {"BOV", "CHE", "CHW", "CLF", "COU",
                                      "MXV", "USN", "UYI", "UYW"};

bool listed(std::span<const std::string_view> codes, std::string_view code) {
    return std::ranges::find(codes, code) != codes.end();
}

struct RetiredCode {
    std::string_view code;
    std::int64_t minorUnits;
    std::string_view retiredOn;
    std::string_view successor;
};

// Retired codes carry their own minor units, since minorUnitsOf is not asked about them: BYR has 0
// here and would get 2 there.
constexpr RetiredCode retiredCodes[] = {
    {"ANG", 2, "2025-03-31", "XCG"}, {"BGN", 2, "2026-01-01", "EUR"},
    {"BYR", 0, "2016-07-01", "BYN"}, {"CUC", 2, "2021-01-01", "CUP"},
    {"EEK", 2, "2011-01-01", "EUR"}, {"HRK", 2, "2023-01-01", "EUR"},
    {"LTL", 2, "2015-01-01", "EUR"}, {"LVL", 2, "2014-01-01", "EUR"},
    {"MRO", 2, "2018-01-01", "MRU"}, {"SKK", 2, "2009-01-01", "EUR"},
    {"SLL", 2, "2022-07-01", "SLE"}, {"STD", 2, "2018-01-01", "STN"},
    {"VEF", 2, "2018-08-20", "VES"}, {"ZWL", 2, "2024-04-05", "ZWG"},
};

std::int64_t minorUnitsOf(std::string_view code) {
    if (listed(zeroDecimal, code)) {
        return 0;
    }
    if (listed(threeDecimal, code)) {
        return 3;
    }
    if (listed(fourDecimal, code)) {
        return 4;
    }
    return 2;
}

struct Table {
    // Entries live in a map whose nodes never move, so Currency can point at them.
    std::unordered_map<std::string, Currency::Entry> entries;

    // Active codes go in first and retired ones second. As insert_or_assign replaces, a code
    // present in both lists would end up retired.
    Table() {
        std::size_t start = 0;
        while (start < activeCodes.size()) {
            std::size_t space = activeCodes.find(' ', start);
            if (space == std::string_view::npos) {
                // The last code has no space after it: taking the end of the text as its limit
                // puts start past the end, which ends the loop.
                space = activeCodes.size();
            }
            std::string code(activeCodes.substr(start, space - start));
            entries.insert_or_assign(code, Currency::Entry{code, minorUnitsOf(code), std::nullopt,
                                                           std::nullopt, listed(funds, code)});
            start = space + 1;
        }
        for (const auto& retired : retiredCodes) {
            std::string code(retired.code);
            entries.insert_or_assign(code, Currency::Entry{code, retired.minorUnits,
                                                           decodeLocalDate(retired.retiredOn),
                                                           std::string(retired.successor), false});
        }
    }
};

const Table& table() {
    // Built on first use; the language makes this initialisation safe when several threads arrive
    // together.
    static const Table instance;
    return instance;
}

// Pure ASCII text, the usual case, is mapped by hand and does without ICU.
std::string upperCased(std::string_view text) {
    bool ascii = std::all_of(text.begin(), text.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string result(text);
        for (char& c : result) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return result;
    }
    // Non-ASCII letters can upper-case into ASCII ones (U+0131 becomes I).
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the user's language: under Turkish rules an
    // i would become a dotted capital and no longer match a code.
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

} // namespace

// "eur" finds EUR, while " EUR" finds nothing because spaces are kept. The result points into the
// static table, so it stays valid when copied.
std::optional<Currency> Currency::fromCode(std::string_view code) {
    const auto& entries = table().entries;
    auto found = entries.find(upperCased(code));
    if (found == entries.end()) {
        return std::nullopt;
    }
    return Currency(&found->second);
}

const std::vector<Currency>& Currency::all() {
    static const std::vector<Currency> currencies = [] {
        std::vector<Currency> list;
        for (const auto& [code, entry] : table().entries) {
            list.push_back(Currency(&entry));
        }
        // The map yields its entries in no useful order, so the sort alone fixes the sequence:
        // codes in use before retired ones, each group by code.
        std::stable_sort(list.begin(), list.end(), [](const Currency& a, const Currency& b) {
            if (a.isRetired() != b.isRetired()) {
                return !a.isRetired();
            }
            return a.code() < b.code();
        });
        return list;
    }();
    return currencies;
}

// The dereference relies on MAD standing in activeCodes; the same holds for the three currencies
// below. Removing such a code from the list would make it undefined behaviour.
Currency Currency::mad() {
    static const Currency currency = *fromCode("MAD");
    return currency;
}

Currency Currency::eur() {
    static const Currency currency = *fromCode("EUR");
    return currency;
}

Currency Currency::usd() {
    static const Currency currency = *fromCode("USD");
    return currency;
}

Currency Currency::gbp() {
    static const Currency currency = *fromCode("GBP");
    return currency;
}

Currency decodeCurrency(std::string_view text) {
    if (auto currency = Currency::fromCode(text)) {
        return *currency;
    }
    // The message quotes the text as it was received, not its upper-cased form.
    throw DataCorrupted("Unknown currency code " + std::string(text));
}

} // namespace rz
