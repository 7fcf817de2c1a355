#include "bundle/EmailTemplates.h"

#include "bundle/ShippedEmail.h"
#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "export/Trim.h"
#include "records/ContactRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <utility>

namespace rz {
namespace {

// A brace-enclosed word found in a text: where its "{" and "}" stand.
struct TemplateToken {
    std::size_t open;
    std::size_t close;
    std::string_view name;
};

bool holdsWhiteSpace(std::string_view text) {
    std::int32_t index = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (index < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), index, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            return true;
        }
    }
    return false;
}

// Every token in text order, repeats included: from each "{" to the next
// "}", a token when what lies between is a non-empty run without "{" or
// white space; the scan goes on after that "}" either way.
std::vector<TemplateToken> templateTokens(std::string_view text) {
    std::vector<TemplateToken> found;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find('{', from);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        if (!inner.empty() && inner.find('{') == std::string_view::npos &&
            !holdsWhiteSpace(inner)) {
            found.push_back({open, close, inner});
        }
        from = close + 1;
    }
    return found;
}

bool isPlaceholder(std::string_view name) {
    return std::find(EmailTemplates::placeholders.begin(), EmailTemplates::placeholders.end(),
                     name) != EmailTemplates::placeholders.end();
}

bool isPerDocument(std::string_view name) {
    return std::find(EmailTemplates::perDocument.begin(), EmailTemplates::perDocument.end(),
                     name) != EmailTemplates::perDocument.end();
}

using TemplateValueMap = std::map<std::string, std::string>;

// One pass over the template: each placeholder token is replaced where it
// stands, by its value or by nothing, and everything else, unknown tokens
// included, is copied. An inserted value is never looked at again, so
// braces inside a vendor's name or a subject stay as they are.
// A placeholder without a value takes its clause with it: from the comma
// that opens the clause (", " or the Arabic "، ") to the placeholder, when
// the clause has words of its own and the placeholder ends it.
// "…(0 void), total {total_base}." thus reads "…(0 void)." rather than
// "…(0 void), total .", while "Best, {entity.name}" keeps its comma.
std::size_t clauseStart(std::string_view before) {
    const std::size_t latin = before.rfind(", ");
    const std::size_t arabic = before.rfind("\xD8\x8C ");
    std::size_t at = latin;
    std::size_t width = 2;
    if (latin == std::string_view::npos || (arabic != std::string_view::npos && arabic > latin)) {
        at = arabic;
        width = 3;
    }
    if (at == std::string_view::npos ||
        before.find_first_not_of(' ', at + width) == std::string_view::npos) {
        return std::string_view::npos;
    }
    return at;
}

bool endsClause(std::string_view after) {
    if (after.empty() || after.starts_with("\xD8\x8C")) {
        return true;
    }
    return std::string_view(".,;:)!?\r\n").find(after.front()) != std::string_view::npos;
}

std::string fillTemplate(std::string_view text, const TemplateValueMap& values) {
    std::string filled;
    filled.reserve(text.size());
    std::size_t copied = 0;
    for (const TemplateToken& token : templateTokens(text)) {
        if (!isPlaceholder(token.name)) {
            continue;
        }
        std::string_view before = text.substr(copied, token.open - copied);
        const auto value = values.find(std::string(token.name));
        if (value != values.end() && !value->second.empty()) {
            filled.append(before);
            filled.append(value->second);
        } else {
            const std::size_t clause = clauseStart(before);
            if (clause != std::string_view::npos && endsClause(text.substr(token.close + 1))) {
                before = before.substr(0, clause);
            }
            filled.append(before);
        }
        copied = token.close + 1;
    }
    filled.append(text.substr(copied));
    return filled;
}

void replaceEvery(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// A filled line without the gaps an empty value leaves before a comma and
// at its end.
std::string tidyLine(std::string line) {
    replaceEvery(line, " ,", ",");
    replaceEvery(line, " \xD8\x8C", "\xD8\x8C"); // the Arabic comma U+060C
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
    return line;
}

// The shared values with the document's beside them; a shared value wins.
TemplateValueMap withDocument(const TemplateValueMap& shared, const TemplateValueMap& document) {
    TemplateValueMap merged = shared;
    merged.insert(document.begin(), document.end());
    return merged;
}

int keyRank(EmailTemplateRecord::Key key) {
    switch (key) {
    case EmailTemplateRecord::Key::document:
        return 0;
    case EmailTemplateRecord::Key::bundle:
        return 1;
    case EmailTemplateRecord::Key::reminder:
        return 2;
    case EmailTemplateRecord::Key::support:
        return 3;
    case EmailTemplateRecord::Key::custom:
        return 4;
    }
    return 4;
}

int languageRank(std::string_view language) {
    if (language == "en")
        return 0;
    if (language == "fr")
        return 1;
    if (language == "ar")
        return 2;
    return 9;
}

std::vector<EmailTemplateRecord> businessTemplates(Connection& connection,
                                                   const std::string& entityID) {
    auto records = Record::fetchAll<EmailTemplateRecord>(
        connection, {.where = "entity_id = ?", .arguments = {entityID}, .orderBy = "rowid"});
    std::stable_sort(records.begin(), records.end(),
                     [](const EmailTemplateRecord& a, const EmailTemplateRecord& b) {
                         const auto rank = [](const EmailTemplateRecord& r) {
                             return std::tuple(keyRank(r.key), r.isDefault ? 0 : 1,
                                               languageRank(r.language));
                         };
                         if (rank(a) != rank(b)) {
                             return rank(a) < rank(b);
                         }
                         return a.name < b.name;
                     });
    return records;
}

std::string defaultSlot(EmailTemplateRecord::Key key, std::string_view language) {
    return std::string(toRaw(key)) + "|" + std::string(language);
}

std::optional<EmailTemplateRecord> templateNamed(Connection& connection, const std::string& id) {
    return Record::fetchOne<EmailTemplateRecord>(connection, {id});
}

} // namespace

EmailTemplates::Failure::Failure(Case failureCase)
    : Error("e-mail template failure"), case_(failureCase) {}

std::string EmailTemplates::Failure::description() const {
    switch (case_) {
    case Case::nameMissing:
        return L("Give the template a name.", {},
                 "Shown when an e-mail template is saved with an empty name");
    case Case::notFound:
        return L("That template no longer exists.", {},
                 "Shown when an e-mail template being edited was deleted meanwhile");
    case Case::shippedCantBeDeleted:
        return L("A shipped template can't be deleted; reset it to its shipped wording instead.",
                 {}, "Shown when deleting one of the e-mail templates the application ships");
    }
    return {};
}

std::vector<std::string> EmailTemplates::tokens(std::string_view text) {
    std::vector<std::string> names;
    std::set<std::string_view> seen;
    for (const TemplateToken& token : templateTokens(text)) {
        if (seen.insert(token.name).second) {
            names.emplace_back(token.name);
        }
    }
    return names;
}

std::vector<std::string> EmailTemplates::unknown(std::string_view text) {
    std::vector<std::string> names = tokens(text);
    std::erase_if(names, [](const std::string& name) { return isPlaceholder(name); });
    return names;
}

EmailTemplates::Values EmailTemplates::isolatedFor(std::string_view language, Values values) {
    if (language != "ar") {
        return values;
    }
    // An isolate ends at a line break: a list over several lines has each
    // line set apart. Lines broken within one paragraph (the program's own
    // preview, a mail program's view of a plain text) would otherwise read a
    // file name's digits after the Arabic line above it, "2026-10-001" as
    // "001-10-2026".
    const auto isolate = [](std::map<std::string, std::string>& map) {
        for (auto& [name, value] : map) {
            std::string set;
            std::size_t start = 0;
            while (true) {
                const std::size_t end = value.find('\n', start);
                const std::string line =
                    value.substr(start, end == std::string::npos ? std::string::npos : end - start);
                set += line.empty() ? line : "\u2068" + line + "\u2069";
                if (end == std::string::npos) {
                    break;
                }
                set += '\n';
                start = end + 1;
            }
            value = std::move(set);
        }
    };
    isolate(values.shared);
    for (auto& document : values.documents) {
        isolate(document);
    }
    return values;
}

std::string EmailTemplates::render(std::string_view text, const Values& values, bool singleLine) {
    static const TemplateValueMap noDocument;
    const TemplateValueMap& first =
        values.documents.empty() ? noDocument : values.documents.front();

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);

        const auto lineTokens = templateTokens(line);
        const bool listsDocuments =
            values.documents.size() >= 2 &&
            std::any_of(lineTokens.begin(), lineTokens.end(),
                        [](const TemplateToken& token) { return isPerDocument(token.name); });
        if (!listsDocuments) {
            lines.push_back(tidyLine(fillTemplate(line, withDocument(values.shared, first))));
        } else if (singleLine) {
            TemplateValueMap shared = values.shared;
            for (const std::string_view name : perDocument) {
                std::vector<std::string> present;
                for (const auto& document : values.documents) {
                    const auto value = document.find(std::string(name));
                    if (value != document.end() && !value->second.empty()) {
                        present.push_back(value->second);
                    }
                }
                if (!present.empty()) {
                    shared[std::string(name)] = listed(present);
                }
            }
            lines.push_back(tidyLine(fillTemplate(line, shared)));
        } else {
            for (const auto& document : values.documents) {
                lines.push_back(
                    tidyLine(fillTemplate(line, withDocument(values.shared, document))));
            }
        }

        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }

    std::string rendered;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            rendered += '\n';
        }
        rendered += lines[i];
    }
    return rendered;
}

std::optional<EmailTemplateRecord>
EmailTemplates::pick(EmailTemplateRecord::Key key, const std::vector<EmailTemplateRecord>& records,
                     const std::optional<std::string>& contactTemplateID,
                     std::string_view language) {
    if (contactTemplateID) {
        const auto preferred =
            std::find_if(records.begin(), records.end(),
                         [&](const EmailTemplateRecord& r) { return r.id == *contactTemplateID; });
        if (preferred != records.end() && preferred->key == key) {
            return *preferred;
        }
    }
    for (const std::string_view wanted : {language, std::string_view("en")}) {
        for (const auto& record : records) {
            if (record.isDefault && record.key == key && record.language == wanted) {
                return record;
            }
        }
    }
    for (const auto& record : records) {
        if (record.key == key) {
            return record;
        }
    }
    return std::nullopt;
}

std::vector<EmailTemplateRecord>
EmailTemplates::choices(EmailTemplateRecord::Key key,
                        const std::vector<EmailTemplateRecord>& records) {
    std::vector<EmailTemplateRecord> offered;
    for (const auto& record : records) {
        if (record.key == key || record.key == EmailTemplateRecord::Key::custom) {
            offered.push_back(record);
        }
    }
    return offered;
}

bool EmailTemplates::isShippedWording(const EmailTemplateRecord& record) {
    if (!record.isDefault) {
        return false;
    }
    const auto shipped = ShippedEmail::find(record.key, record.language);
    return shipped && shipped->name == record.name && shipped->subject == record.subject &&
           shipped->body == record.body;
}

std::vector<EmailTemplateRecord> EmailTemplates::all(const std::string& entityID, Instant now) {
    auto records = store_.writer().read(
        [&](Connection& connection) { return businessTemplates(connection, entityID); });
    std::set<std::string> present;
    for (const auto& record : records) {
        if (record.isDefault) {
            present.insert(defaultSlot(record.key, record.language));
        }
    }
    const auto shipped = ShippedEmail::all();
    const bool complete = std::all_of(shipped.begin(), shipped.end(), [&](const auto& t) {
        return present.contains(defaultSlot(t.key, t.language));
    });
    if (complete) {
        return records;
    }
    return store_.writer().write([&](Connection& connection) {
        std::set<std::string> defaults;
        for (const auto& record : Record::fetchAll<EmailTemplateRecord>(
                 connection,
                 {.where = "entity_id = ? AND is_default = 1", .arguments = {entityID}})) {
            defaults.insert(defaultSlot(record.key, record.language));
        }
        for (const auto& t : shipped) {
            if (defaults.contains(defaultSlot(t.key, t.language))) {
                continue;
            }
            Record::insert(connection, EmailTemplateRecord{
                                           UUIDv7::make(now), entityID, t.key, std::string(t.name),
                                           std::string(t.language), std::string(t.subject),
                                           std::string(t.body), true, now});
        }
        return businessTemplates(connection, entityID);
    });
}

void EmailTemplates::save(const std::string& templateID, std::string_view name,
                          std::string_view subject, std::string_view body, Instant now) {
    const std::string trimmed = trimmedWhiteSpace(name);
    if (trimmed.empty()) {
        throw Failure(Failure::Case::nameMissing);
    }
    store_.writer().write([&](Connection& connection) {
        auto record = templateNamed(connection, templateID);
        if (!record) {
            throw Failure(Failure::Case::notFound);
        }
        if (record->name == trimmed && record->subject == subject && record->body == body) {
            return;
        }
        record->name = trimmed;
        record->subject = std::string(subject);
        record->body = std::string(body);
        record->updatedAt = now;
        Record::update(connection, *record);
    });
}

EmailTemplateRecord EmailTemplates::duplicate(const std::string& templateID, Instant now) {
    return store_.writer().write([&](Connection& connection) {
        const auto record = templateNamed(connection, templateID);
        if (!record) {
            throw Failure(Failure::Case::notFound);
        }
        EmailTemplateRecord copy = *record;
        copy.id = UUIDv7::make(now);
        copy.name = L("%@ copy", {record->name},
                      "The name of a copy of an e-mail template; the placeholder is the "
                      "template's name");
        copy.isDefault = false;
        copy.updatedAt = now;
        Record::insert(connection, copy);
        return copy;
    });
}

EmailTemplateRecord EmailTemplates::create(const std::string& entityID, std::string_view language,
                                           Instant now) {
    const std::string chosen =
        language == "fr" || language == "ar" ? std::string(language) : std::string("en");
    auto wording = ShippedEmail::find(EmailTemplateRecord::Key::document, chosen);
    if (!wording) {
        wording = ShippedEmail::find(EmailTemplateRecord::Key::document, "en");
    }
    EmailTemplateRecord record{UUIDv7::make(now),
                               entityID,
                               EmailTemplateRecord::Key::custom,
                               L("New template", {}, "The name of an e-mail template just created"),
                               chosen,
                               wording ? std::string(wording->subject) : std::string(),
                               wording ? std::string(wording->body) : std::string(),
                               false,
                               now};
    store_.writer().write([&](Connection& connection) { Record::insert(connection, record); });
    return record;
}

void EmailTemplates::reset(const std::string& templateID, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto record = templateNamed(connection, templateID);
        if (!record || !record->isDefault) {
            return;
        }
        const auto shipped = ShippedEmail::find(record->key, record->language);
        if (!shipped) {
            return;
        }
        record->name = std::string(shipped->name);
        record->subject = std::string(shipped->subject);
        record->body = std::string(shipped->body);
        record->updatedAt = now;
        Record::update(connection, *record);
    });
}

void EmailTemplates::remove(const std::string& templateID) {
    store_.writer().write([&](Connection& connection) {
        const auto record = templateNamed(connection, templateID);
        if (!record) {
            return;
        }
        if (record->isDefault) {
            throw Failure(Failure::Case::shippedCantBeDeleted);
        }
        connection.execute(
            "UPDATE contact SET email_template_id = NULL WHERE email_template_id = ?",
            {templateID});
        Record::deleteRecord(connection, *record);
    });
}

void EmailTemplates::setContactTemplate(const std::string& contactID,
                                        const std::optional<std::string>& templateID) {
    store_.writer().write([&](Connection& connection) {
        auto contact = Record::fetchOne<ContactRecord>(connection, {contactID});
        if (!contact || contact->emailTemplateId == templateID) {
            return;
        }
        if (templateID && !templateNamed(connection, *templateID)) {
            return;
        }
        contact->emailTemplateId = templateID;
        Record::update(connection, *contact);
    });
}

} // namespace rz
