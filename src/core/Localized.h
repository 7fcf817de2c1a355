#pragma once

#include "core/Error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rz {

// One value filled into a localized text, in the order the key names them:
// a whole number stands for "%lld" in the key, a text for "%@". A whole
// number is a count and is written with the interface's thousands groups
// ("1,204", "1 204", "١٬٢٠٤"); one that names rather than counts (a year,
// a status code) is made with `ungrouped` and keeps its digits together.
class LocalizedArgument {
public:
    static LocalizedArgument ungrouped(long long number) {
        LocalizedArgument argument(number);
        argument.grouped_ = false;
        return argument;
    }

    LocalizedArgument(long long number) : value_(number) {}
    LocalizedArgument(long number) : value_(static_cast<long long>(number)) {}
    LocalizedArgument(int number) : value_(static_cast<long long>(number)) {}
    LocalizedArgument(unsigned number) : value_(static_cast<long long>(number)) {}
    LocalizedArgument(std::string_view text) : value_(std::string(text)) {}
    LocalizedArgument(const std::string& text) : value_(text) {}
    LocalizedArgument(const char* text) : value_(std::string(text)) {}

    const std::variant<long long, std::string>& value() const { return value_; }
    bool grouped() const { return grouped_; }

private:
    std::variant<long long, std::string> value_;
    bool grouped_ = true;
};

// The process-wide hook that tells `L` the interface language. It starts as a
// function returning "en"; the interface layer installs its own once at start.
// The function is called anew for every text and must be callable from any thread.
namespace Interface {
using LocaleFunction = std::function<std::string()>;
// The locale identifier ("en", "fr", "ar", possibly with a region such as "fr_FR")
// that the current locale function returns.
std::string locale();
void setLocale(LocaleFunction function);

// Whether a locale identifier writes Arabic-Indic digits: an Arabic one whose
// numbering is "arab" ("ar_MA@numbers=arab", the interface's digits switch
// on). Every other identifier, Arabic without that numbering included,
// writes ASCII digits.
bool writesArabicIndicDigits(std::string_view localeIdentifier);
// The interface's one digit rule: `text` with its ASCII digits written as
// the interface locale writes digits, Arabic-Indic (U+0660 to U+0669) when
// it writes those and unchanged otherwise. Every number shown to people goes
// through it, so that one screen never mixes the two; `L` fills "%lld" with it.
std::string digits(std::string_view text);
std::string digits(std::string_view text, std::string_view localeIdentifier);
// A count as the interface writes it: its thousands grouped as the
// language groups an amount's ("1,204", "1 204" with a no-break space,
// "١٬٢٠٤" with Arabic-Indic digits), in the interface's digits. `L` fills
// "%lld" with it.
std::string count(long long number);
std::string count(long long number, std::string_view localeIdentifier);
// The sign after a percentage ("20 %"): U+066A ARABIC PERCENT SIGN where the
// interface writes Arabic-Indic digits, "%" otherwise. `L` writes the "%" of
// a catalog text so.
std::string percentSign();
// What parts of a line stand apart by (" · " in "8 approved · 3 still need
// review"): the Arabic comma ("، ") where the interface writes Arabic-Indic
// digits, whose zero is a dot like a middle dot ("٨ · ٣" would read as 803;
// a bullet too, in a small face). `L` writes a catalog text's middle dots so.
std::string separator();
// A value written in words that a sentence takes in whole (a date such as
// "1 janvier 2027" or "١ يناير ٢٠٢٧", a day and its time): its spaces
// written as no-break spaces (U+00A0), so that a line never breaks inside
// it. Only for what is shown to people; a stored or exported text keeps its
// plain spaces.
std::string unbroken(std::string_view text);
// `text` with its no-break spaces (U+00A0, U+202F) read as plain ones: what a
// field shows from `unbroken` reads as it was typed.
std::string plainSpaced(std::string_view text);
// Whether the interface language is written right to left (Arabic).
bool writesRightToLeft();
// `text` set apart from the sentence it stands in, so that an identifier, a
// period, an amount with its code or a pattern keeps its own order inside a
// right-to-left sentence: between U+2068 (first strong isolate) and U+2069
// when the interface is written right to left, unchanged otherwise.
std::string isolated(std::string_view text);
// `text` laid out left to right whatever it holds, between U+2066 (left-to-
// right isolate) and U+2069 in a right-to-left interface, unchanged
// otherwise: for texts that read left to right in every language (a key
// combination, a path, a host pattern, "+2") and that would otherwise take
// the direction of the line they stand in.
std::string leftToRight(std::string_view text);
// A ledger number ("2026-10-001", "2026-10-S01") as it is shown: an
// identifier that reads left to right in every language, its digits in the
// interface's digits. In a right-to-left interface it is laid out left to
// right as a whole (leftToRight), and each of its separators stands between
// two left-to-right marks: the bidirectional algorithm orders Arabic-Indic
// digits apart by a hyphen as it orders Arabic words, from the right, so
// "2026-10-001" in those digits would otherwise read "001-10-2026".
std::string ledgerNumber(std::string_view number);
} // namespace Interface

// The one way user-visible texts are localized. `key` is the English text with
// "%lld" and "%@" placeholders; the result is the entry of the interface
// language's catalog, or the English key when the catalog has none, with the
// arguments filled in order. In a right-to-left language each text filled in
// that the sentence could reorder (Latin letters, signs, digits apart by a
// plain space), and each negative number, is set apart as by
// Interface::isolated (unless it is set apart already or runs over lines),
// so that it keeps its own order in the sentence. "%%" in the key or the entry stands for "%"
// (Interface::percentSign(), as a lone "%" does); a
// placeholder without an argument left stays as written. A catalog entry whose
// placeholders differ from its key's is not used. A key with a count has
// plural forms in the catalogs (English included): the form is chosen by the
// first whole-number argument under the catalog's "Plural-Forms" rule.
// `comment` is for translators only.
std::string L(std::string_view key, std::initializer_list<LocalizedArgument> arguments = {},
              std::string_view comment = {});

// `parts` in a list as the interface language writes one, each two apart by
// its comma ("a, b, c"; "أ، ب، ج" in Arabic), each part set apart in a
// right-to-left language as L sets apart what it fills in.
std::string listed(std::span<const std::string> parts);

// A catalog text that is not the strict part of the gettext .po form that the
// program reads. `line` counts from 1.
class LocalizedCatalogError : public Error {
public:
    enum class Case {
        malformedLine,      // a line that is no keyword, string, comment or blank line
        malformedString,    // a quoted string with an unknown escape or text after it
        invalidUtf8,        // a key or translation that is not UTF-8
        missingTranslation, // a msgid without its msgstr
        duplicateKey,       // a second entry for the same msgid
        unsupportedKeyword, // msgctxt
        pluralForms,        // forms out of order, a count of forms that is not the
                            // header's "Plural-Forms", or a rule that does not read
    };

    LocalizedCatalogError(Case errorCase, std::size_t line);

    Case errorCase() const { return case_; }
    std::size_t line() const { return line_; }
    std::string errorDomain() const override { return "Core.LocalizedCatalogError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    Case case_;
    std::size_t line_;
};

// The translation catalogs behind `L`: one gettext .po text per interface
// language besides English (i18n/<language>.po), built into the program.
namespace LocalizedCatalog {

struct Entry {
    // msgid, the English text; for an entry with plural forms its
    // msgid_plural, the text the code passes.
    std::string key;
    std::string translation; // msgstr; for plural forms the last one
    std::size_t line;        // where the msgid starts
    // For an entry with plural forms: its msgid (the English singular) and
    // its msgstr[0], msgstr[1]… in order.
    std::string singular = {};
    std::vector<std::string> forms = {};
};

// A catalog's entries and the value of its header's "Plural-Forms" line,
// empty when it has none.
struct Parsed {
    std::vector<Entry> entries;
    std::string pluralForms;
};

struct BuiltIn {
    std::string_view language; // "fr", "ar"
    std::string_view poText;
};

// The entries of one .po text in file order, without the header entry,
// entries with an empty msgstr and entries flagged fuzzy. Throws
// LocalizedCatalogError.
std::vector<Entry> parse(std::string_view poText);
// The same, with the header's plural rule. Entries with plural forms need a
// header whose "Plural-Forms" reads and names as many forms as each has.
Parsed parseCatalog(std::string_view poText);

// The catalogs built into the program, parsed once at the first `L` call.
std::span<const BuiltIn> builtIn();

} // namespace LocalizedCatalog

} // namespace rz
