#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Tells whether an e-mail is itself a receipt (a ride, a subscription, an
// online order) with no document attached, so that its body can be rendered
// and taken in as a document. Two looks: a cheap one at the headers, made
// before any body is downloaded, and one at the body's text. Pure text work:
// no state, no failure, safe from any thread.
namespace ReceiptEmail {

// Patterns in ICU's syntax, searched without regard to letter case.
extern const std::string_view subjectPattern;
extern const std::string_view bodyWords;
// An amount next to a currency sign or code, before or after it, with at
// most one white-space character between them.
const std::string& amountWithCurrency();
// Domains of services whose mail is a receipt; a subdomain counts too.
const std::vector<std::string_view>& senderDomains();

// The sender matches, or else the subject does.
bool isCandidate(const std::optional<std::string>& sender,
                 const std::optional<std::string>& subject);
// The address's domain (the whole text when it has no "@") is a receipt
// sender's domain or one of its subdomains, or the large marketplace's under
// any country suffix.
bool senderMatches(const std::optional<std::string>& sender);
bool subjectMatches(const std::optional<std::string>& subject);
// The plain text of a body holds an amount with its currency and a receipt
// word.
bool bodyQualifies(std::string_view text);

// HTML made plain text: style, script, head and title elements and comments
// gone, line breaks and the ends of blocks as line feeds, other tags as
// spaces, character references decoded, white space folded and trimmed.
std::string textFromHTML(std::string_view html);
// Numeric character references and the few named ones mails use decoded in
// one pass; an unknown name or a number that is no character stays as it is.
std::string decodeEntities(std::string_view text);

} // namespace ReceiptEmail

} // namespace rz
