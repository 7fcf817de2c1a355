#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "records/EmailTemplateRecord.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// The e-mail templates of a business: the placeholder vocabulary, filling a
// subject or body with values, choosing a template for a key and a contact,
// and the edits of the settings window. A business's shipped templates are
// seeded from ShippedEmail the first time its list is asked for.
class EmailTemplates {
public:
    // What one rendering fills in. `shared` holds the values of the whole
    // e-mail; `documents` one map per document of the e-mail, in its order,
    // with the per-document names.
    struct Values {
        std::map<std::string, std::string> shared;
        std::vector<std::map<std::string, std::string>> documents;

        bool operator==(const Values&) const = default;
    };

    // Why an edit was refused.
    class Failure : public Error {
    public:
        enum class Case { nameMissing, notFound, shippedCantBeDeleted };

        explicit Failure(Case failureCase);

        Case failureCase() const { return case_; }
        // The sentence shown to the person.
        std::string description() const;

        std::string errorDomain() const override { return "Export.EmailTemplates.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Case case_;
    };

    // The 23 names a template may use in braces, in the editor's order.
    static constexpr std::array<std::string_view, 23> placeholders{
        "entity.name",  "entity.legal_name",
        "contact.name", "contact.first_name",
        "period",       "period.start",
        "period.end",   "doc_count",
        "void_count",   "total_base",
        "bundle.size",  "bundle.parts",
        "documents",    "vendor",
        "doc_number",   "doc_date",
        "amount",       "due_date",
        "days_overdue", "ledger_no",
        "origin",       "file_names",
        "sha256_list"};
    // The names taken from each document's values rather than the shared ones.
    static constexpr std::array<std::string_view, 8> perDocument{
        "vendor",   "doc_number",   "doc_date",  "amount",
        "due_date", "days_overdue", "ledger_no", "origin"};

    explicit EmailTemplates(Store& store) : store_(store) {}

    // Every brace-enclosed word of `text` (non-empty, no "{" and no white
    // space inside), known or not, once each in order of first appearance.
    static std::vector<std::string> tokens(std::string_view text);
    // The tokens that are no placeholder: the editor's warning.
    static std::vector<std::string> unknown(std::string_view text);
    // The text with its placeholders filled. A body line that names a
    // per-document placeholder is repeated once per document when the e-mail
    // has two or more; in single-line mode (subjects) such a placeholder
    // becomes the documents' non-empty values listed as the interface
    // language lists them ("a, b"; "أ، ب") instead. Values
    // are put in as they stand: braces inside a value are never filled.
    static std::string render(std::string_view text, const Values& values, bool singleLine);
    // The values set apart for a template written right to left (Arabic):
    // each value between U+2068 and U+2069, a list over several lines line
    // by line, so that a period, a number, an amount with its code or a file
    // name keeps its own order in the sentence or paragraph around it;
    // values in other languages stay as they are.
    static Values isolatedFor(std::string_view language, Values values);

    // The template to start an e-mail of `key` from: the contact's preferred
    // one when it has that key, else the shipped one in `language`, else the
    // shipped English one, else any of the key.
    static std::optional<EmailTemplateRecord>
    pick(EmailTemplateRecord::Key key, const std::vector<EmailTemplateRecord>& records,
         const std::optional<std::string>& contactTemplateID, std::string_view language);
    // The templates offered for `key`: those of the key and the custom ones,
    // in list order.
    static std::vector<EmailTemplateRecord>
    choices(EmailTemplateRecord::Key key, const std::vector<EmailTemplateRecord>& records);
    // Whether a shipped template still says exactly the shipped wording.
    static bool isShippedWording(const EmailTemplateRecord& record);

    // The business's templates in list order (key, shipped first, language,
    // name), seeding the shipped ones it lacks.
    std::vector<EmailTemplateRecord> all(const std::string& entityID, Instant now);
    // Throws Failure nameMissing or notFound.
    void save(const std::string& templateID, std::string_view name, std::string_view subject,
              std::string_view body, Instant now);
    // A custom copy of the template named "<name> copy"; throws Failure notFound.
    EmailTemplateRecord duplicate(const std::string& templateID, Instant now);
    // A new custom template in `language` ("en" unless "fr" or "ar") with the
    // shipped document wording of that language.
    EmailTemplateRecord create(const std::string& entityID, std::string_view language, Instant now);
    // Puts a shipped template back to its shipped name and wording; does
    // nothing for a missing or custom template.
    void reset(const std::string& templateID, Instant now);
    // Removes a custom template and clears it from the contacts that
    // preferred it; throws Failure shippedCantBeDeleted for a shipped one.
    void remove(const std::string& templateID);
    // Sets or clears a contact's preferred template; does nothing for a
    // missing contact or template.
    void setContactTemplate(const std::string& contactID,
                            const std::optional<std::string>& templateID);

private:
    Store& store_;
};

} // namespace rz
