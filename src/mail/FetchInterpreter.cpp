/*
 * Interprets the already parsed values of IMAP FETCH responses. Control starts at items, which
 * turns the response's flat list into a table keyed by upper-case item names; summary then looks
 * up the items it knows and passes their values to internalDate, envelope and parts. The last of
 * these walks the nested body structure recursively and returns a flat list of parts with their
 * section numbers. Input that does not fit gives an absent value, an empty list or a default, and
 * no state is kept between calls.
 */
#include "mail/FetchInterpreter.h"

#include "mail/MIMEWords.h"
#include "mail/MailText.h"

#include <limits>

namespace rz::FetchInterpreter {
namespace {

// The expected layout is the message number, the word FETCH in any case, and the list of items, as
// in 12 FETCH (UID 7). The size test makes the indexes 1 and 2 valid here and in both forms of
// items.
bool isFetchResponse(const std::vector<IMAPValue>& values) {
    if (values.size() < 3) {
        return false;
    }
    const auto name = values[1].text();
    return name && MailText::asciiUpper(*name) == "FETCH";
}

std::optional<std::string> lowerText(const IMAPValue& value) {
    auto text = value.text();
    if (text) {
        *text = MailText::lower(*text);
    }
    return text;
}

std::vector<Address> addressList(const IMAPValue& value) {
    std::vector<Address> addresses;
    for (const IMAPValue& element : value.items()) {
        const std::vector<IMAPValue>& fields = element.items();
        // An address is a list of name, route, mailbox and host. The route is not used, and an
        // entry whose mailbox or host has no text is left out, since no address can be formed from
        // it.
        if (fields.size() < 4) {
            continue;
        }
        const auto mailbox = fields[2].text();
        const auto host = fields[3].text();
        if (!mailbox || !host) {
            continue;
        }
        Address address;
        if (const auto name = fields[0].text()) {
            address.name = MIMEWords::decode(*name);
        }
        // Lower case makes addresses that differ only in case compare equal.
        address.email = MailText::lower(*mailbox + "@" + *host);
        addresses.push_back(std::move(address));
    }
    return addresses;
}

// Reads up to `maximum` digits and leaves further ones for the caller's next check to reject. `at`
// moves past the digits read even when there are too few, so a caller must give up on failure. The
// callers ask for at most 4 digits, so the value cannot overflow.
std::optional<unsigned> fetchDigits(std::string_view text, std::size_t& at, std::size_t minimum,
                                    std::size_t maximum) {
    std::size_t count = 0;
    unsigned value = 0;
    while (at < text.size() && count < maximum && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
        ++at;
        ++count;
    }
    if (count < minimum) {
        return std::nullopt;
    }
    return value;
}

// Steps over `c` when it is next; otherwise `at` stays where it was.
bool fetchExpect(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// A size that fits a signed 64-bit count; 0 otherwise.
std::int64_t fetchSize(const IMAPValue& value) {
    const auto number = value.number();
    if (!number || *number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return 0;
    }
    return static_cast<std::int64_t>(*number);
}

} // namespace

std::optional<std::map<std::string, IMAPValue>> items(const std::vector<IMAPValue>& values) {
    if (!isFetchResponse(values)) {
        return std::nullopt;
    }
    std::map<std::string, IMAPValue> table;
    const std::vector<IMAPValue>& elements = values[2].items();
    // Names and values alternate. A name left without a value at the end is ignored, a pair whose
    // name has no text is skipped, and for a repeated name the last value wins.
    for (std::size_t i = 0; i + 1 < elements.size(); i += 2) {
        if (const auto key = elements[i].text()) {
            table.insert_or_assign(MailText::asciiUpper(*key), elements[i + 1]);
        }
    }
    return table;
}

// Gives the same table but moves the values out, which spares copying large message bodies. The
// response is checked before anything is taken, so a list that is refused keeps its contents.
std::optional<std::map<std::string, IMAPValue>> items(std::vector<IMAPValue>&& values) {
    if (!isFetchResponse(values)) {
        return std::nullopt;
    }
    std::map<std::string, IMAPValue> table;
    std::vector<IMAPValue> elements = std::move(values[2]).takeItems();
    for (std::size_t i = 0; i + 1 < elements.size(); i += 2) {
        if (const auto key = elements[i].text()) {
            table.insert_or_assign(MailText::asciiUpper(*key), std::move(elements[i + 1]));
        }
    }
    return table;
}

// Expects the upper-case keys that items makes. The UID is the one item required, as without it
// the message cannot be addressed; the others keep their defaults when missing.
std::optional<MessageSummary> summary(const std::map<std::string, IMAPValue>& items) {
    const auto uid = items.find("UID");
    if (uid == items.end()) {
        return std::nullopt;
    }
    const auto number = uid->second.number();
    // IMAP UIDs are 32-bit numbers, so a larger one is refused before the cast could cut it down
    // to another message's UID.
    if (!number || *number > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    MessageSummary result;
    result.uid = static_cast<std::uint32_t>(*number);
    if (const auto flags = items.find("FLAGS"); flags != items.end()) {
        for (const IMAPValue& flag : flags->second.items()) {
            if (auto text = flag.text()) {
                result.flags.push_back(std::move(*text));
            }
        }
    }
    if (const auto date = items.find("INTERNALDATE"); date != items.end()) {
        if (const auto text = date->second.text()) {
            result.internalDate = internalDate(*text);
        }
    }
    if (const auto size = items.find("RFC822.SIZE"); size != items.end()) {
        result.size = fetchSize(size->second);
    }
    if (const auto value = items.find("ENVELOPE"); value != items.end()) {
        result.envelope = envelope(value->second);
    }
    if (const auto structure = items.find("BODYSTRUCTURE"); structure != items.end()) {
        // The empty prefix marks the top of the structure, where section numbers begin.
        result.parts = parts(structure->second, "");
    }
    return result;
}

// Reads a date such as "02-Nov-2026 09:15:00 +0100", which gives 08:15 UTC. The text is taken
// strictly from left to right, with `at` as the shared position, and the first mismatch ends the
// attempt.
std::optional<Instant> internalDate(std::string_view raw) {
    static constexpr std::string_view months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string valid = MailText::lossyUtf8(raw);
    // IMAP pads a one-digit day with a space. Trimming removes it, which is why one digit is
    // enough for the day.
    const std::string_view text = MailText::trimBlanks(valid);
    std::size_t at = 0;
    const auto day = fetchDigits(text, at, 1, 2);
    // The length test guarantees three characters for the month name taken next.
    if (!day || !fetchExpect(text, at, '-') || at + 3 > text.size()) {
        return std::nullopt;
    }
    const std::string month = MailText::asciiLower(text.substr(at, 3));
    at += 3;
    unsigned monthNumber = 0;
    for (unsigned i = 0; i < 12; ++i) {
        if (month == months[i]) {
            monthNumber = i + 1;
        }
    }
    if (monthNumber == 0 || !fetchExpect(text, at, '-')) {
        return std::nullopt;
    }
    const auto year = fetchDigits(text, at, 4, 4);
    if (!year || !fetchExpect(text, at, ' ')) {
        return std::nullopt;
    }
    const auto hour = fetchDigits(text, at, 1, 2);
    if (!hour || !fetchExpect(text, at, ':')) {
        return std::nullopt;
    }
    const auto minute = fetchDigits(text, at, 2, 2);
    if (!minute || !fetchExpect(text, at, ':')) {
        return std::nullopt;
    }
    const auto second = fetchDigits(text, at, 2, 2);
    // The last test keeps the read of the sign inside the text.
    if (!second || !fetchExpect(text, at, ' ') || at >= text.size()) {
        return std::nullopt;
    }
    const char sign = text[at++];
    const auto zone = fetchDigits(text, at, 4, 4);
    // Requiring the end of the text here refuses anything that follows the zone.
    if ((sign != '+' && sign != '-') || !zone || at != text.size()) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                           std::chrono::month(monthNumber), std::chrono::day(*day)};
    // ok() refuses days the month does not have, such as 31 February, before the date is converted
    // to a day count.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59 || *zone / 100 > 23 ||
        *zone % 100 > 59) {
        return std::nullopt;
    }
    // The zone is four digits read as one number: 0530 is 530, so 530 / 100 gives 5 hours and 530
    // % 100 gives 30 minutes.
    const auto offset = std::chrono::hours(*zone / 100) + std::chrono::minutes(*zone % 100);
    const auto local = std::chrono::sys_days(date) + std::chrono::hours(*hour) +
                       std::chrono::minutes(*minute) + std::chrono::seconds(*second);
    // Local time east of Greenwich is ahead of UTC, so a "+" offset is subtracted and a "-" offset
    // added.
    return instantWithinRange(sign == '+' ? local - offset : local + offset);
}

std::optional<Envelope> envelope(const IMAPValue& value) {
    const std::vector<IMAPValue>& fields = value.items();
    // An envelope has ten fields in fixed order, and this test makes all the indexes below valid.
    // The sender is at 2, the recipients at 5 and the message ID at 9; the fields between them are
    // not read.
    if (fields.size() < 10) {
        return std::nullopt;
    }
    Envelope result;
    result.date = fields[0].text();
    if (const auto subject = fields[1].text()) {
        result.subject = MIMEWords::decode(*subject);
    }
    result.from = addressList(fields[2]);
    result.to = addressList(fields[5]);
    result.messageID = fields[9].text();
    return result;
}

// `prefix` is the section number of the enclosing part, empty at the top. Two parts at the top get
// "1" and "2", and the children of a multipart at "2" get "2.1" and "2.2".
std::vector<MIMEPart> parts(const IMAPValue& value, const std::string& prefix) {
    const std::vector<IMAPValue>& items = value.items();
    if (items.empty()) {
        return {};
    }
    // A multipart starts with the lists of its children, while a single part starts with its type
    // as a string. The loop stops at the first element that is no list, the multipart's subtype.
    if (items.front().kind() == IMAPValue::Kind::list) {
        std::vector<MIMEPart> result;
        for (std::size_t i = 0; i < items.size() && items[i].kind() == IMAPValue::Kind::list; ++i) {
            const std::string number = std::to_string(i + 1);
            std::vector<MIMEPart> inner =
                parts(items[i], prefix.empty() ? number : prefix + "." + number);
            result.insert(result.end(), std::make_move_iterator(inner.begin()),
                          std::make_move_iterator(inner.end()));
        }
        return result;
    }
    // A single part has at least seven basic fields; this makes the indexes up to 6 valid below.
    if (items.size() < 7) {
        return {};
    }
    MIMEPart part;
    part.type = lowerText(items[0]).value_or("application");
    part.subtype = lowerText(items[1]).value_or("octet-stream");
    const std::map<std::string, std::string> typeParameters = pairs(items[2]);
    // A message that is not a multipart has its whole body as section 1.
    part.section = prefix.empty() ? "1" : prefix;
    // An attached message is replaced by the parts inside it and is not listed itself. Its own
    // body structure is the ninth field, after the envelope.
    if (part.type == "message" && part.subtype == "rfc822" && items.size() >= 9) {
        const IMAPValue& inner = items[8];
        if (inner.kind() != IMAPValue::Kind::list) {
            return {};
        }
        const bool multipart =
            !inner.items().empty() && inner.items().front().kind() == IMAPValue::Kind::list;
        // Inside an attached message at "2", the children of a multipart are numbered directly as
        // "2.1" and "2.2", so the prefix stays "2". A single body is "2.1" itself, so the ".1"
        // must be added here.
        return parts(inner, multipart ? part.section : part.section + ".1");
    }
    // Text parts carry a line count after the size, which moves the disposition from index 8 to 9.
    const std::size_t dispositionAt = part.type == "text" ? 9 : 8;
    std::map<std::string, std::string> dispositionParameters;
    if (dispositionAt < items.size() && !items[dispositionAt].items().empty()) {
        const std::vector<IMAPValue>& disposition = items[dispositionAt].items();
        if (const auto kind = lowerText(disposition[0])) {
            part.disposition = kind;
            if (disposition.size() > 1) {
                dispositionParameters = pairs(disposition[1]);
            }
        }
    }
    part.fileName = MIMEWords::fileName(dispositionParameters);
    // The disposition's file name takes precedence; the name given with the content type is used
    // only when the disposition has none.
    if (!part.fileName) {
        part.fileName = MIMEWords::fileName(typeParameters);
    }
    part.contentID = items[3].text();
    part.encoding = lowerText(items[5]).value_or("7bit");
    part.size = fetchSize(items[6]);
    if (const auto charset = typeParameters.find("charset"); charset != typeParameters.end()) {
        part.charset = MailText::lower(charset->second);
    }
    return {std::move(part)};
}

// Turns a flat list of names and values into a table with lower-case names, so ("CHARSET" "UTF-8")
// is found under "charset" with its value unchanged. Pairs lacking text on either side are
// skipped, and the last of several equal names wins.
std::map<std::string, std::string> pairs(const IMAPValue& value) {
    std::map<std::string, std::string> table;
    const std::vector<IMAPValue>& items = value.items();
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        const auto name = items[i].text();
        auto text = items[i + 1].text();
        if (name && text) {
            table.insert_or_assign(MailText::lower(*name), std::move(*text));
        }
    }
    return table;
}

} // namespace rz::FetchInterpreter
