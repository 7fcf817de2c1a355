/*
 * Picks the part of an e-mail that serves as its body, decodes its bytes, wraps it as a message of
 * its own and names the PDF made from it. The functions share no state, and a caller can use each
 * by itself. The chosen part supplies the type, charset and encoding that the standalone message
 * declares. Text from outside is first made valid UTF-8, so the later steps can walk it by code
 * point.
 */
#include "mail/EmailBody.h"

#include "mail/MIMEWords.h"
#include "mail/MailText.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz::EmailBody {
namespace {

// Counted in user-perceived characters, not bytes, and without the ".pdf" that is added
// afterwards.
constexpr std::size_t longestName = 80;

// Takes a code point. Control characters include tab and the line breaks, so a folded subject
// cannot put one into a file name.
bool forbiddenInFileName(std::int32_t c) {
    return c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '<' || c == '>' ||
           c == '|' || c == '"' || u_charType(c) == U_CONTROL_CHAR;
}

// The first `count` user-perceived characters of the text.
std::string firstCharacters(const std::string& text, std::size_t count) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) {
        // Without a break iterator the text is returned uncut.
        return text;
    }
    characters->setText(unicode);
    std::int32_t end = characters->first();
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t next = characters->next();
        if (next == icu::BreakIterator::DONE) {
            // Fewer than `count` characters, so there is nothing to cut.
            return text;
        }
        end = next;
    }
    std::string cut;
    // Break positions count UTF-16 units, so the cut is made on the ICU string and converted back.
    // An "e" followed by a combining accent counts as one character and stays together.
    unicode.tempSubString(0, end).toUTF8String(cut);
    return cut;
}

} // namespace

std::optional<MIMEPart> bodyPart(const std::vector<MIMEPart>& parts) {
    const auto candidate = [](const MIMEPart& part) {
        // A part with no disposition passes, as does an "inline" one; only "attachment" rules it
        // out. The comparison is exact, so type and subtype must already be in lower case.
        return part.type == "text" && part.disposition != "attachment" && !part.fileName;
    };
    // The subtype is the outer loop, so an HTML part wins even when a plain one comes before it.
    for (const std::string_view subtype : {"html", "plain"}) {
        for (const MIMEPart& part : parts) {
            if (candidate(part) && part.subtype == subtype) {
                return part;
            }
        }
    }
    return std::nullopt;
}

std::string string(std::span<const std::uint8_t> bytes, const std::optional<std::string>& charset) {
    return MIMEWords::text(MailText::view(bytes), charset.value_or("utf-8"));
}

std::vector<std::uint8_t> eml(std::span<const std::uint8_t> header, const MIMEPart& part,
                              std::span<const std::uint8_t> rawBody) {
    const std::string text = MailText::lossyUtf8(MailText::view(header));
    // These are views into `text`, which must stay alive and unchanged until the wanted lines have
    // been copied to `kept`.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t lineFeed = text.find('\n', start);
        std::size_t end = lineFeed == std::string::npos ? text.size() : lineFeed;
        // A CR LF pair ends a line as a bare LF does; a bare CR stays in its line.
        if (lineFeed != std::string::npos && end > start && text[end - 1] == '\r') {
            --end;
        }
        lines.emplace_back(std::string_view(text).substr(start, end - start));
        if (lineFeed == std::string::npos) {
            break;
        }
        start = lineFeed + 1;
    }

    std::vector<std::string> kept;
    bool dropping = false;
    for (const std::string_view line : lines) {
        if (line.empty()) {
            break;
        }
        // A line starting with a blank continues the field above and shares its fate: after a
        // dropped "Content-Type: multipart/mixed;" the folded " boundary=..." line goes too.
        if (line.front() == ' ' || line.front() == '\t') {
            if (!dropping) {
                kept.emplace_back(line);
            }
            continue;
        }
        const std::string name = MailText::lower(line.substr(0, line.find(':')));
        // These fields describe the body of the whole message. Left in place, they would
        // contradict the ones written below for the single part.
        if (name.starts_with("content-") || name == "mime-version") {
            dropping = true;
        } else {
            kept.emplace_back(line);
            dropping = false;
        }
    }
    kept.emplace_back("MIME-Version: 1.0");
    std::string contentType = "Content-Type: " + MailText::lower(part.type + "/" + part.subtype);
    if (part.charset) {
        contentType += "; charset=\"" + *part.charset + "\"";
    }
    kept.push_back(std::move(contentType));
    // The body is appended without decoding, so the part's own encoding has to be declared.
    kept.push_back("Content-Transfer-Encoding: " + part.encoding);

    std::string joined;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            joined += "\r\n";
        }
        joined += kept[i];
    }
    // The first CR LF ends the last field, the second makes the empty line before the body.
    joined += "\r\n\r\n";
    std::vector<std::uint8_t> message(joined.begin(), joined.end());
    message.insert(message.end(), rawBody.begin(), rawBody.end());
    return message;
}

std::string pdfFileName(const std::optional<std::string>& subject, std::string_view fallback) {
    const std::string source = MailText::lossyUtf8(subject.value_or(""));
    std::string cleaned;
    bool inSpace = false;
    for (std::size_t offset = 0; offset < source.size();) {
        const auto point = MailText::codePointAt(source, offset);
        // Forbidden characters and white space count alike, and a run of them yields one space:
        // "Re: Bill 5/2026" becomes "Re Bill 5 2026".
        const bool space = forbiddenInFileName(point.value) ||
                           MailText::isPatternSpace(static_cast<char32_t>(point.value));
        if (space) {
            if (!inSpace) {
                cleaned += ' ';
            }
        } else {
            cleaned.append(source, offset, point.length);
        }
        inSpace = space;
        offset += point.length;
    }
    const std::string trimmed(MailText::trimSpacesAndTabs(cleaned));
    // A missing subject, or one made only of such characters, ends here.
    if (trimmed.empty()) {
        return std::string(fallback) + ".pdf";
    }
    return firstCharacters(trimmed, longestName) + ".pdf";
}

} // namespace rz::EmailBody
