#pragma once

#include "records/EmailTemplateRecord.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// The wording the application ships for each e-mail template key and
// language. A business's default templates are seeded from it and reset to
// it, and a template still says it when its wording is the shipped one. The
// custom key has none of its own.
struct ShippedEmail {
    struct Template {
        EmailTemplateRecord::Key key;
        // "en", "fr" or "ar".
        std::string_view language;
        std::string_view name;
        std::string_view subject;
        // Lines joined by single line feeds, none at the start or the end.
        std::string_view body;

        bool operator==(const Template&) const = default;
    };

    // Every shipped template, ordered by key (document, bundle, reminder,
    // support) and within a key by language (en, fr, ar): seeding goes in
    // this order.
    static std::span<const Template> all();

    // The shipped template with exactly this key and language; none for the
    // custom key or any other language code (codes are lower case).
    static std::optional<Template> find(EmailTemplateRecord::Key key, std::string_view language);

    // A bundle e-mail's body fitted to its bundle: when the cover sheet is not
    // signed, the shipped sentence that promises a certificate signature (in
    // any of the shipped languages, wherever it stands in the body) becomes
    // the same sentence without that promise. A signed bundle's body, and
    // any wording of the user's own, are left as they are.
    static std::string bundleBody(std::string_view body, bool coverSheetSigned);
};

} // namespace rz
