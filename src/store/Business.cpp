/*
 * Creates, lists and edits the businesses of a store, and derives their VAT scheme, currency and
 * language from small built-in rules. Creating, adding and updating trim the name and refuse a
 * blank one before they touch the database; for the accountant a blank name means removal instead.
 * These four write their change and the event that records it in one write, so the books and their
 * history commit or fail together, while setLanguage writes no event. New rows come from newRow
 * and schemes from schemeFor, so adding and editing follow the same rules for VAT.
 */
#include "store/Business.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "records/ContactRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace rz {

namespace {

// One country's VAT rates in percent and the tax label that goes into its scheme.
struct SchemeRow {
    std::string_view country;
    std::vector<double> rates;
    std::string_view label;
};

// Built on the first call and kept until the process ends. The rates appear in the scheme's text
// in the order given here.
const std::vector<SchemeRow>& schemeTable() {
    static const std::vector<SchemeRow> table{
        {"MA", {20, 14, 10, 7}, "TVA"},
        {"FR", {20, 10, 5.5, 2.1}, "TVA"},
        {"BE", {21, 12, 6}, "TVA"},
        {"ES", {21, 10, 4}, "IVA"},
        {"DE", {19, 7}, "USt"},
        {"IT", {22, 10, 5, 4}, "IVA"},
        {"NL", {21, 9}, "BTW"},
        {"PT", {23, 13, 6}, "IVA"},
        {"IE", {23, 13.5, 9}, "VAT"},
        {"GB", {20, 5}, "VAT"},
        {"LU", {17, 14, 8, 3}, "TVA"},
        {"AT", {20, 13, 10}, "USt"},
        {"CH", {8.1, 3.8, 2.6}, "MWST"},
        {"TN", {19, 13, 7}, "TVA"},
        {"AE", {5}, "VAT"},
    };
    return table;
}

// Exactly two capital ASCII letters: "FR" passes, "fr" and "FRA" do not.
bool isCountryCode(std::string_view code) {
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

// A whole rate stays an integer in the text ("20"), any other keeps its
// shortest decimal spelling ("5.5").
nlohmann::ordered_json rate(double value) {
    // The cast drops the fraction: 20.0 becomes 20 and compares equal, while 5.5 becomes 5 and
    // does not. The value must fit a 64-bit integer for the cast to be defined.
    if (value == static_cast<double>(static_cast<std::int64_t>(value))) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

// The members every scheme begins with, the rates still empty. The country
// goes in through the JSON writer, never pasted into the text.
nlohmann::ordered_json registeredIn(std::string_view country) {
    // An ordered object keeps its members in the order they were added, where the plain JSON type
    // would sort them by key. The text therefore begins with registered, country and rates
    // whatever the country.
    nlohmann::ordered_json object;
    object["registered"] = true;
    object["country"] = std::string(country);
    object["rates"] = nlohmann::ordered_json::array();
    return object;
}

// The scheme of a registered business: the table's for a country in it, the
// short form without rates' label for any other.
std::optional<std::string> schemeFor(std::string_view country) {
    if (auto scheme = Business::vatScheme(country)) {
        return scheme;
    }
    // "US" gives {"registered":true,"country":"US","rates":[]}. The country has not been checked
    // on this path, so invalid UTF-8 is replaced in the output; the default handler would throw on
    // it.
    return registeredIn(country).dump(-1, ' ', false,
                                      nlohmann::ordered_json::error_handler_t::replace);
}

// The text trimmed, or absent when nothing is left.
std::optional<std::string> trimmedOrAbsent(std::string_view text) {
    std::string kept = Business::trimmed(text);
    if (kept.empty()) {
        return std::nullopt;
    }
    return kept;
}

// Compares by full Unicode case folding, not letter by letter in ASCII: "CAFÉ" equals "Café", and
// "STRASSE" equals "Straße".
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b),
                                                       U_FOLD_CASE_DEFAULT) == 0;
}

// Writes through the caller's connection, so the event is kept or rolled back with the change it
// describes.
void appendEvent(Connection& connection, const std::string& entityID, std::string summary,
                 Instant now) {
    Record::insert(connection,
                   EventRecord{UUIDv7::make(now), entityID, std::nullopt, now,
                               EventRecord::Kind::edited, std::move(summary), std::nullopt});
}

// Expects a name that is already trimmed. A blank legal name falls back to that name, and without
// VAT registration both the number and the scheme stay absent, even when a number was typed.
EntityRecord newRow(const Business::NewBusiness& business, const std::string& name, Instant now) {
    const std::string legalName = trimmedOrAbsent(business.legalName.value_or("")).value_or(name);
    const std::optional<std::string> vatNumber =
        business.vatRegistered ? trimmedOrAbsent(business.vatNumber.value_or("")) : std::nullopt;
    return EntityRecord::create(UUIDv7::make(now), name, legalName, business.country,
                                business.baseCurrency, vatNumber, business.fiscalYearStartMonth,
                                business.vatRegistered ? schemeFor(business.country) : std::nullopt,
                                std::nullopt, now);
}

} // namespace

std::string Business::Failure::description() const {
    // There is no default branch, so a compiler can warn when a new case has no message.
    switch (case_) {
    case Case::alreadySetUp:
        return L("This folder already holds the store for %@. Open it instead, or choose another "
                 "folder.",
                 {name_});
    case Case::nameMissing:
        return L("Give your business a name; it goes on the cover sheet your accountant "
                 "receives.");
    }
    return {};
}

// Walks whole code points instead of bytes, so spaces of several bytes, such as the no-break space
// U+00A0, are removed too.
std::string Business::trimmed(std::string_view text) {
    auto isTrimmed = [](UChar32 c) { return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR; };
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        // The macro moves next past one code point and gives a negative value for ill-formed
        // bytes. That is no space, so trimming stops there and the bytes are kept. Only a
        // character known to be trimmed moves start on.
        U8_NEXT(text.data(), next, length, c);
        if (!isTrimmed(c)) {
            break;
        }
        start = next;
    }
    std::int32_t end = length;
    // The backward walk never passes start, so a text of nothing but spaces ends with both
    // positions equal and gives an empty string.
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(text.data(), start, previous, c);
        if (!isTrimmed(c)) {
            break;
        }
        end = previous;
    }
    return std::string(
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

Currency Business::currency(std::string_view country) {
    static const std::vector<std::pair<std::string_view, std::string_view>> table{
        {"MA", "MAD"}, {"FR", "EUR"}, {"BE", "EUR"}, {"ES", "EUR"}, {"DE", "EUR"}, {"IT", "EUR"},
        {"NL", "EUR"}, {"PT", "EUR"}, {"IE", "EUR"}, {"LU", "EUR"}, {"AT", "EUR"}, {"FI", "EUR"},
        {"GB", "GBP"}, {"US", "USD"}, {"CA", "CAD"}, {"CH", "CHF"}, {"AE", "AED"}, {"SA", "SAR"},
        {"TN", "TND"}, {"DZ", "DZD"}, {"SN", "XOF"}, {"CI", "XOF"}, {"EG", "EGP"}};
    // The fallback for a country outside the table: "JP" gives US dollars, and so does a code that
    // Currency does not know.
    std::string_view code = "USD";
    for (const auto& [key, value] : table) {
        if (key == country) {
            code = value;
        }
    }
    return Currency::fromCode(code).value_or(Currency::usd());
}

// "FR" gives {"registered":true,"country":"FR","rates":[20,10,5.5,2.1],"tax_label":"TVA"}. The
// strict dump is enough here, because a country that matched the table is plain ASCII.
std::optional<std::string> Business::vatScheme(std::string_view country) {
    if (!isCountryCode(country)) {
        return std::nullopt;
    }
    for (const SchemeRow& row : schemeTable()) {
        if (row.country == country) {
            nlohmann::ordered_json object = registeredIn(country);
            for (double value : row.rates) {
                object["rates"].push_back(rate(value));
            }
            object["tax_label"] = std::string(row.label);
            return object.dump();
        }
    }
    return std::nullopt;
}

// Cuts the locale at its first separator, or keeps it whole when there is none, and compares
// exactly. "C.UTF-8" is cut to "C" and "fra" stays as it is; both give "en".
std::string Business::setupLanguage(std::string_view locale) {
    const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    return language == "fr" || language == "ar" ? std::string(language) : std::string("en");
}

std::pair<std::shared_ptr<Store>, std::optional<RecoveryKey>>
Business::create(const std::filesystem::path& folder, const NewBusiness& business,
                 const StoreKeyring& keyring, const ThisComputer& computer, Instant now) {
    const std::string name = trimmed(business.name);
    if (name.empty()) {
        throw Failure::nameMissing();
    }
    auto store = Store::open(folder, keyring, computer, now);
    // The query does not look at deleted_at, so a business marked deleted counts as well. The
    // failure carries the name of the oldest one.
    const auto existing = store->writer().read([](Connection& connection) {
        return connection.fetchValue<std::string>(
            "SELECT name FROM entity ORDER BY created_at ASC LIMIT 1");
    });
    if (existing) {
        throw Failure::alreadySetUp(*existing);
    }
    // The business goes in first because its categories are seeded under its id. One write holds
    // it all, so a failure part way leaves no business without its starting data.
    store->writer().write([&](Connection& connection) {
        const EntityRecord row = newRow(business, name, now);
        Record::insert(connection, row);
        seedCategories(row.id, business.language, now, connection);
        seedSavedSearches(business.language, now, connection);
        appendEvent(connection, row.id,
                    "Set up " + name + " (" + business.country + ", " +
                        business.baseCurrency.code() + ")",
                    now);
    });
    return {store, store->createdRecoveryKey()};
}

// Adds a further business to an open store. Unlike create it seeds no saved searches, since those
// belong to the store and not to one business.
EntityRecord Business::add(Store& store, const NewBusiness& business, Instant now) {
    const std::string name = trimmed(business.name);
    if (name.empty()) {
        throw Failure::nameMissing();
    }
    return store.writer().write([&](Connection& connection) {
        // Checked in the same write as the insert, so that no business of that name can slip in
        // between. Archived businesses count and deleted ones do not: a live "ATLAS" refuses
        // "Atlas".
        for (const EntityRecord& other : Record::fetchAllFromSql<EntityRecord>(
                 connection, "SELECT * FROM entity WHERE deleted_at IS NULL")) {
            if (sameIgnoringCase(other.name, name)) {
                throw Failure::alreadySetUp(name);
            }
        }
        const EntityRecord row = newRow(business, name, now);
        Record::insert(connection, row);
        seedCategories(row.id, business.language, now, connection);
        appendEvent(connection, row.id,
                    "Business " + name + " added (" + business.country + ", " +
                        business.baseCurrency.code() + ")",
                    now);
        return row;
    });
}

// Oldest first. Archived businesses are included, deleted ones are not.
std::vector<EntityRecord> Business::all(Store& store) {
    return store.writer().read([](Connection& connection) {
        return Record::fetchAllFromSql<EntityRecord>(
            connection, "SELECT * FROM entity WHERE deleted_at IS NULL ORDER BY created_at ASC");
    });
}

// Absent when there is no active business. Registration is read from whether a scheme is stored,
// and absent texts become empty ones, which update turns back into absent or default values.
std::optional<Business::Details> Business::details(Store& store) {
    return store.writer().read([&](Connection& connection) -> std::optional<Details> {
        const auto entity = store.activeEntity(connection);
        if (!entity) {
            return std::nullopt;
        }
        return Details{entity->name,
                       entity->legalName.value_or(""),
                       entity->country,
                       entity->vatScheme.has_value(),
                       entity->vatNumber.value_or(""),
                       entity->fiscalYearStartMonth};
    });
}

// Compares each detail with the stored row and notes a label for each difference. The base
// currency is not among the details, so a change of country leaves it as it was.
std::vector<std::string> Business::update(Store& store, const Details& d, Instant now) {
    const std::string name = trimmed(d.name);
    if (name.empty()) {
        throw Failure::nameMissing();
    }
    return store.writer().write([&](Connection& connection) {
        std::vector<std::string> changes;
        auto entity = store.activeEntity(connection);
        if (!entity) {
            return changes;
        }
        if (entity->name != name) {
            entity->name = name;
            changes.emplace_back("name");
        }
        // A blank legal name takes the new name, as it does for a new business.
        const std::string legalName = trimmedOrAbsent(d.legalName).value_or(name);
        if (entity->legalName != legalName) {
            entity->legalName = legalName;
            changes.emplace_back("legal name");
        }
        bool countryChanged = false;
        if (entity->country != d.country) {
            entity->country = d.country;
            countryChanged = true;
            changes.emplace_back("country");
        }
        // Leaving VAT clears the scheme and the number together under one label.
        if (!d.vatRegistered) {
            if (entity->vatScheme || entity->vatNumber) {
                entity->vatScheme.reset();
                entity->vatNumber.reset();
                changes.emplace_back("VAT registration");
            }
        } else {
            // The scheme is rebuilt only for a new country or when there was none, so other edits
            // leave a stored scheme alone. The country must be assigned before this: moving from
            // FR to BE then stores the rates 21, 12 and 6.
            if (countryChanged || !entity->vatScheme) {
                entity->vatScheme = schemeFor(entity->country);
                changes.emplace_back("VAT registration");
            }
            const std::optional<std::string> number = trimmedOrAbsent(d.vatNumber);
            if (entity->vatNumber != number) {
                entity->vatNumber = number;
                changes.emplace_back("VAT number");
            }
        }
        if (entity->fiscalYearStartMonth != d.fiscalYearStartMonth) {
            entity->fiscalYearStartMonth = std::clamp<std::int64_t>(d.fiscalYearStartMonth, 1, 12);
            changes.emplace_back("fiscal year");
        }
        // Saving the same details again writes neither the row nor an event.
        if (changes.empty()) {
            return changes;
        }
        Record::update(connection, *entity);
        std::string summary = "Business details changed: ";
        for (std::size_t i = 0; i < changes.size(); ++i) {
            summary += (i ? ", " : "") + changes[i];
        }
        appendEvent(connection, entity->id, summary, now);
        return changes;
    });
}

void Business::setAccountant(Store& store, std::string_view nameGiven, std::string_view emailGiven,
                             Instant now) {
    store.writer().write([&](Connection& connection) {
        auto entity = store.activeEntity(connection);
        if (!entity) {
            return;
        }
        const std::string name = trimmed(nameGiven);
        const std::optional<std::string> email = trimmedOrAbsent(emailGiven);
        // Removing the accountant clears only the link. The contact's row stays, and an email
        // given with a blank name is ignored.
        if (name.empty()) {
            if (entity->accountantContactId) {
                entity->accountantContactId.reset();
                Record::update(connection, *entity);
                appendEvent(connection, entity->id, "Accountant removed", now);
            }
            return;
        }
        std::optional<ContactRecord> contact;
        // A link to a contact that can no longer be found leaves this empty, and a new contact is
        // made below.
        if (entity->accountantContactId) {
            contact = Record::fetchOne<ContactRecord>(connection, {*entity->accountantContactId});
        }
        if (contact) {
            if (contact->name == name && contact->email == email) {
                return;
            }
            // Edited in place, so the contact keeps its id and the business row needs no write.
            contact->name = name;
            contact->email = email;
            Record::update(connection, *contact);
        } else {
            const ContactRecord made =
                ContactRecord::create(UUIDv7::make(now), entity->id, name, email,
                                      ContactRecord::Role::accountant, std::nullopt, std::nullopt);
            // Inserted before the business is updated, so the id stored there already has its row.
            Record::insert(connection, made);
            entity->accountantContactId = made.id;
            Record::update(connection, *entity);
        }
        appendEvent(connection, entity->id, "Accountant set to " + name, now);
    });
}

void Business::setLanguage(Store& store, std::string_view contactID,
                           const std::optional<std::string>& language) {
    // Stays absent for no language or one not listed, such as "de", and the write below then
    // clears the contact's stored language.
    std::optional<std::string> chosen;
    if (language && (*language == "en" || *language == "fr" || *language == "ar")) {
        chosen = language;
    }
    store.writer().write([&](Connection& connection) {
        auto contact = Record::fetchOne<ContactRecord>(connection, {std::string(contactID)});
        if (!contact || contact->language == chosen) {
            return;
        }
        contact->language = chosen;
        Record::update(connection, *contact);
    });
}

} // namespace rz
