/*
 * Reads a raw message into its main header fields and a flat list of its leaf parts. `parse` puts
 * the bytes in a shared buffer and calls `read`, which splits header from body, reads the fields
 * and lets `collect` walk the multipart tree; that walk splits and reads each child in the same
 * way. A `Walk` carries the growing message and the bounds met through the recursion. Leaves
 * beyond the bounds are first listed without their bodies, then only counted. Header and parts are
 * views into the input, which must outlive them.
 */
#include "mail/MessageFile.h"

#include "mail/MIMEWords.h"
#include "mail/MailText.h"
#include "mail/TransferDecoding.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::string_view text(Bytes bytes) {
    return MailText::view(bytes);
}

// The first of several equal fields wins. `name` must be lower-case, as `readFields` stores it,
// and the pointer lasts only as long as `fields` is unchanged.
const std::string* firstField(const std::vector<MessageFile::Field>& fields,
                              std::string_view name) {
    for (const auto& field : fields) {
        if (field.first == name) {
            return &field.second;
        }
    }
    return nullptr;
}

// "^[!-9;-~]+:": printable ASCII other than the colon, then a colon.
bool looksLikeHeaderLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '!' && line[i] <= '~' && line[i] != ':') {
        ++i;
    }
    return i > 0 && i < line.size() && line[i] == ':';
}

// What follows the marker on a delimiter line may only be blanks or the CR of the line end. This
// keeps the boundary "ab" from matching a line "--abc".
bool isDelimiterRest(std::string_view rest) {
    return std::all_of(rest.begin(), rest.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Type and subtype from a Content-Type's main value: split at "/" into at most
// two non-empty pieces, the second keeping any further "/".
std::pair<std::string, std::string> mediaType(std::string_view value) {
    // An empty value, or one of slashes only, is read as text/plain. A type with no subtype gets
    // "plain", so "text" gives text/plain too.
    std::size_t start = value.find_first_not_of('/');
    if (start == std::string_view::npos) {
        return {"text", "plain"};
    }
    const std::size_t slash = value.find('/', start);
    std::string type = MailText::lower(value.substr(start, slash - start));
    std::string subtype;
    if (slash != std::string_view::npos) {
        subtype = MailText::lower(value.substr(slash + 1));
    }
    return {std::move(type), subtype.empty() ? "plain" : std::move(subtype)};
}

std::string sectionOf(const std::string& parent, std::size_t index) {
    return parent.empty() ? std::to_string(index) : parent + "." + std::to_string(index);
}

// One reading of a message: the message as it grows, and the bounds met.
struct Walk {
    MessageFile& message;
    std::array<bool, 4> hits{};

    void hit(MessageFile::Limit limit) { hits[static_cast<std::size_t>(limit)] = true; }
    bool stopped() const { return hits[static_cast<std::size_t>(MessageFile::Limit::parts)]; }
    // Whether every leaf the reader lists has been found.
    bool full() const {
        return message.parts.size() + message.partsLeftOut.size() >=
               MessageFile::maximumParts + MessageFile::maximumPartsLeftOut;
    }
};

std::vector<MessageFile::Field> readFields(Bytes header, Walk* walk);
template <typename Visit>
bool eachChild(Bytes body, std::string_view boundary, std::size_t limit, Visit&& visit);

// The boundary of a multipart the reader opens at this depth; none for a
// leaf (a multipart at maximumDepth is read as one).
std::optional<std::string> openedBoundary(const MessageFile::Value& contentType,
                                          std::size_t depth) {
    const auto boundary = contentType.parameters.find("boundary");
    // A depth at the bound, a missing or empty boundary, and a type other than multipart each make
    // the entity a leaf.
    if (depth >= MessageFile::maximumDepth || boundary == contentType.parameters.end() ||
        boundary->second.empty() || mediaType(contentType.value).first != "multipart") {
        return std::nullopt;
    }
    return boundary->second;
}

MessageFile::Value contentTypeOf(const std::vector<MessageFile::Field>& fields) {
    if (const std::string* field = firstField(fields, "content-type")) {
        return MessageFile::headerValue(*field);
    }
    // Without a Content-Type the empty value goes on to `mediaType`, which makes it text/plain.
    return {};
}

// The leaves of an entity past the reader's bounds, counted as the walk
// would find them but neither described nor kept: what a message's report
// says was left out must be its true number. The work grows with the bytes
// and the depth only.
std::size_t leavesIn(const std::vector<MessageFile::Field>& fields, Bytes body,
                     std::size_t depth) {
    const std::optional<std::string> boundary = openedBoundary(contentTypeOf(fields), depth);
    if (!boundary) {
        return 1;
    }
    std::size_t leaves = 0;
    // The delimiters are not limited here, as the count must cover all children. The null `walk`
    // keeps bounds met in counted headers out of the report.
    eachChild(body, *boundary, std::numeric_limits<std::size_t>::max(), [&](Bytes child) {
        const auto sections = MessageFile::split(child);
        leaves += leavesIn(readFields(sections.header, nullptr), sections.body, depth + 1);
    });
    return leaves;
}

// Adds the leaves of one entity to the message in document order. An opened multipart is replaced
// by its children and gets no entry of its own; a leaf becomes one part.
void collect(const std::vector<MessageFile::Field>& fields, Bytes body, const std::string& section,
             std::size_t depth, Walk& walk) {
    // Tested before the entity is described, so a full listing costs only the count. The entity
    // may itself be a multipart, hence `leavesIn` and not 1.
    if (walk.full()) {
        walk.hit(MessageFile::Limit::parts);
        walk.message.partsNotListed += leavesIn(fields, body, depth);
        return;
    }
    MessageFile::Value contentType = contentTypeOf(fields);
    auto [type, subtype] = mediaType(contentType.value);
    if (const std::optional<std::string> boundary = openedBoundary(contentType, depth)) {
        std::size_t index = 0;
        eachChild(body, *boundary, std::numeric_limits<std::size_t>::max(), [&](Bytes child) {
            ++index;
            const auto sections = MessageFile::split(child);
            if (walk.stopped()) {
                walk.message.partsNotListed +=
                    leavesIn(readFields(sections.header, nullptr), sections.body, depth + 1);
                return;
            }
            collect(readFields(sections.header, &walk), sections.body, sectionOf(section, index),
                    depth + 1, walk);
        });
        return;
    }
    // A multipart with a usable boundary gets here only when `openedBoundary` refused it for its
    // depth, so the depth bound is noted and the whole multipart is kept as one leaf.
    if (type == "multipart" && contentType.parameters.contains("boundary") &&
        !contentType.parameters.at("boundary").empty()) {
        walk.hit(MessageFile::Limit::depth);
    }

    MIMEPart info;
    info.section = section.empty() ? "1" : section;
    info.type = std::move(type);
    info.subtype = std::move(subtype);
    MessageFile::Value disposition;
    const std::string* dispositionField = firstField(fields, "content-disposition");
    if (dispositionField) {
        disposition = MessageFile::headerValue(*dispositionField);
    }
    info.fileName = MIMEWords::fileName(disposition.parameters);
    if (!info.fileName) {
        info.fileName = MIMEWords::fileName(contentType.parameters);
    }
    // An enclosed message is not opened but listed as a leaf, and gets this name when it brings
    // none.
    if (!info.fileName && info.type == "message" && info.subtype == "rfc822") {
        info.fileName = "message.eml";
    }
    if (const std::string* id = firstField(fields, "content-id")) {
        info.contentID = std::string(MailText::trimBlanks(*id));
    }
    if (const std::string* encoding = firstField(fields, "content-transfer-encoding")) {
        info.encoding = MailText::lower(MailText::trimBlanks(*encoding));
    } else {
        info.encoding = "7bit";
    }
    info.size = static_cast<std::int64_t>(body.size());
    // A field with parameters but no value, such as "; filename=x", leaves `disposition` unset
    // though its file name was used above.
    if (dispositionField && !disposition.value.empty()) {
        info.disposition = MailText::lower(disposition.value);
    }
    if (const auto charset = contentType.parameters.find("charset");
        charset != contentType.parameters.end()) {
        info.charset = MailText::lower(charset->second);
    }
    // The first `maximumParts` leaves keep a view of their body. Those after them keep just the
    // description, until `full` turns the walk to counting.
    if (walk.message.parts.size() < MessageFile::maximumParts) {
        walk.message.parts.push_back({std::move(info), body});
    } else {
        walk.message.partsLeftOut.push_back(std::move(info));
    }
}

// The date patterns, each tried on the whole text, with English names.
class DateReader {
public:
    // A pattern that ICU cannot build is left out and the others still work. Parsing is not
    // lenient, so an impossible day or hour is refused instead of being carried over into the next
    // month or day.
    DateReader() {
        const icu::Locale posix("en_US_POSIX");
        for (const char* pattern :
             {"EEE, d MMM yyyy HH:mm:ss Z", "d MMM yyyy HH:mm:ss Z", "EEE, d MMM yyyy HH:mm Z",
              "d MMM yyyy HH:mm Z", "EEE, d MMM yyyy HH:mm:ss zzz", "d MMM yyyy HH:mm:ss zzz"}) {
            UErrorCode status = U_ZERO_ERROR;
            auto format = std::make_unique<icu::SimpleDateFormat>(
                icu::UnicodeString::fromUTF8(pattern), posix, status);
            if (U_SUCCESS(status)) {
                format->setLenient(false);
                formats_.push_back(std::move(format));
            }
        }
    }

    std::optional<Instant> read(std::string_view value) const {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
            icu::StringPiece(value.data(), static_cast<std::int32_t>(value.size())));
        for (const auto& format : formats_) {
            icu::ParsePosition position(0);
            const UDate date = format->parse(text, position);
            // A pattern counts only when it uses up the whole text; with anything left over, the
            // next one is tried.
            if (position.getErrorIndex() < 0 && position.getIndex() == text.length()) {
                // The calendar keeps its milliseconds well inside 64 bits;
                // the year a message names may still lie beyond an Instant.
                if (!std::isfinite(date) || std::fabs(date) > 9e15) {
                    return std::nullopt;
                }
                return instantWithinRange(std::chrono::sys_time<std::chrono::milliseconds>(
                    std::chrono::milliseconds(static_cast<std::int64_t>(date))));
            }
        }
        return std::nullopt;
    }

private:
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> formats_;
};

} // namespace

std::vector<std::uint8_t> MessageFile::Part::decoded() const {
    return TransferDecoding::decode(raw, info.encoding);
}

bool MessageFile::Part::operator==(const Part& other) const {
    return info == other.info && std::ranges::equal(raw, other.raw);
}

// The kept buffer `bytes_` takes no part, and the views are compared by content, so messages held
// in different storage can be equal.
bool MessageFile::operator==(const MessageFile& other) const {
    return std::ranges::equal(header, other.header) && from == other.from && to == other.to &&
           subject == other.subject && date == other.date && messageID == other.messageID &&
           parts == other.parts && partsLeftOut == other.partsLeftOut &&
           partsNotListed == other.partsNotListed && limitsHit == other.limitsHit;
}

MessageFile::Sections MessageFile::split(Bytes bytes) {
    // A blank line at the very start means an empty header. The search below would miss it, since
    // it looks for a line feed with a blank line after it.
    if (!bytes.empty() && bytes[0] == '\n') {
        return {{}, bytes.subspan(1)};
    }
    if (!bytes.empty() && bytes[0] == '\r') {
        const std::size_t skip = bytes.size() > 1 && bytes[1] == '\n' ? 2 : 1;
        return {{}, bytes.subspan(skip)};
    }
    const std::string_view all = text(bytes);
    std::size_t lineFeed = all.find('\n');
    while (lineFeed != std::string_view::npos) {
        if (lineFeed + 1 < all.size() && all[lineFeed + 1] == '\n') {
            return {bytes.first(lineFeed + 1), bytes.subspan(lineFeed + 2)};
        }
        if (lineFeed + 2 < all.size() && all[lineFeed + 1] == '\r' && all[lineFeed + 2] == '\n') {
            // The header keeps its last line feed and the blank line belongs to neither side: "A:
            // b", CRLF, CRLF, "Hi" has `lineFeed` at 5, a header of 6 bytes and a body from byte
            // 8.
            return {bytes.first(lineFeed + 1), bytes.subspan(lineFeed + 3)};
        }
        lineFeed = all.find('\n', lineFeed + 1);
    }
    // With no blank line at all, the first line decides whether the bytes are all header or all
    // body.
    const std::string_view firstLine = all.substr(0, all.find('\n'));
    if (looksLikeHeaderLine(firstLine)) {
        return {bytes, {}};
    }
    return {{}, bytes};
}

std::vector<MessageFile::Field> MessageFile::headerFields(Bytes header) {
    return readFields(header, nullptr);
}

namespace {

// The header's fields within the bounds; the bounds met are noted in `walk`
// when one is given.
std::vector<MessageFile::Field> readFields(Bytes header, Walk* walk) {
    using Limit = MessageFile::Limit;
    constexpr std::size_t maximumHeaderBytes = MessageFile::maximumHeaderBytes;
    constexpr std::size_t maximumHeaderFields = MessageFile::maximumHeaderFields;
    std::string_view raw = text(header);
    if (raw.size() > maximumHeaderBytes) {
        if (walk) {
            walk->hit(Limit::headerBytes);
        }
        // Only whole lines within the limit are read.
        raw = raw.substr(0, maximumHeaderBytes);
        // `rfind` gives `npos` when there is no line feed, and `npos + 1` is 0, so a single
        // overlong line leaves nothing. Cutting after a line feed also never splits a UTF-8
        // sequence.
        raw = raw.substr(0, raw.rfind('\n') + 1);
    }
    // One ill-formed sequence makes the whole header read as ISO 8859-1. Either way `decoded` is
    // valid UTF-8, which `trimBlanks` needs.
    const std::string decoded =
        MailText::isValidUtf8(raw) ? std::string(raw) : MailText::latin1(raw);
    const std::string_view all = decoded;

    std::vector<MessageFile::Field> fields;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) {
            end = all.size();
        }
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // A folded line joins the field before it with one space: "Subject: a" and "  b" give "a
        // b". Before the first field there is nothing to join, and the line is dropped.
        if (line.front() == ' ' || line.front() == '\t') {
            if (!fields.empty()) {
                fields.back().second += ' ';
                fields.back().second += MailText::trimBlanks(line);
            }
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        // Tested only when one more field has been found, so a header with exactly the maximum
        // meets no bound and its last field still gets its folded lines.
        if (fields.size() == maximumHeaderFields) {
            if (walk) {
                walk->hit(Limit::headerFields);
            }
            break;
        }
        fields.emplace_back(MailText::lower(MailText::trimBlanks(line.substr(0, colon))),
                            std::string(MailText::trimBlanks(line.substr(colon + 1))));
    }
    return fields;
}

} // namespace

MessageFile::Value MessageFile::headerValue(std::string_view value) {
    std::vector<std::string> segments(1);
    bool quoted = false;
    bool escaped = false;
    // A backslash escapes only inside quotes. Quotes and escapes are removed here, while a ";"
    // inside quotes stays text: attachment; filename="a;b.pdf" gives the value "attachment" and
    // the parameter "filename" with "a;b.pdf".
    for (const char c : value) {
        if (escaped) {
            segments.back() += c;
            escaped = false;
        } else if (quoted && c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ';') {
            segments.emplace_back();
        } else {
            segments.back() += c;
        }
    }
    Value result;
    result.value = std::string(MailText::trimBlanks(segments.front()));
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const std::string_view segment = segments[i];
        // The split is at the first "=", so the value may hold more of them. When a parameter name
        // comes twice, the later value replaces the earlier one.
        const std::size_t equals = segment.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        result.parameters[MailText::lower(MailText::trimBlanks(segment.substr(0, equals)))] =
            std::string(MailText::trimBlanks(segment.substr(equals + 1)));
    }
    return result;
}

std::vector<Address> MessageFile::addresses(std::string_view value) {
    std::vector<std::string_view> items;
    bool quoted = false;
    bool angle = false;
    std::size_t itemStart = 0;
    // Cuts at commas outside quotes and angle brackets, so a quoted name such as "B, A" stays in
    // one item with its address.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '<') {
            angle = true;
        } else if (!quoted && c == '>') {
            angle = false;
        } else if (!quoted && !angle && c == ',') {
            items.push_back(value.substr(itemStart, i - itemStart));
            itemStart = i + 1;
        }
    }
    items.push_back(value.substr(itemStart));

    std::vector<Address> found;
    for (const std::string_view rawItem : items) {
        const std::string_view item = MailText::trimBlanks(rawItem);
        // The last "<" and the last ">" enclose the address; what stands before them is the name.
        const std::size_t open = item.rfind('<');
        const std::size_t close = item.rfind('>');
        if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
            const std::string_view email =
                MailText::trimBlanks(item.substr(open + 1, close - open - 1));
            if (email.find('@') == std::string_view::npos) {
                continue;
            }
            std::string name = MIMEWords::decode(MailText::trimBlanks(item.substr(0, open)));
            // Quotes are stripped after the decoding, so those that came out of an encoded word go
            // too. A name of nothing but quotes and spaces becomes none.
            const std::size_t first = name.find_first_not_of("\" ");
            name = first == std::string::npos
                       ? std::string()
                       : name.substr(first, name.find_last_not_of("\" ") - first + 1);
            found.push_back({name.empty() ? std::nullopt : std::optional(std::move(name)),
                             MailText::lower(email)});
            continue;
        }
        // Without brackets, the first space-separated piece with an "@" is the address, and no
        // name is taken. An item without an "@" adds nothing, which also covers the empty item of
        // an empty value.
        std::size_t start = 0;
        while (start <= item.size()) {
            std::size_t end = item.find(' ', start);
            if (end == std::string_view::npos) {
                end = item.size();
            }
            const std::string_view piece = item.substr(start, end - start);
            if (piece.find('@') != std::string_view::npos) {
                found.push_back({std::nullopt, MailText::lower(piece)});
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

std::optional<Instant> MessageFile::parseDate(std::string_view value) {
    std::string withoutComments;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Drops comments: "10:00:00 +0100 (CET)" loses "(CET)", and the space left at its end is
        // trimmed before reading. A "(" that is never closed stays.
        if (value[i] == '(') {
            const std::size_t close = value.find(')', i + 1);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        withoutComments += value[i];
    }
    std::string collapsed;
    bool inSpace = false;
    for (std::size_t offset = 0; offset < withoutComments.size();) {
        // Each run of white space becomes one space, the form the patterns are written in;
        // ill-formed bytes are copied as they are.
        const auto point = MailText::codePointAt(withoutComments, offset);
        if (point.value >= 0 && MailText::isPatternSpace(static_cast<char32_t>(point.value))) {
            if (!inSpace) {
                collapsed += ' ';
            }
            inSpace = true;
        } else {
            collapsed.append(withoutComments, offset, point.length);
            inSpace = false;
        }
        offset += point.length;
    }
    // The formats are built once per thread, at its first date, and are not shared between
    // threads.
    thread_local const DateReader reader;
    return reader.read(MailText::trimBlanks(collapsed));
}

std::vector<Bytes> MessageFile::children(Bytes body, std::string_view boundary) {
    std::vector<Bytes> parts;
    eachChild(body, boundary, maximumDelimiters, [&parts](Bytes child) { parts.push_back(child); });
    return parts;
}

namespace {

// The parts of a multipart body from at most `limit` delimiter lines; `cut`,
// when given, tells whether the limit ended the reading before a closing
// delimiter did.
// Hands each body part of a multipart body to `visit`, in order, reading at
// most `limit` delimiter lines (a part left open by the limit runs to the
// body's end); whether the limit cut the body short. Nothing is kept.
template <typename Visit>
bool eachChild(Bytes body, std::string_view boundary, std::size_t limit, Visit&& visit) {
    const std::string marker = "--" + std::string(boundary);
    const std::string_view all = text(body);
    // Where the part being read starts: just after its delimiter line.
    std::optional<std::size_t> open;
    std::size_t delimiters = 0;
    bool lastCloses = false;
    // The line break before a delimiter belongs to the delimiter, not to the part. For "--b",
    // CRLF, "A", CRLF, "--b--" the part starts at 5 and the closing line at 8; taking off LF and
    // CR gives an end of 6, so the part is "A".
    const auto endPart = [&](std::size_t end) {
        const std::size_t start = *open;
        if (end > start && all[end - 1] == '\n') {
            --end;
        }
        if (end > start && all[end - 1] == '\r') {
            --end;
        }
        visit(body.subspan(start, std::max(end, start) - start));
    };
    std::size_t lineStart = 0;
    while (lineStart <= all.size() && delimiters < limit) {
        const std::size_t lineFeed = all.find('\n', lineStart);
        const std::size_t lineEnd = lineFeed == std::string_view::npos ? all.size() : lineFeed;
        const std::size_t next = lineFeed == std::string_view::npos ? all.size() : lineFeed + 1;
        const std::string_view line = all.substr(lineStart, lineEnd - lineStart);
        if (line.starts_with(marker)) {
            const std::string_view rest = line.substr(marker.size());
            const bool closes = rest.starts_with("--");
            if (closes || isDelimiterRest(rest)) {
                ++delimiters;
                lastCloses = closes;
                // Text before the first delimiter finds nothing open and is passed over; text
                // after the closing one is never reached.
                if (open) {
                    endPart(lineStart);
                }
                open = closes ? std::nullopt : std::optional<std::size_t>(next);
                if (closes) {
                    break;
                }
            }
        }
        if (lineFeed == std::string_view::npos) {
            break;
        }
        lineStart = next;
    }
    // Without a closing delimiter the last part runs to the end of the body, final line break
    // included.
    if (open) {
        visit(body.subspan(*open));
    }
    return delimiters == limit && !lastCloses;
}

} // namespace

std::optional<MessageFile> MessageFile::parse(std::vector<std::uint8_t> bytes) {
    // The vector is moved into the shared buffer before reading, because the message's views must
    // point into memory that stays put when the message itself is moved.
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    auto message = read(*kept);
    if (message) {
        // From here on `bytes_` keeps alive what `header` and the parts' `raw` point into.
        message->bytes_ = std::move(kept);
    }
    return message;
}

// Does not take hold of `bytes`: the caller must keep them as long as the result is used.
std::optional<MessageFile> MessageFile::read(Bytes bytes) {
    const Sections sections = split(bytes);
    MessageFile message;
    Walk walk{message};
    const std::vector<Field> fields = readFields(sections.header, &walk);
    // One of these fields is enough to make the input a message. Without the test, arbitrary bytes
    // would come back as a message with a single text part.
    const bool isMessage = std::any_of(fields.begin(), fields.end(), [](const Field& field) {
        return field.first == "from" || field.first == "subject" || field.first == "date" ||
               field.first == "message-id";
    });
    if (!isMessage) {
        return std::nullopt;
    }
    message.header = sections.header;
    collect(fields, sections.body, "", 0, walk);
    for (std::size_t i = 0; i < walk.hits.size(); ++i) {
        if (walk.hits[i]) {
            message.limitsHit.push_back(static_cast<Limit>(i));
        }
    }
    if (const std::string* from = firstField(fields, "from")) {
        auto found = addresses(*from);
        if (!found.empty()) {
            message.from = std::move(found.front());
        }
    }
    if (const std::string* to = firstField(fields, "to")) {
        message.to = addresses(*to);
    }
    if (const std::string* subject = firstField(fields, "subject")) {
        message.subject = MIMEWords::decode(*subject);
    }
    if (const std::string* dateField = firstField(fields, "date")) {
        message.date = parseDate(*dateField);
    }
    if (const std::string* id = firstField(fields, "message-id")) {
        message.messageID = std::string(MailText::trimBlanks(*id));
    }
    return message;
}

} // namespace rz
