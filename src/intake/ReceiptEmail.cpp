/*
 * Judges by text patterns whether a mail is a receipt, and turns an HTML body into plain text. The
 * header check passes when either the sender or the subject matches, while the body check needs
 * both an amount with its currency and a receipt word. The body check expects plain text, so an
 * HTML body goes through textFromHTML first, which decodes character references only after the
 * tags are gone. The tables are function-local statics, built on first use and only read
 * afterwards.
 */
#include "intake/ReceiptEmail.h"

#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <cstdint>
#include <map>
#include <optional>
#include <unicode/utf8.h>

namespace rz {

namespace ReceiptEmail {

// There are no word boundaries, so a word inside a longer one counts too. The bracketed pairs
// accept a spelling with or without its accent, "reçu" as well as "recu".
const std::string_view subjectPattern =
    "receipt|your receipt|payment confirmation|order confirmation|re[çc]u|confirmation de "
    "paiement|votre re[çc]u|quittung|zahlungsbest[äa]tigung";

// Whole words only: "Total: 12" matches, "subtotal" does not.
const std::string_view bodyWords =
    R"(\b(?:total|amount paid|montant|order|commande|invoice|receipt)\b)";

const std::string& amountWithCurrency() {
    // Built once, on the first call, so the returned reference stays valid. In "1 234,56" the
    // number part takes "1", then the group " 234", then the decimals ",56"; digits without
    // grouping fall to the second alternative.
    static const std::string pattern = [] {
        // Groups of three digits may be parted by a dot, a comma, a space, a
        // no-break space or a narrow no-break space.
        const std::string number =
            R"(\d{1,3}(?:[.,\x{00A0}\x{202F} ]\d{3})*(?:[.,]\d{1,2})?|\d+(?:[.,]\d{1,2})?)";
        // Inside the brackets "$" is a plain character; outside them it needs its backslash, or it
        // would mean the end of the text.
        const std::string sign = R"([$€£¥₹]|US\$|CA\$|A\$)";
        const std::string code =
            R"(\b(?:USD|EUR|GBP|MAD|CHF|CAD|AUD|JPY|SEK|NOK|DKK|PLN|TRY|AED|SAR|QAR|TND|DZD|EGP|)"
            R"(INR|DHS?|dirhams?|euros?)\b)";
        // Number and code hold bars of their own, so each is wrapped in a group. Without the
        // groups a bar would split the whole pattern, and a number with no currency would match.
        return "(?:(?:" + sign + R"()\s?(?:)" + number + ")|(?:" + code + R"()\s?(?:)" + number +
               ")|(?:" + number + R"()\s?(?:)" + sign + ")|(?:" + number + R"()\s?(?:)" + code +
               "))";
    }();
    return pattern;
}

// Entries must be in lower case and without a leading dot, because senderMatches compares them
// with a lower-cased address and checks the dot itself.
const std::vector<std::string_view>& senderDomains() {
    static const std::vector<std::string_view> domains{
        // Payment processors and platforms.
        "stripe.com", "paypal.com", "paypal.fr", "paypal.de", "paypal.co.uk", "squareup.com",
        "sumup.com", "mollie.com", "wise.com",
        // App stores and large platforms.
        "apple.com", "google.com", "microsoft.com",
        // Rides and deliveries.
        "uber.com", "bolt.eu", "lyft.com", "careem.com", "deliveroo.co.uk", "deliveroo.fr",
        "glovoapp.com", "doordash.com",
        // Travel booking and lodging.
        "booking.com", "airbnb.com", "expedia.com", "hotels.com",
        // Airlines.
        "airfrance.fr", "britishairways.com", "easyjet.com", "ryanair.com", "lufthansa.com",
        "royalairmaroc.com", "emirates.com",
        // Rail operators and ticket sellers.
        "sncf-connect.com", "sncf.com", "trainline.com", "eurostar.com", "oncf.ma", "bahn.de",
        // Software as a service.
        "slack.com", "zoom.us", "atlassian.com", "notion.so", "github.com", "dropbox.com",
        "adobe.com", "figma.com",
        // Hosting and domains.
        "ovhcloud.com", "ovh.com", "digitalocean.com", "hetzner.com", "gandi.net", "namecheap.com",
        // Resellers and merchants of record.
        "paddle.com", "fastspring.com", "gumroad.com"};
    return domains;
}

namespace {

// The marketplace's domain under any country suffix, or a subdomain of it.
constexpr std::string_view receiptMarketplace = R"((^|\.)amazon\.[a-z.]{2,6}$)";

// Keys are in lower case because receiptReferenceText folds a name before looking it up. A key
// must also have 2 to 8 ASCII letters, or receiptReferenceLength never lets it get here.
const std::map<std::string, std::string, std::less<>>& receiptNamedReferences() {
    static const std::map<std::string, std::string, std::less<>> named{
        {"amp", "&"},         {"lt", "<"},          {"gt", ">"},          {"quot", "\""},
        {"apos", "'"},        {"nbsp", "\u00A0"},   {"euro", "\u20AC"},   {"pound", "\u00A3"},
        {"yen", "\u00A5"},    {"dollar", "$"},      {"middot", "\u00B7"}, {"mdash", "\u2014"},
        {"lsquo", "\u2018"},  {"reg", "\u00AE"},    {"eacute", "\u00E9"}, {"egrave", "\u00E8"},
        {"agrave", "\u00E0"}, {"ccedil", "\u00E7"}, {"ecirc", "\u00EA"},  {"uuml", "\u00FC"},
        {"ouml", "\u00F6"},   {"auml", "\u00E4"},   {"szlig", "\u00DF"},  {"times", "\u00D7"},
        {"ndash", "\u2013"},  {"rsquo", "\u2019"},  {"copy", "\u00A9"},   {"zwnj", ""}};
    return named;
}

// Every match of the pattern over the whole text replaced by `with`.
std::string receiptReplaced(std::string_view text, std::string_view pattern,
                            std::string_view with) {
    const auto matches = Pattern::shared(pattern).ranges(text);
    if (matches.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (const PatternMatch& match : matches) {
        // Copies the stretch between the previous match and this one. The offsets belong to the
        // untouched input, which is why the result grows in a string of its own; matches must come
        // in ascending order without overlap.
        result.append(text.substr(copied, match.range.start - copied));
        result.append(with);
        copied = match.range.end;
    }
    result.append(text.substr(copied));
    return result;
}

// Explicit ranges keep the test independent of the locale and let bytes of multi-byte characters
// fail it.
bool receiptAsciiDigit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

bool receiptAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the reference that starts at `at` (its "&" through its ";"),
// 0 when none starts there. A number is at most 7 decimal or 6 hexadecimal
// digits, a name 2 to 8 ASCII letters.
std::size_t receiptReferenceLength(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    std::size_t least = 2;
    std::size_t most = 8;
    bool digits = false;
    bool hex = false;
    if (i < text.size() && text[i] == '#') {
        ++i;
        digits = true;
        least = 1;
        most = 7;
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
            ++i;
            hex = true;
            most = 6;
        }
    }
    const std::size_t start = i;
    // Stops at the longest allowed length, so one character too many stands where the ";" should
    // be and the reference is refused.
    while (i < text.size() && i - start < most &&
           (digits ? receiptAsciiDigit(text[i], hex) : receiptAsciiLetter(text[i]))) {
        ++i;
    }
    if (i - start < least || i >= text.size() || text[i] != ';') {
        return 0;
    }
    // For "&#8364;" at 0 the digits run from 2 to 6, the ";" is at 6 and the length is 7.
    return i + 1 - at;
}

// What one reference (without its "&" and ";") stands for; none when it is
// left as it stands.
std::optional<std::string> receiptReferenceText(std::string_view body) {
    if (body.starts_with('#')) {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        // Relies on receiptReferenceLength having checked the digits and their count: 7 decimal or
        // 6 hexadecimal digits cannot overflow 32 bits. Setting bit 0x20 folds "A" to "a", which
        // gives 10.
        for (const char c : digits) {
            const std::uint32_t digit = c <= '9'
                                            ? static_cast<std::uint32_t>(c - '0')
                                            : static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
            value = value * (hex ? 16 : 10) + digit;
        }
        // Surrogates and values past 0x10FFFF have no UTF-8 form, and the macro below does not
        // check for them.
        if (value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF)) {
            return std::nullopt;
        }
        // Four bytes is the longest UTF-8 sequence; 0x20AC takes three of them.
        char encoded[4];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(encoded, length, static_cast<UChar32>(value));
        return std::string(encoded, static_cast<std::size_t>(length));
    }
    std::string name(body);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const auto& named = receiptNamedReferences();
    const auto found = named.find(name);
    if (found == named.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace

bool isCandidate(const std::optional<std::string>& sender,
                 const std::optional<std::string>& subject) {
    return senderMatches(sender) || subjectMatches(subject);
}

bool senderMatches(const std::optional<std::string>& sender) {
    if (!sender) {
        return false;
    }
    const std::string address = lowerCased(*sender);
    // The last non-empty piece between at signs; the whole text without one.
    std::string_view domain;
    // Both views point into `address`, which must therefore outlive them.
    std::string_view rest = address;
    while (!rest.empty()) {
        const auto at = rest.find('@');
        const std::string_view piece = rest.substr(0, at);
        if (!piece.empty()) {
            domain = piece;
        }
        if (at == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(at + 1);
    }
    if (domain.empty()) {
        return false;
    }
    // A case-sensitive search is enough because the address is already in lower case.
    if (Pattern::shared(receiptMarketplace, Pattern::Matching::caseSensitive).foundIn(domain)) {
        return true;
    }
    for (const std::string_view listed : senderDomains()) {
        // The character before the listed ending must be a dot. With a.com listed, mail.a.com
        // passes (index 10 - 5 - 1 = 4 is the dot) and ba.com does not.
        if (domain == listed || (domain.size() > listed.size() && domain.ends_with(listed) &&
                                 domain[domain.size() - listed.size() - 1] == '.')) {
            return true;
        }
    }
    return false;
}

bool subjectMatches(const std::optional<std::string>& subject) {
    return subject && Pattern::shared(subjectPattern).foundIn(*subject);
}

bool bodyQualifies(std::string_view text) {
    return Pattern::shared(amountWithCurrency()).foundIn(text) &&
           Pattern::shared(bodyWords).foundIn(text);
}

std::string textFromHTML(std::string_view html) {
    std::string result(html);
    // These go with their content, before the general tag step, which would leave style rules and
    // script code behind as text.
    for (const std::string_view element : {"style", "script", "head", "title"}) {
        const std::string name(element);
        result = receiptReplaced(result, "<" + name + R"(\b[\s\S]*?</)" + name + R"(\s*>)", " ");
    }
    // Comments go before tags, since a comment may hold a ">" that would end a tag match too
    // early.
    result = receiptReplaced(result, R"(<!--[\s\S]*?-->)", " ");
    result = receiptReplaced(result, R"(<(br|/p|/div|/tr|/li|/h[1-6])\b[^>]*>)", "\n");
    result = receiptReplaced(result, R"(<[^>]*>)", " ");
    // Decoded after the tags are removed, so that "&lt;b&gt;" survives as the visible text "<b>".
    result = decodeEntities(result);
    // Must follow the decoding, which can bring in no-break spaces. Line feeds are left for the
    // next step, which folds blank lines into one break.
    result = receiptReplaced(result, R"([ \t\x{00A0}]+)", " ");
    result = receiptReplaced(result, R"(\s*\n\s*)", "\n");
    return receiptReplaced(result, R"(^\s+|\s+$)", "");
}

std::string decodeEntities(std::string_view text) {
    if (text.find('&') == std::string_view::npos) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find('&'); at != std::string_view::npos;) {
        const std::size_t length = receiptReferenceLength(text, at);
        if (length == 0) {
            // Moves on by one character only, as the next "&" may start a real reference: in
            // "&&amp;" the second one does.
            at = text.find('&', at + 1);
            continue;
        }
        // Without a replacement `copied` stays put, and the reference is carried over unchanged
        // with the next stretch.
        if (auto replacement = receiptReferenceText(text.substr(at + 1, length - 2))) {
            result.append(text.substr(copied, at - copied));
            result.append(*replacement);
            copied = at + length;
        }
        // The search goes on in the source, not in the result, so "&amp;lt;" becomes "&lt;" and is
        // not decoded again.
        at = text.find('&', at + length);
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace ReceiptEmail

} // namespace rz
