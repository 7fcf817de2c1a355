/*
 * Turns text typed into a document field into a stored value, and records the change. Edits::set
 * picks the branch by field name, reads the text with parseDate or parseAmount, changes the
 * column, then rechecks review reasons, saves and writes history in the same write callback. Dates
 * are tried as ISO, then in English forms, then in the interface language, with formatters kept
 * per thread. Amounts are reduced to digits, a minus and at most one decimal point before
 * Money::parse sees them. Text that can't be read throws before the document is saved.
 */
#include "core/Localized.h"
#include "core/MoneyFormat.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Edits.h"
#include "ledger/PeriodCalendar.h"
#include "ocr/Fold.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <array>
#include <map>
#include <memory>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rz {
namespace {

// Stands for an absent value in the before and after texts of the history; the columns themselves
// are left empty.
constexpr std::string_view noValue = "—";

struct TypedDateFormat {
    std::string_view pattern;
    // A pattern with "yyyy" takes only a year written with four digits or
    // more: the formatter would read "26" as the year 26, which nobody means.
    bool fullYear;
    // Month names are English ones; British English abbreviates September
    // "Sept", so its "Sep" is read with the plain English names too.
    bool monthNames;
};

// Tried from top to bottom, and the first match wins. Text that doesn't end in four digits, such
// as "3 Oct 26", skips every row but the last.
constexpr std::array<TypedDateFormat, 6> typedDateFormats{{
    {"d MMM yyyy", true, true},
    {"d MMMM yyyy", true, true},
    {"dd/MM/yyyy", true, false},
    {"d/M/yyyy", true, false},
    {"dd.MM.yyyy", true, false},
    {"d MMM yy", false, true},
}};

// One day formatter per pattern and locale, made once for each thread that
// reads typed dates (a formatter is not to be shared between threads).
class TypedDateReader {
public:
    // Each pattern in `locale`, and those with month names in `namesToo`.
    explicit TypedDateReader(const std::string& locale = "en_GB",
                             const char* namesToo = "en") {
        // Each pattern owns two neighbouring slots, 2i and 2i + 1, and read() relies on that. So
        // add() must push exactly one entry per call, a null one where there is no formatter.
        for (const auto& format : typedDateFormats) {
            add(format.pattern, locale.c_str());
            add(format.pattern, format.monthNames ? namesToo : nullptr);
        }
    }

    std::optional<LocalDate> read(const icu::UnicodeString& text, bool fullYearTyped) {
        for (std::size_t i = 0; i < typedDateFormats.size(); ++i) {
            if (typedDateFormats[i].fullYear && !fullYearTyped) {
                continue;
            }
            // Pattern 0 looks in slots 0 and 1, pattern 5 in slots 10 and 11. The main locale
            // comes before the extra month names.
            for (std::size_t j = 2 * i; j < 2 * i + 2; ++j) {
                if (!formats_[j]) {
                    continue;
                }
                if (auto day = readWith(*formats_[j], text)) {
                    return day;
                }
            }
        }
        return std::nullopt;
    }

private:
    void add(std::string_view pattern, const char* locale) {
        if (locale == nullptr) {
            formats_.emplace_back();
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                              icu::Locale(locale), status);
        // A locale or pattern that ICU refuses costs just this slot; the other formatters still
        // work.
        if (U_FAILURE(status)) {
            formats_.emplace_back();
            return;
        }
        // Days are proleptic Gregorian in UTC here as everywhere in the books.
        auto calendar = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createTimeZone("UTC"), icu::Locale(locale), status);
        // ICU's calendar changes from Julian to Gregorian in 1582 by default. Moving the change to
        // the earliest date gives Gregorian days throughout.
        calendar->setGregorianChange(U_DATE_MIN, status);
        if (U_FAILURE(status)) {
            formats_.emplace_back();
            return;
        }
        // The formatter takes ownership of the calendar, hence release(). Leniency is a setting of
        // the calendar, so it is set after the calendar is handed over; without it 31/02/2026
        // would roll over into March.
        format->adoptCalendar(calendar.release());
        format->setLenient(false);
        formats_.push_back(std::move(format));
    }

    static std::optional<LocalDate> readWith(const icu::SimpleDateFormat& format,
                                             const icu::UnicodeString& text) {
        // Parsing fills a copy, so the shared formatter stays unchanged. Clearing the copy first
        // keeps fields of the current time from filling in what the text leaves out.
        std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
        if (!calendar) {
            return std::nullopt;
        }
        calendar->clear();
        icu::ParsePosition position(0);
        format.parse(text, *calendar, position);
        // The whole text has to be used up: "3/10/2026 paid" is refused, not read as far as the
        // date goes.
        if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) {
            return std::nullopt;
        }
        UErrorCode status = U_ZERO_ERROR;
        // A strict calendar checks its fields when they are read, so a day that doesn't exist
        // shows up as a failed status here. The era is checked because a BC year would otherwise
        // come out as a plain positive number.
        const std::int32_t era = calendar->get(UCAL_ERA, status);
        const std::int32_t year = calendar->get(UCAL_YEAR, status);
        const std::int32_t month = calendar->get(UCAL_MONTH, status);
        const std::int32_t day = calendar->get(UCAL_DATE, status);
        if (U_FAILURE(status) || era != icu::GregorianCalendar::AD) {
            return std::nullopt;
        }
        // ICU counts months from 0: October arrives as 9 and is passed on as 10.
        return LocalDate::make(year, month + 1, day);
    }

    // Two slots per pattern, twelve in all; a null slot is skipped by read().
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> formats_;
};

// Whether the text ends in a run of at least four ASCII digits.
bool endsInFullYear(std::string_view text) {
    // "3/10/2026" ends in four digits and passes; "3 Oct 26" has two and doesn't. Other scripts'
    // digits don't count, so parseDate folds them to ASCII first.
    std::size_t digits = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it >= '0' && *it <= '9'; ++it) {
        ++digits;
    }
    return digits >= 4;
}

// Covers all the Unicode number categories, not just 0 to 9; a character like "½" is kept and left
// for Money::parse to judge.
bool isNumericScalar(UChar32 scalar) {
    return (U_GET_GC_MASK(scalar) & U_GC_N_MASK) != 0;
}

// The scalars of `text` (UTF-8) that pass `keep`, in order.
template <class Keep>
std::string keptScalars(std::string_view text, Keep keep) {
    std::string kept;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar;
        // U8_NEXT moves the offset past one scalar and gives a negative value for malformed bytes,
        // which are dropped. The start is noted beforehand so that the scalar's bytes can be
        // copied unchanged.
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar >= 0 && keep(scalar)) {
            kept.append(text.substr(static_cast<std::size_t>(start),
                                    static_cast<std::size_t>(offset - start)));
        }
    }
    return kept;
}

std::size_t scalarsIn(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Counts each byte except UTF-8 continuation bytes (10xxxxxx), so a digit of several bytes
        // counts once.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

std::string numbersAndMinus(std::string_view text) {
    return keptScalars(text,
                       [](UChar32 scalar) { return scalar == '-' || isNumericScalar(scalar); });
}

std::string englishAmount(const std::optional<std::int64_t>& minor, const Currency& currency) {
    return minor ? MoneyFormat::english(Money{*minor, currency}) : std::string(noValue);
}

std::string fieldLabel(std::string_view field) {
    if (field == "doc_number") {
        return "Number";
    }
    if (field == "doc_date") {
        return "Date";
    }
    if (field == "due_date") {
        return "Due date";
    }
    if (field == "vat") {
        return "VAT";
    }
    // Other names just get a capital first letter: "net" becomes "Net". The label goes into the
    // English history text.
    std::string label(field);
    if (!label.empty() && label.front() >= 'a' && label.front() <= 'z') {
        label.front() = static_cast<char>(label.front() - 'a' + 'A');
    }
    return label;
}

// Net plus VAT against the total of an approved document that carries money;
// the one reason saying they differ is replaced, never repeated.
void recheckTotals(const DocumentRecord& document, std::vector<nlohmann::json>& reasons) {
    if (document.status != DocumentRecord::Status::approved || !carriesMoney(document.kind) ||
        !document.currency || !document.netMinor || !document.vatMinor || !document.totalMinor) {
        return;
    }
    // Matched by code because the reason sits on the field "total": an edit of net or VAT wouldn't
    // clear it through the field match in set().
    std::erase_if(reasons, [](const nlohmann::json& reason) {
        return DocumentHistory::memberIs(reason, "code", "TOTALS_DONT_ADD_UP");
    });
    if (document.addsUp()) {
        return;
    }
    // The currency and all three amounts were checked above, which is what these dereferences rely
    // on.
    const Money net = *document.net();
    const Money vat = *document.vat();
    const Money total = *document.total();
    // The sentence holds English-formatted amounts, while "args" holds the same three amounts in
    // French format.
    reasons.push_back({
        {"code", "TOTALS_DONT_ADD_UP"},
        {"field", "total"},
        {"text", "Net " + MoneyFormat::english(net) + " + VAT " + MoneyFormat::english(vat) +
                     " isn't the total " + MoneyFormat::english(total) + "."},
        {"args",
         {{"net", MoneyFormat::french(net)},
          {"vat", MoneyFormat::french(vat)},
          {"total", MoneyFormat::french(total)}}},
    });
}

} // namespace

// These names match the branches of set(), which doesn't consult this list itself: a name added
// here without a branch there would be refused as unreadable. The transparent comparison allows
// lookups by string_view.
const std::set<std::string, std::less<>>& Edits::editable() {
    static const std::set<std::string, std::less<>> names{
        "doc_number", "doc_date", "due_date", "net", "vat", "total", "counterparty"};
    return names;
}

// Numeric dates are read day first: "3/10/2026" is 3 October. The result is empty when no form
// fits, and set() turns that into a failure.
std::optional<LocalDate> Edits::parseDate(std::string_view typed) {
    // Arabic-Indic digits read as the digits they are, and the no-break
    // spaces of a day as the screens write it as the spaces typed.
    const std::string text = Interface::plainSpaced(Fold::digits(typed));
    if (auto day = LocalDate::fromIso(text)) {
        return day;
    }
    const icu::UnicodeString read = icu::UnicodeString::fromUTF8(text);
    thread_local TypedDateReader reader;
    if (auto day = reader.read(read, endsInFullYear(text))) {
        return day;
    }
    // A day as the screens write it in the interface language ("1 janv.
    // 2027", "١ يناير ٢٠٢٧"), which the fields start from, its digits read
    // as ASCII ones.
    const std::string language = Interface::locale();
    // Whatever follows "@" in the locale is replaced, so "ar_MA@numbers=arab" becomes
    // "ar_MA@numbers=latn". The text was folded to ASCII digits above, and the formatter has to
    // expect the same.
    const std::string locale = language.substr(0, language.find('@')) + "@numbers=latn";
    // One reader per language and thread, so switching the interface language builds a new one and
    // keeps the earlier ones. These readers get no extra month names.
    thread_local std::map<std::string, std::unique_ptr<TypedDateReader>> shown;
    auto& inLanguage = shown[locale];
    if (!inLanguage) {
        inLanguage = std::make_unique<TypedDateReader>(locale, nullptr);
    }
    return inLanguage->read(read, endsInFullYear(text));
}

Money Edits::parseAmount(std::string_view text, const Currency& currency) {
    // An amount as the Arabic interface writes it with Arabic-Indic digits
    // (١٬٢٣٤٫٥٦) reads as the same amount in ASCII digits: the screens show
    // amounts that way, and their fields start from what they show.
    const std::string kept = keptScalars(Fold::digits(text), [](UChar32 scalar) {
        return scalar == ',' || scalar == '.' || scalar == '-' || isNumericScalar(scalar);
    });
    std::string machine;
    // The last comma or point decides. "1 234,56 €" has been reduced to "1234,56" by now; two
    // digits follow the comma, so the result is "1234.56".
    const std::size_t last = kept.find_last_of(",.");
    if (last == std::string::npos) {
        machine = numbersAndMinus(kept);
    } else {
        const char mark = kept[last];
        const std::string_view after = std::string_view(kept).substr(last + 1);
        const bool markOnce = kept.find(mark) == last;
        // When the other mark is absent, find gives npos, the largest value, and the comparison is
        // false as it should be.
        const bool otherMarkBefore = kept.find(mark == ',' ? '.' : ',') < last;
        // Three digits after a lone mark group thousands, unless the other mark
        // came first (it grouped them: 1.234,567) or the currency has three
        // decimals itself (1.500 dinars is one and a half).
        const bool grouping =
            scalarsIn(after) == 3 && !(markOnce && (otherMarkBefore || currency.minorUnits() == 3));
        // With two decimals, "1,234" becomes 1234, and "1,234,567" becomes 1234567 because its
        // mark repeats. "1.234,567" has the other mark first, so it becomes 1234.567.
        if (grouping) {
            machine = numbersAndMinus(kept);
        } else {
            machine =
                numbersAndMinus(std::string_view(kept).substr(0, last)) + "." + std::string(after);
        }
    }
    // Nothing is left when the text held no number, minus or mark, as with "abc".
    if (machine.empty()) {
        throw Failure::unreadable("amount", std::string(text));
    }
    try {
        return Money::parse(machine, currency);
    } catch (const MoneyError&) {
        throw Failure::unreadable("amount", std::string(text));
    }
}

// True when the document has no field row with the method 'user'. That also holds for an id with
// no rows at all, so trustOffer loads the document first.
bool Edits::clean(std::string_view documentId, Connection& connection) {
    const auto count = connection.fetchValue<std::int64_t>(
        "SELECT count(*) FROM field WHERE document_id = ? AND method = 'user'",
        {std::string(documentId)});
    return count && *count == 0;
}

// Each branch notes the previous text, changes the column and fills the value forms it has; the
// shared end then saves and records them. Empty or blank text clears the field. The returned
// summary is the line written to history.
std::string Edits::set(std::string_view documentId, std::string_view field, std::string_view text,
                       Instant now) {
    const std::string typed(DocumentHistory::trimmedOfWhitespace(text));
    return store_.writer().write([&](Connection& connection) {
        auto document = editableDocument(documentId, connection);
        const auto entity = Record::fetchOne<EntityRecord>(connection, {document.entityId});
        const std::optional<std::string> value =
            typed.empty() ? std::nullopt : std::optional(typed);

        std::string previous(noValue);
        std::optional<std::string> valueText;
        std::optional<std::int64_t> valueMinor;
        std::optional<LocalDate> valueDate;
        std::string after(noValue);

        if (field == "doc_number" || field == "counterparty") {
            // The reference points into the document, so the previous text must be taken before
            // the assignment.
            auto& column = field == "doc_number" ? document.docNumber : document.counterpartyName;
            previous = column.value_or(std::string(noValue));
            column = value;
            valueText = value;
            after = value.value_or(std::string(noValue));
        } else if (field == "doc_date" || field == "due_date") {
            if (value) {
                valueDate = parseDate(*value);
                if (!valueDate) {
                    throw Failure::unreadable("date", typed);
                }
                valueText = valueDate->iso();
                after = *valueText;
            }
            auto& column = field == "doc_date" ? document.docDate : document.dueDate;
            previous = column ? column->iso() : std::string(noValue);
            // A new date outside the period of an approved document isn't applied here. The
            // failure carries both period labels, the ledger number and the date. Clearing the
            // date, or changing the due date, doesn't lead here.
            if (field == "doc_date" && valueDate &&
                document.status == DocumentRecord::Status::approved && document.periodId &&
                entity) {
                const auto period =
                    Record::fetchOne<PeriodRecord>(connection, {*document.periodId});
                if (period && !period->contains(*valueDate)) {
                    const auto target =
                        PeriodCalendar::period(*valueDate, *entity, period->kind, connection, now);
                    throw Failure::movesPeriod(
                        PeriodCalendar::label(*period, entity->fiscalYearStartMonth),
                        PeriodCalendar::label(target, entity->fiscalYearStartMonth),
                        document.ledgerNo.value_or(""), *valueDate);
                }
            }
            column = valueDate;
        } else if (field == "net" || field == "vat" || field == "total") {
            // The amount is read in the document's currency, else the entity's base currency, else
            // MAD. The choice is stored below, so the minor units have a currency to be read in.
            const Currency currency = document.currency
                                          ? *document.currency
                                          : (entity ? entity->baseCurrency : Currency::mad());
            auto& column = field == "net"   ? document.netMinor
                           : field == "vat" ? document.vatMinor
                                            : document.totalMinor;
            previous = englishAmount(column, currency);
            if (value) {
                const Money amount = parseAmount(*value, currency);
                valueMinor = amount.minor;
                valueText = MoneyFormat::digits(amount, "", ".");
            }
            document.currency = currency;
            column = valueMinor;
            after = englishAmount(valueMinor, currency);
            // This must follow the assignment, since base amounts are derived from the columns. A
            // missing rate throws here, before the save.
            if (document.status == DocumentRecord::Status::approved) {
                rederiveBase(document, connection, rates_);
            }
        } else {
            throw Failure::unreadable(std::string(field), typed);
        }

        auto reasons = DocumentHistory::reasons(document.reviewReasonsJson);
        // A person has now settled this field, so the reasons attached to it go; those for other
        // fields stay.
        std::erase_if(reasons, [&](const nlohmann::json& reason) {
            return DocumentHistory::memberIs(reason, "field", field);
        });
        recheckTotals(document, reasons);
        document.reviewReasonsJson = json(reasons);
        document.updatedAt = now;
        Record::update(connection, document);

        // An amount is recorded as text and minor units, a date as text and day, and other fields
        // as text alone. A cleared field records none of them.
        DocumentHistory::recordValue(connection, document.id, field, valueText, valueMinor,
                                     valueDate, now);
        std::string summary = fieldLabel(field) + " changed from " + previous + " to " + after;
        DocumentHistory::appendEvent(
            connection, document.entityId, document.id, now, EventRecord::Kind::edited, summary,
            json({{"field", std::string(field)}, {"before", previous}, {"after", after}}));
        return summary;
    });
}

} // namespace rz
