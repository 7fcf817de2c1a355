/*
 * Builds a complete mail message as one string, from the header fields through the text body to
 * the closing boundary. The public method checks the recipients first, so a bad one throws before
 * any output exists, and then appends each piece in the order a mail file needs. The helpers above
 * it turn one kind of value each into text that can stand in a header or body: dates, free text,
 * parameters, file names and base64. Without attachments the text part's headers join the
 * message's own header block; with them, that same text becomes the first part between boundaries.
 */
#include "mail/DraftMessage.h"

#include "core/UUIDv7.h"
#include "mail/MailText.h"

#include <array>
#include <charconv>
#include <chrono>
#include <stdexcept>

namespace rz {
namespace {

constexpr std::string_view crlf = "\r\n";

// Pads on the left with zeros up to `width`, so 9 at width 2 gives "09". A longer number is
// written whole: the max with 0 keeps the padding count from going negative and becoming a huge
// size.
void appendNumber(std::string& text, long long value, int width) {
    std::array<char, 24> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    const auto length = static_cast<int>(end - digits.data());
    text.append(static_cast<std::size_t>(std::max(0, width - length)), '0');
    text.append(digits.data(), end);
}

// "Mon, 02 Nov 2026 09:15:00 +0000": the English names the format fixes,
// whatever language the computer speaks.
std::string dateText(Instant date) {
    static constexpr std::array<std::string_view, 7> days = {"Sun", "Mon", "Tue", "Wed",
                                                             "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 12> months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto seconds = std::chrono::floor<std::chrono::seconds>(date);
    // Flooring, not truncating, keeps the time of day non-negative before 1970: one second before
    // the epoch gives 31 December 1969 and 23:59:59.
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day calendar{day};
    const std::chrono::hh_mm_ss time{seconds - day};
    // c_encoding counts from Sunday as 0, which is why the table starts with "Sun"; 1 January 1970
    // gives 4, "Thu". Months count from 1, so their index is reduced by one below.
    std::string text(days[std::chrono::weekday(day).c_encoding()]);
    text += ", ";
    appendNumber(text, static_cast<unsigned>(calendar.day()), 2);
    text += ' ';
    text += months[static_cast<unsigned>(calendar.month()) - 1];
    text += ' ';
    appendNumber(text, static_cast<int>(calendar.year()), 4);
    text += ' ';
    appendNumber(text, time.hours().count(), 2);
    text += ':';
    appendNumber(text, time.minutes().count(), 2);
    text += ':';
    appendNumber(text, time.seconds().count(), 2);
    text += " +0000";
    return text;
}

// True when the text can stand in a header unencoded. "=?" is refused even though it is ASCII,
// because a reader would take it for the start of an encoded word. CR and LF lie below 0x20, so a
// subject with a line break gets encoded and cannot begin a new header field.
bool plainHeaderText(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e) {
            return false;
        }
    }
    return text.find("=?") == std::string_view::npos;
}

// A header value that may hold any text: as it is when it is plain short
// ASCII, else as UTF-8 encoded words, each cut at whole characters and
// folded onto lines of their own.
std::string headerText(std::string_view text) {
    const std::string valid = MailText::lossyUtf8(text);
    // The 900 limit leaves room for the field name within the 998 characters a mail line may hold.
    if (plainHeaderText(valid) && valid.size() <= 900) {
        return valid;
    }
    std::string encoded;
    std::size_t at = 0;
    while (at < valid.size()) {
        std::size_t end = at;
        while (end < valid.size()) {
            const std::size_t next = end + MailText::codePointAt(valid, end).length;
            // 42 bytes become 56 base64 characters, and with the 12 characters of framing a word
            // is 68 long, below the 75 allowed for one encoded word. A code point takes at most 4
            // bytes, so each pass of the outer loop moves forward.
            if (next - at > 42) {
                break;
            }
            end = next;
        }
        if (!encoded.empty()) {
            // The space after the line break marks a continuation of the header. Readers drop
            // white space between neighbouring encoded words, so the pieces join without a gap.
            encoded += "\r\n ";
        }
        encoded +=
            "=?UTF-8?B?" + MailText::base64(std::string_view(valid).substr(at, end - at)) + "?=";
        at = end;
    }
    return encoded;
}

// A parameter of Content-Type or Content-Disposition, on lines of its own
// after the header's first: quoted when the value is short plain ASCII, else
// percent-encoded UTF-8 in numbered pieces (RFC 2231), which every mail
// reader puts back together.
std::string parameter(std::string_view name, std::string_view value) {
    bool quotable = value.size() <= 60;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // A quote or backslash would need escaping inside the quoted form, so a value with either
        // one takes the percent-encoded form instead.
        quotable = quotable && byte >= 0x20 && byte <= 0x7e && c != '"' && c != '\\';
    }
    if (quotable) {
        return ";\r\n " + std::string(name) + "=\"" + std::string(value) + "\"";
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    // Only the first piece names the charset; the two quotes enclose an empty language tag. A
    // value of "ü.pdf" becomes UTF-8''%C3%BC.pdf in piece 0.
    std::vector<std::string> pieces(1, "UTF-8''");
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        std::string encoded(1, c);
        if (!unreserved) {
            encoded = {'%', hex[byte >> 4], hex[byte & 0x0f]};
        }
        // The size is tested with the whole escape counted in, so a "%C3" is never split between
        // two pieces.
        if (pieces.back().size() + encoded.size() > 60) {
            pieces.emplace_back();
        }
        pieces.back() += encoded;
    }
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        text += ";\r\n " + std::string(name) + "*" + std::to_string(i) + "*=" + pieces[i];
    }
    return text;
}

// The last path component of a name, valid UTF-8 without control
// characters; "attachment" when nothing is left.
std::string fileName(std::string_view name) {
    // Both separators count on every platform, so "docs\bills\a.pdf" gives "a.pdf", and a name
    // ending in a slash leaves nothing.
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    std::string kept;
    for (const char c : MailText::lossyUtf8(name)) {
        const auto byte = static_cast<unsigned char>(c);
        // Testing single bytes is enough here, as the bytes of a multi-byte UTF-8 character are
        // all 0x80 or above and pass through.
        if (byte >= 0x20 && byte != 0x7f) {
            kept += c;
        }
    }
    return kept.empty() ? std::string("attachment") : kept;
}

// Chooses the type from what follows the last dot, ignoring ASCII case: "Bill.PDF" is found as
// "pdf". A name without a dot gives an empty extension, which matches no entry and so gets the
// general binary type.
std::string mediaType(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    const std::string extension =
        dot == std::string_view::npos ? std::string() : MailText::asciiLower(name.substr(dot + 1));
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> types = {{
        {"pdf", "application/pdf"},
        {"zip", "application/zip"},
        {"csv", "text/csv"},
        {"txt", "text/plain"},
        {"xml", "application/xml"},
        {"json", "application/json"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
    }};
    for (const auto& [known, type] : types) {
        if (extension == known) {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

// Base64 in lines of 76 characters, each ended by CRLF.
std::string base64Lines(std::string_view bytes) {
    const std::string encoded = MailText::base64(bytes);
    std::string lines;
    // Room for the text plus two bytes for each line end: 100 bytes encode to 136 characters,
    // which make lines of 76 and 60, 140 in all. Empty input gives no line.
    lines.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (std::size_t at = 0; at < encoded.size(); at += 76) {
        lines.append(encoded, at, 76);
        lines += crlf;
    }
    return lines;
}

// Text with every line ended by CRLF, as a text part is carried.
std::string withCRLF(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping each CR keeps an existing CR LF from turning into CR CR LF; the line end is
        // written again at the LF.
        if (text[i] == '\r') {
            continue;
        }
        if (text[i] == '\n') {
            out += crlf;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Addresses go into the "To" field as they stand, so the characters that have a meaning there
// (separators, angle brackets, quotes) are refused along with white space and control characters.
// An empty address fails too, which the caller's separator test relies on.
void checkRecipient(std::string_view address) {
    bool safe = !address.empty() && address.find('@') != std::string_view::npos;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        safe = safe && byte > 0x20 && byte != 0x7f && c != ',' && c != ';' && c != '<' &&
               c != '>' && c != '"';
    }
    if (!safe) {
        throw std::invalid_argument("recipient cannot be written into a message");
    }
}

} // namespace

std::string DraftMessage::text(Instant date) const {
    std::string recipients;
    for (const std::string& address : to) {
        checkRecipient(address);
        // The separator folds the header, putting each further address on a continuation line.
        recipients += (recipients.empty() ? "" : ",\r\n ") + address;
    }
    std::string message;
    message += "Date: " + dateText(date) + std::string(crlf);
    if (!recipients.empty()) {
        message += "To: " + recipients + std::string(crlf);
    }
    message += "Subject: " + headerText(subject) + std::string(crlf);
    message += "MIME-Version: 1.0\r\n";
    // Read by the mail programs that open such a file as a message to send.
    message += "X-Unsent: 1\r\n";

    // Starts with header lines and holds the blank line that ends them, so it must come straight
    // after the last message header or after a boundary line.
    const std::string textPart = "Content-Type: text/plain; charset=utf-8\r\n"
                                 "Content-Transfer-Encoding: base64\r\n\r\n" +
                                 base64Lines(withCRLF(MailText::lossyUtf8(body)));
    if (attachments.empty()) {
        return message + textPart;
    }
    // Base64 never holds "=_", so no part can hold the boundary.
    const std::string boundary = "=_" + UUIDv7::make(date);
    message += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    // A delimiter must start a line. It does, as base64Lines ends its last line with CRLF, and for
    // an empty body the blank line after the part's headers serves.
    message += "--" + boundary + std::string(crlf) + textPart;
    for (const Attachment& attachment : attachments) {
        // The cleaned name is used for the type and for both parameters, so they agree.
        const std::string name = fileName(attachment.name);
        message += "--" + boundary + std::string(crlf);
        message += "Content-Type: " + mediaType(name) + parameter("name", name) + std::string(crlf);
        message +=
            "Content-Disposition: attachment" + parameter("filename", name) + std::string(crlf);
        message += "Content-Transfer-Encoding: base64\r\n\r\n";
        message += base64Lines(attachment.bytes);
    }
    // The two extra hyphens mark the end of the last part.
    message += "--" + boundary + "--" + std::string(crlf);
    return message;
}

} // namespace rz
