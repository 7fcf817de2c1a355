// Building the page of an e-mail: pure text processing, no web engine. The
// sanitising steps are written out by hand rather than as regular expressions
// so that hostile bodies (thousands of unclosed script tags, say) cost time in
// proportion to their size. Tag names match in ASCII case only, as browsers
// read them.
#include "core/HexDigit.h"
#include "mail/MailText.h"
#include "mailrender/WebEmailRenderer.h"

#include <chrono>
#include <memory>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

using Images = std::map<std::string, RenderableEmail::Image>;

// Put into each page by document. The policy refuses whatever it does not list, scripts and remote
// addresses among them: images and fonts load from data addresses only. Inline styles have to stay
// allowed, since the rules for the header and the plain text body are themselves an inline style
// element.
constexpr std::string_view headContent =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
    "style-src 'unsafe-inline'; font-src data:\"><meta charset=\"utf-8\"><style>@page{margin:0} "
    "html,body{background:#fff} .qx-header{font:12px "
    "-apple-system,Helvetica,sans-serif;color:#333;border-bottom:1px solid #ccc;padding:6px 8px "
    "8px;margin:0 0 12px} .qx-header b{display:inline-block;width:56px;color:#777;font-weight:"
    "normal} pre.qx-plain{font:12px "
    "Menlo,monospace;white-space:pre-wrap;word-wrap:break-word;margin:8px}</style>";

// Shown for each src that resolve cannot answer from the message. Being a data address, it passes
// the img-src rule of the page's policy.
constexpr std::string_view placeholderImage =
    "data:image/gif;base64,R0lGODlhAQABAIAAAMzMzAAAACH5BAAAAAAALAAAAAABAAEAAAICRAEAOw==";

// Elements that go together with what they enclose. The names must be in the form findStartTag
// takes, without "<".
constexpr std::string_view removedWithContent[] = {"script", "iframe",   "object",   "embed",
                                                   "applet", "frameset", "noscript", "template"};
// Tags removed alone; text that follows them stays in the page.
constexpr std::string_view removedStartTags[] = {"link", "base", "frame"};

// Makes text fit for element content and for double-quoted attributes. Going character by
// character, it does not escape the "&" of its own output a second time.
std::string escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A word character of regular expressions (\w), for the \b after a tag name.
bool isWordCharacter(std::int32_t c) {
    // A negative value stands for no character, so it counts as a boundary and a tag name right
    // before it still matches.
    if (c < 0) {
        return false;
    }
    const auto category = u_charType(c);
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || category == U_NON_SPACING_MARK ||
           category == U_ENCLOSING_MARK || category == U_COMBINING_SPACING_MARK ||
           category == U_DECIMAL_DIGIT_NUMBER || category == U_CONNECTOR_PUNCTUATION ||
           c == 0x200C || c == 0x200D;
}

// Reports the length of the character at the offset even when it is not white space; past the end
// of the text, the length is left untouched.
bool isSpaceAt(std::string_view text, std::size_t offset, std::size_t* length = nullptr) {
    if (offset >= text.size()) {
        return false;
    }
    const auto point = MailText::codePointAt(text, offset);
    if (length) {
        *length = point.length;
    }
    return point.value >= 0 && MailText::isPatternSpace(static_cast<char32_t>(point.value));
}

std::size_t skipSpaces(std::string_view text, std::size_t offset) {
    std::size_t length = 0;
    while (isSpaceAt(text, offset, &length)) {
        offset += length;
    }
    return offset;
}

// Where the next "<" + name + \b starts at or after `from`; npos when none.
std::size_t findStartTag(std::string_view text, std::string_view name, std::size_t from) {
    while (from < text.size()) {
        const std::size_t open = text.find('<', from);
        if (open == std::string_view::npos) {
            return open;
        }
        // The name must end at a boundary: for "link", "<link>" and "<link/" match, but "<linked>"
        // does not. A name that ends the text matches too, and the size check comes first so that
        // no character past the end is read.
        const std::size_t after = open + 1 + name.size();
        if (after <= text.size() &&
            MailText::equalsIgnoringAsciiCase(text.substr(open + 1, name.size()), name) &&
            (after == text.size() || !isWordCharacter(MailText::codePointAt(text, after).value))) {
            return open;
        }
        // Goes on right behind this "<" and not behind the name, so that in "<<script" the second
        // "<" is still found.
        from = open + 1;
    }
    return std::string_view::npos;
}

// The end of the next "</" + name + \s* + ">" at or after `from`; npos when none.
std::size_t findEndTagEnd(std::string_view text, std::string_view name, std::size_t from) {
    while (from < text.size()) {
        const std::size_t open = text.find("</", from);
        if (open == std::string_view::npos) {
            return open;
        }
        // No boundary test is needed here, because only white space may stand between the name and
        // ">": "</scripts>" fails for "script".
        if (MailText::equalsIgnoringAsciiCase(text.substr(open + 2, name.size()), name)) {
            const std::size_t close = skipSpaces(text, open + 2 + name.size());
            if (close < text.size() && text[close] == '>') {
                return close + 1;
            }
        }
        from = open + 1;
    }
    return std::string_view::npos;
}

// "<N\b[\s\S]*?</N\s*>" removed: each element with its content up to the
// nearest end tag. Once no end tag follows, none follows any later start tag.
std::string removeElements(std::string_view text, std::string_view name) {
    std::string out;
    out.reserve(text.size());
    std::size_t cursor = 0;
    while (true) {
        const std::size_t start = findStartTag(text, name, cursor);
        if (start == std::string_view::npos) {
            break;
        }
        // Starting behind the name, the search takes the nearest end tag: "a<script>x</script>b"
        // becomes "ab".
        const std::size_t end = findEndTagEnd(text, name, start + 1 + name.size());
        if (end == std::string_view::npos) {
            // Stopping here, rather than trying the next start tag, keeps many unclosed tags from
            // each scanning the rest of the text. The unclosed tag itself stays in the result, and
            // sanitize drops it with removeStartTags.
            break;
        }
        out.append(text.substr(cursor, start - cursor));
        cursor = end;
    }
    out.append(text.substr(cursor));
    return out;
}

// "<N\b[^>]*>" removed, or with `onlyIf`, removed when the tag holds that text.
std::string removeStartTags(std::string_view text, std::string_view name,
                            std::string_view onlyIf = {}) {
    std::string out;
    out.reserve(text.size());
    std::size_t cursor = 0;
    // Two positions are kept: text before the cursor has been copied or dropped, while the search
    // may run ahead of it. They part when a tag is kept because it lacks the wanted text; the kept
    // tag is then copied with the next piece.
    std::size_t from = 0;
    while (true) {
        const std::size_t start = findStartTag(text, name, from);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find('>', start);
        if (close == std::string_view::npos) {
            break;
        }
        if (!onlyIf.empty()) {
            // Only the tag is lowered, so the text to look for must be given in lower case.
            const std::string tag = MailText::asciiLower(text.substr(start, close - start));
            if (tag.find(onlyIf) == std::string::npos) {
                from = start + 1;
                continue;
            }
        }
        out.append(text.substr(cursor, start - cursor));
        cursor = close + 1;
        from = cursor;
    }
    out.append(text.substr(cursor));
    return out;
}

// The offsets refer to the whole text, and the content is a view into it, so a value must not
// outlive the text it was found in.
struct AttributeValue {
    std::size_t valueStart;   // where the value begins, quote included
    std::size_t end;          // after the value, closing quote included
    std::string_view content; // without its quotes
};

// ("[^"]*"|'[^']*'|[^\s>]+) at `offset`.
std::optional<AttributeValue> attributeValue(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return std::nullopt;
    }
    const char first = text[offset];
    if (first == '"' || first == '\'') {
        // A quote that is not closed falls through to the unquoted form below, where it becomes
        // part of the content and the value ends at white space or ">".
        const std::size_t close = text.find(first, offset + 1);
        if (close != std::string_view::npos) {
            return AttributeValue{offset, close + 1, text.substr(offset + 1, close - offset - 1)};
        }
    }
    std::size_t end = offset;
    std::size_t length = 0;
    while (end < text.size() && text[end] != '>' && !isSpaceAt(text, end, &length)) {
        // Steps over whole characters, so that white space of more than one byte is recognised
        // where it begins.
        end += MailText::codePointAt(text, end).length;
    }
    // An empty unquoted value, as in "src=>", is no match, and the attribute stays as it stands.
    if (end == offset) {
        return std::nullopt;
    }
    return AttributeValue{offset, end, text.substr(offset, end - offset)};
}

// Runs from one white space character to the end of the value. Replacing it by nothing therefore
// takes the separating space away as well.
struct Attribute {
    std::size_t start; // the white space before the name
    AttributeValue value;
};

// "\s" + name + "\s*=\s*" + value starting at `offset`, where `name` matches
// the attribute name and says where it ends (npos when it does not match).
template <typename NameMatcher>
std::optional<Attribute> attributeAt(std::string_view text, std::size_t offset,
                                     const NameMatcher& matchName) {
    std::size_t spaceLength = 0;
    if (!isSpaceAt(text, offset, &spaceLength)) {
        return std::nullopt;
    }
    // The matcher sees the text right behind a single white space character. With several in a
    // row, rewriteAttributes tries each of them, and the last one matches.
    const std::size_t nameEnd = matchName(text, offset + spaceLength);
    if (nameEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t equals = skipSpaces(text, nameEnd);
    if (equals >= text.size() || text[equals] != '=') {
        return std::nullopt;
    }
    auto value = attributeValue(text, skipSpaces(text, equals + 1));
    if (!value) {
        return std::nullopt;
    }
    return Attribute{offset, *value};
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "on[a-z]+": an event handler's name.
std::size_t eventHandlerName(std::string_view text, std::size_t offset) {
    if (!MailText::equalsIgnoringAsciiCase(text.substr(offset, 2), "on")) {
        return std::string_view::npos;
    }
    std::size_t end = offset + 2;
    while (end < text.size() && isAsciiLetter(text[end])) {
        ++end;
    }
    // At least one letter must follow "on"; an attribute named just "on" is kept.
    return end > offset + 2 ? end : std::string_view::npos;
}

// Checks no boundary after the name, since attributeAt accepts only white space and "=" there:
// "srcset=" does not match. "data-src=" does not match either, as white space must come directly
// before the name.
std::size_t srcName(std::string_view text, std::size_t offset) {
    return MailText::equalsIgnoringAsciiCase(text.substr(offset, 3), "src")
               ? offset + 3
               : std::string_view::npos;
}

// Every attribute match replaced by what `replace` makes of it, left to right
// without overlap.
template <typename NameMatcher, typename Replacer>
std::string rewriteAttributes(std::string_view text, const NameMatcher& matchName,
                              const Replacer& replace) {
    std::string out;
    out.reserve(text.size());
    std::size_t cursor = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        // Only white space can begin a match; find the next candidate quickly.
        const unsigned char byte = static_cast<unsigned char>(text[offset]);
        // Bytes from 0x80 up are let through, because they may begin a white space character
        // outside ASCII.
        if (byte < 0x80 && byte != ' ' && byte != '\t' && byte != '\n' && byte != '\f' &&
            byte != '\r') {
            ++offset;
            continue;
        }
        if (auto attribute = attributeAt(text, offset, matchName)) {
            out.append(text.substr(cursor, offset - cursor));
            replace(out, text, *attribute);
            // The scan continues behind the value, so text inside a matched value is not taken for
            // an attribute. What the replacer wrote is not scanned either.
            cursor = attribute->value.end;
            offset = cursor;
            continue;
        }
        // The lower bound of one makes the loop advance whatever length is reported.
        offset += std::max<std::size_t>(1, MailText::codePointAt(text, offset).length);
    }
    out.append(text.substr(cursor));
    return out;
}

// Standard base64 with padding. The loop takes whole groups of three bytes, and the one or two
// bytes left over are set at the top of a group filled with zero bits: 48 69 gives "SGk=".
std::string base64(const std::vector<std::uint8_t>& data) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const std::uint32_t bits = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += alphabet[bits >> 18];
        out += alphabet[(bits >> 12) & 63];
        out += alphabet[(bits >> 6) & 63];
        out += alphabet[bits & 63];
    }
    if (i < data.size()) {
        const bool two = i + 1 < data.size();
        const std::uint32_t bits = (data[i] << 16) | (two ? data[i + 1] << 8 : 0);
        out += alphabet[bits >> 18];
        out += alphabet[(bits >> 12) & 63];
        out += two ? alphabet[(bits >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Percent escapes decoded; absent when an escape is broken or the result is
// not UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text, so "%4" at the end is broken, while "a%20b" gives
        // "a b".
        if (i + 2 >= text.size() || hexDigitValue(text[i + 1]) < 0 ||
            hexDigitValue(text[i + 2]) < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
        i += 2;
    }
    // Checked on the whole result, since one character may be spread over several escapes, as in
    // "%C3%A9".
    if (!MailText::isValidUtf8(out)) {
        return std::nullopt;
    }
    return out;
}

// Compares by Unicode case folding, unlike the ASCII comparison used for tags, so "É" equals "é"
// and "ß" equals "ss".
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    const auto unicode = [](std::string_view text) {
        return icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    };
    return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

// A media type that can stand inside a data address in a quoted attribute:
// "image/" and token characters only. The type comes from the message.
bool isPlainImageType(std::string_view mime) {
    // Six is the length of "image/", so a type without a subtype is refused.
    if (!mime.starts_with("image/") || mime.size() == 6) {
        return false;
    }
    for (const char c : mime.substr(6)) {
        // Quotes, ";", "," and white space are not among these characters. Any of them could end
        // the type or the attribute early in the address that resolve builds.
        const bool token = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
        if (!token) {
            return false;
        }
    }
    return true;
}

// An exact identifier wins over one that differs in case; among the latter, the first in map order
// is taken. The result points into the map and holds only while the map keeps that entry.
const RenderableEmail::Image* findImage(const Images& images, const std::string& id) {
    if (const auto exact = images.find(id); exact != images.end()) {
        return &exact->second;
    }
    for (const auto& [key, image] : images) {
        if (equalIgnoringCase(key, id)) {
            return &image;
        }
    }
    return nullptr;
}

// Takes the bare name and gives the offset of the first "<". "<header" does not count as "head",
// because of the boundary after the name.
std::size_t findIgnoringCase(std::string_view text, std::string_view name) {
    return findStartTag(text, name, 0);
}

} // namespace

// Gives the address to put in place of a src value: a data image is kept, a "cid:" reference
// becomes the image carried in the message, and everything else becomes the placeholder. The
// caller puts the result between double quotes, so no branch may return one.
std::string WebEmailRenderer::resolve(std::string_view value, const Images& images) {
    const std::string_view trimmed = MailText::trimSpacesAndTabs(value);
    if (MailText::startsWithIgnoringAsciiCase(trimmed, "data:image/")) {
        std::string kept;
        // A value written in single quotes can contain double quotes, which would end the new
        // attribute, so they are dropped.
        for (const char c : trimmed) {
            if (c != '"') {
                kept += c;
            }
        }
        return kept;
    }
    if (MailText::startsWithIgnoringAsciiCase(trimmed, "cid:")) {
        const std::string_view rest = trimmed.substr(4);
        // An identifier with broken escapes is looked up as written.
        std::string id = percentDecoded(rest).value_or(std::string(rest));
        // Content identifiers may come in angle brackets: "cid:%3Clogo%3E" decodes to "<logo>" and
        // is looked up as "logo". An identifier of nothing but brackets becomes empty.
        const std::size_t first = id.find_first_not_of("<>");
        id = first == std::string::npos ? std::string()
                                        : id.substr(first, id.find_last_not_of("<>") - first + 1);
        const RenderableEmail::Image* image = findImage(images, id);
        if (image && isPlainImageType(image->mime)) {
            return "data:" + image->mime + ";base64," + base64(image->data);
        }
    }
    return std::string(placeholderImage);
}

// Works in passes, each on the output of the one before: first elements and tags, then attributes,
// so that attributes are rewritten only in what is left.
std::string WebEmailRenderer::sanitize(std::string_view html, const Images& images) {
    std::string text(html);
    for (const std::string_view name : removedWithContent) {
        text = removeElements(text, name);
        // Catches the start tags that had no end tag and were therefore left by removeElements.
        text = removeStartTags(text, name);
    }
    for (const std::string_view name : removedStartTags) {
        text = removeStartTags(text, name);
    }
    // Other meta tags stay. The page's own policy is a tag of this kind too, so document must add
    // it after this step, not before.
    text = removeStartTags(text, "meta", "http-equiv");
    // The replacer writes nothing, which removes the whole attribute: "<p onclick=x id=a>" becomes
    // "<p id=a>".
    text = rewriteAttributes(text, eventHandlerName,
                             [](std::string&, std::string_view, const Attribute&) {});
    return rewriteAttributes(
        text, srcName, [&](std::string& out, std::string_view source, const Attribute& found) {
            // Keeps the white space, name and "=" as written and replaces only the value, quoted
            // whatever form it had before: " src=cid:a" becomes " src=" and a quoted address.
            out.append(source.substr(found.start, found.value.valueStart - found.start));
            out += '"';
            out += resolve(found.value.content, images);
            out += '"';
        });
}

// Gives an empty string when the format cannot be set up; document then leaves out the "Sent" row.
std::string WebEmailRenderer::formatDate(Instant date, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8("d MMM yyyy, HH:mm"),
                                 icu::Locale("en_GB"), status);
    if (U_FAILURE(status)) {
        return {};
    }
    // Without a zone name the format keeps the default time zone. The format takes ownership of
    // the zone handed to it.
    if (!timeZone.empty()) {
        format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
            icu::StringPiece(timeZone.data(), static_cast<std::int32_t>(timeZone.size())))));
    }
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString formatted;
    format.format(static_cast<UDate>(milliseconds), formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

// Builds the body first and inserts head content and header afterwards, so that neither passes
// through sanitize or is escaped.
std::string WebEmailRenderer::document(const RenderableEmail& email) {
    const std::pair<std::string_view, std::string> rows[] = {
        {"From", email.from},
        {"To", email.to},
        {"Sent", email.date ? formatDate(*email.date) : std::string()},
        {"Subject", email.subject},
    };
    std::string header = "<div class=\"qx-header\">";
    // Rows without a value are left out, label included.
    for (const auto& [label, value] : rows) {
        if (!value.empty()) {
            header += "<div><b>" + std::string(label) + "</b>" + escape(value) + "</div>";
        }
    }
    header += "</div>";

    // For plain text the html field holds the text itself, which is escaped and not sanitised; its
    // "<" can then not be taken for a tag below.
    std::string page = email.isPlainText
                           ? "<pre class=\"qx-plain\">" + escape(email.html) + "</pre>"
                           : sanitize(email.html, email.images);

    if (const std::size_t head = findIgnoringCase(page, "head");
        head != std::string::npos && page.find('>', head) != std::string::npos) {
        // Directly behind the opening tag, so that the policy comes before everything the
        // message's own head contains.
        page.insert(page.find('>', head) + 1, headContent);
    } else {
        page.insert(0, "<head>" + std::string(headContent) + "</head>");
    }

    // Searched only now, because the insertion above has moved the offsets.
    const std::size_t body = findIgnoringCase(page, "body");
    if (body != std::string::npos && page.find('>', body) != std::string::npos) {
        page.insert(page.find('>', body) + 1, header);
    } else if (const std::size_t headEnd = findEndTagEnd(page, "head", 0);
               headEnd != std::string::npos) {
        page.insert(headEnd, header);
    } else {
        // Reached only when the message has a head start tag but neither a body tag nor a closing
        // head tag; in the other cases a head with its end tag was added above.
        page.insert(0, header);
    }
    return page;
}

} // namespace rz
