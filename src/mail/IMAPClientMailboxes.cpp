// The mailbox operations of the IMAP client: listing, counters, examining,
// searching, fetching and waiting for new mail.
#include "core/Localized.h"
#include "mail/FetchInterpreter.h"
#include "mail/IMAPClient.h"
#include "mail/IMAPError.h"
#include "mail/MailText.h"
#include "mail/TransferDecoding.h"
#include "mail/UTF7.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace rz {
namespace {

// Reads the whole text as a decimal number. from_chars takes no plus sign, so one is stripped
// first: "+12" gives 12, while "+", "", "-1" and "12a" give nullopt. Comparing end with the text's
// end is what refuses trailing characters.
std::optional<std::uint64_t> unsignedNumber(std::string_view text, std::uint64_t maximum) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > maximum) {
        return std::nullopt;
    }
    return value;
}

// Zero stands for a number that is missing or beyond 32 bits. IMAP's UIDs, UIDNEXT and UIDVALIDITY
// are nonzero, so 0 can't be mistaken for a real one.
std::uint32_t uid32(const std::optional<std::uint64_t>& number) {
    return number && *number <= std::numeric_limits<std::uint32_t>::max()
               ? static_cast<std::uint32_t>(*number)
               : 0;
}

// Raises the case of the answer's side alone, so word must be passed in capitals.
bool firstTextIs(const std::vector<IMAPValue>& values, std::string_view word) {
    if (values.empty()) {
        return false;
    }
    const auto text = values.front().text();
    return text && MailText::asciiUpper(*text) == word;
}

// The pieces are views into text, which must outlive them. Empty pieces are dropped: "a,,b" gives
// "a" and "b". When no separator is left, min turns npos into the text's size, so start passes the
// end and the loop stops.
std::vector<std::string_view> splitDropping(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::vector<Folder> IMAPClient::folders() {
    std::vector<Folder> result;
    for (const auto& values : run(IMAPCommand::List{"", "*"})) {
        // An answer reads LIST, attributes, delimiter, name; the size check has to come before
        // values[1] to values[3] are touched.
        if (!firstTextIs(values, "LIST") || values.size() < 4) {
            continue;
        }
        const auto name = values[3].text();
        if (!name) {
            continue;
        }
        Folder folder;
        for (const IMAPValue& attribute : values[1].items()) {
            if (auto text = attribute.text()) {
                folder.attributes.push_back(std::move(*text));
            }
        }
        folder.delimiter = values[2].text();
        // Mailbox names travel in modified UTF-7. The decoded name is the one to hand to status or
        // examine, since IMAPCommand::mailbox encodes it again.
        folder.name = UTF7::decode(*name);
        result.push_back(std::move(folder));
    }
    return result;
}

FolderInfo IMAPClient::status(std::string_view name) {
    FolderInfo info;
    const auto responses =
        run(IMAPCommand::Status{std::string(name), {"MESSAGES", "UIDNEXT", "UIDVALIDITY"}});
    for (const auto& values : responses) {
        if (!firstTextIs(values, "STATUS")) {
            continue;
        }
        const std::vector<IMAPValue>& items = values.back().items();
        // Walks pairs such as (MESSAGES 231 UIDNEXT 4392); i + 1 < size leaves out a last name
        // without its number. Items are matched by name, so their order doesn't matter.
        for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
            const auto key = items[i].text();
            if (!key) {
                continue;
            }
            const std::string upper = MailText::asciiUpper(*key);
            const auto number = items[i + 1].number();
            if (upper == "MESSAGES") {
                // exists is signed, so a count above the int64 maximum becomes 0 instead of a
                // negative number.
                info.exists = number && *number <= static_cast<std::uint64_t>(
                                                       std::numeric_limits<std::int64_t>::max())
                                  ? static_cast<std::int64_t>(*number)
                                  : 0;
            } else if (upper == "UIDNEXT") {
                info.uidNext = uid32(number);
            } else if (upper == "UIDVALIDITY") {
                info.uidValidity = uid32(number);
            }
        }
    }
    return info;
}

FolderInfo IMAPClient::examine(std::string_view name, bool tracking,
                               std::optional<ResumePoint> resume) {
    IMAPCommand::Examine command{std::string(name), std::nullopt, false};
    if (tracking) {
        // With QRESYNC enabled, a resume point with a nonzero modseq is sent along; without one
        // the EXAMINE stays plain. CONDSTORE is asked for when QRESYNC is off and the server lists
        // it, so the two are not requested together.
        if (qresyncEnabled_) {
            if (resume && resume->modseq != 0) {
                command.qresync = resume;
            }
        } else {
            command.condstore = capabilities_.contains("CONDSTORE");
        }
    }
    const bool withParameters = command.qresync.has_value() || command.condstore;
    std::vector<std::vector<IMAPValue>> responses;
    try {
        responses = run(command);
    } catch (const IMAPError& error) {
        // A server's refusal may be due to the parameters, so the command is tried once more
        // without them. A refused plain EXAMINE and errors of other kinds go to the caller.
        if (error.errorCase() != IMAPError::Case::server || !withParameters) {
            throw;
        }
        responses = run(IMAPCommand::Examine{std::string(name), std::nullopt, false});
    }
    FolderInfo info;
    for (const auto& values : responses) {
        if (values.size() >= 2) {
            const auto second = values[1].text();
            if (second && MailText::asciiUpper(*second) == "EXISTS") {
                const auto number = values[0].number();
                info.exists = number && *number <= static_cast<std::uint64_t>(
                                                       std::numeric_limits<std::int64_t>::max())
                                  ? static_cast<std::int64_t>(*number)
                                  : 0;
            }
        }
        if (firstTextIs(values, "VANISHED") && values.size() >= 3) {
            // VANISHED (EARLIER) 41,43:45 reports messages gone since the resume point and adds
            // the ranges 41 to 41 and 43 to 45. A VANISHED without EARLIER is passed over.
            const bool earlier = std::any_of(
                values[1].items().begin(), values[1].items().end(), [](const IMAPValue& item) {
                    const auto text = item.text();
                    return text && MailText::asciiUpper(*text) == "EARLIER";
                });
            if (earlier) {
                if (const auto set = values.back().text()) {
                    const auto ranges = uidRanges(*set);
                    info.vanished.insert(info.vanished.end(), ranges.begin(), ranges.end());
                }
            }
        }
        for (const IMAPValue& value : values) {
            const auto text = value.text();
            if (!text || text->empty() || text->front() != '[') {
                continue;
            }
            // Cuts off the first and last character: "[UIDNEXT 4392]" has 14, so 12 are kept from
            // index 1, giving "UIDNEXT 4392". For a lone "[" size - 2 would wrap, so 0 is used.
            // inner and pieces point into text.
            const std::string_view inner =
                std::string_view(*text).substr(1, text->size() >= 2 ? text->size() - 2 : 0);
            const auto pieces = splitDropping(inner, ' ');
            if (pieces.size() != 2) {
                continue;
            }
            const std::string key = MailText::asciiUpper(pieces[0]);
            if (key == "UIDVALIDITY") {
                info.uidValidity = uid32(unsignedNumber(pieces[1], UINT32_MAX));
            } else if (key == "UIDNEXT") {
                info.uidNext = uid32(unsignedNumber(pieces[1], UINT32_MAX));
            } else if (key == "HIGHESTMODSEQ") {
                info.highestModseq = unsignedNumber(pieces[1], UINT64_MAX);
            }
        }
    }
    return info;
}

std::vector<std::uint32_t> IMAPClient::uids(std::optional<Instant> since,
                                            std::optional<std::string> range) {
    std::string criteria;
    // The two limits are joined by a space, which IMAP reads as "and": "UID 100:200 SINCE
    // 1-Feb-2024". With neither, ALL is sent, because render refuses empty criteria.
    if (range) {
        criteria = "UID " + *range;
    }
    if (since) {
        criteria += (criteria.empty() ? "" : " ") + ("SINCE " + searchDate(*since));
    }
    if (criteria.empty()) {
        criteria = "ALL";
    }
    std::vector<std::uint32_t> result;
    // Numbers from several SEARCH answers are gathered in the order received, without sorting.
    for (const auto& values : run(IMAPCommand::UidSearch{criteria})) {
        if (!firstTextIs(values, "SEARCH")) {
            continue;
        }
        for (std::size_t i = 1; i < values.size(); ++i) {
            // A number beyond 32 bits is no UID: it is dropped.
            const auto number = values[i].number();
            if (number && *number <= std::numeric_limits<std::uint32_t>::max()) {
                result.push_back(static_cast<std::uint32_t>(*number));
            }
        }
    }
    return result;
}

std::vector<MessageSummary> IMAPClient::summaries(const std::vector<std::uint32_t>& uids) {
    // uidSet would turn an empty list into an empty text, which renderFetch refuses with
    // unsafeArgument.
    if (uids.empty()) {
        return {};
    }
    IMAPCommand::UidFetch fetch{uidSet(uids),
                                {FetchItem::uid(), FetchItem::flags(), FetchItem::internalDate(),
                                 FetchItem::rfc822Size(), FetchItem::envelope(),
                                 FetchItem::bodyStructure()},
                                std::nullopt};
    std::vector<MessageSummary> result;
    for (auto& values : run(fetch)) {
        // Answers that can't be turned into a summary are left out, so positions in the result
        // need not match those in uids.
        if (const auto items = FetchInterpreter::items(std::move(values))) {
            if (auto summary = FetchInterpreter::summary(*items)) {
                result.push_back(std::move(*summary));
            }
        }
    }
    return result;
}

std::vector<std::uint8_t> IMAPClient::rawPart(std::uint32_t uid, std::string_view section) {
    IMAPCommand::UidFetch fetch{
        std::to_string(uid), {FetchItem::bodyPeek(std::string(section))}, std::nullopt};
    for (auto& values : run(fetch)) {
        auto items = FetchInterpreter::items(std::move(values));
        if (!items) {
            continue;
        }
        for (auto& [name, value] : *items) {
            // The request says BODY.PEEK[...], but servers answer with BODY[...]. If no answer has
            // such an item, the error below is thrown, so a missing part differs from an empty
            // one.
            if (name.starts_with("BODY[")) {
                const std::string bytes = std::move(value).takeData();
                return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
            }
        }
    }
    throw IMAPError::protocolError("no body for " + std::to_string(uid) + " [" +
                                   std::string(section) + "]");
}

std::vector<std::uint8_t> IMAPClient::part(std::uint32_t uid, std::string_view section,
                                           std::string_view encoding) {
    const std::vector<std::uint8_t> raw = rawPart(uid, section);
    return TransferDecoding::decode(raw, encoding);
}

// Blocks until new mail is announced, endIdle is called or the server ends the IDLE itself; true
// means new mail. idleOnce runs one IDLE command and gives false when it was ended just for
// renewal, which starts the next.
bool IMAPClient::idle() {
    if (!supportsIdle()) {
        throw IMAPError::protocolError(L("the server doesn't offer IDLE"));
    }
    {
        // stopWanted_ is cleared in the same locked step that sets idling_. An endIdle after it is
        // kept, while one made earlier finds idling_ false and does nothing.
        std::lock_guard guard(idleLock_);
        idling_ = true;
        stopWanted_ = false;
    }
    bool newMail = false;
    try {
        while (!idleOnce(newMail)) {
        }
    } catch (...) {
        std::lock_guard guard(idleLock_);
        idleTag_.reset();
        idling_ = false;
        throw;
    }
    std::lock_guard guard(idleLock_);
    idling_ = false;
    return newMail;
}

bool IMAPClient::idleOnce(bool& newMail) {
    const std::string tag = nextTag();
    {
        std::lock_guard guard(idleLock_);
        if (stopWanted_) {
            return true; // endIdle came between two IDLE commands
        }
        idleTag_ = tag;
        // idleDone_ says that DONE is claimed for this command, by whichever comes first: endIdle,
        // the renewal or new mail. Each tests and sets it under the lock, so DONE goes out at most
        // once per IDLE. doneWanted_ is endIdle's request that this loop write it.
        idleDone_ = false;
        doneWanted_ = false;
    }
    write(tag + " IDLE\r\n");
    const auto renewal = std::chrono::steady_clock::now() + timing_.idleRenewal;
    bool renewing = false;
    for (;;) {
        bool sendDone = false;
        bool doneSent = false;
        {
            std::lock_guard guard(idleLock_);
            if (doneWanted_) {
                doneWanted_ = false;
                sendDone = true;
            } else if (!idleDone_ && std::chrono::steady_clock::now() >= renewal) {
                idleDone_ = true;
                renewing = true;
                sendDone = true;
            }
            doneSent = idleDone_;
        }
        // Written outside the lock, so that endIdle doesn't have to wait for the network.
        if (sendDone) {
            write("DONE\r\n");
        }
        // Once DONE is out, the completion is awaited like any answer; before,
        // the wait is cut in slices so that endIdle and the renewal are seen.
        std::optional<IMAPResponse> response;
        if (doneSent) {
            response = nextResponse();
        } else {
            // With an idlePoll of 5 s and 2 s left until renewal, the wait is 2 s.
            const auto slice =
                std::min(std::chrono::steady_clock::now() + timing_.idlePoll, renewal);
            response = responseBefore(slice);
        }
        if (!response) {
            continue;
        }
        if (auto* tagged = std::get_if<IMAPResponse::Tagged>(&response->value)) {
            if (tagged->tag != tag) {
                continue;
            }
            std::lock_guard guard(idleLock_);
            idleTag_.reset();
            // The throw releases guard while unwinding, before the handler in idle takes the same
            // lock.
            if (tagged->status != "OK") {
                throw IMAPError::server(tagged->status, tagged->text);
            }
            // A pure renewal gives false, so that idle goes round again. New mail or a stop that
            // came while the renewal's DONE was being answered still ends the wait, as does a
            // server that completes the IDLE unasked.
            return newMail || stopWanted_ || !renewing;
        }
        if (auto* untagged = std::get_if<IMAPResponse::Untagged>(&response->value)) {
            const auto& values = untagged->values;
            if (values.size() >= 2) {
                const auto word = values[1].text();
                const std::string upper = word ? MailText::asciiUpper(*word) : std::string();
                if (upper == "EXISTS" || upper == "RECENT") {
                    newMail = true;
                    bool first = false;
                    {
                        std::lock_guard guard(idleLock_);
                        // If DONE is already claimed, newMail is still kept but no second DONE is
                        // written.
                        if (!idleDone_) {
                            idleDone_ = true;
                            first = true;
                        }
                    }
                    if (first) {
                        write("DONE\r\n");
                    }
                }
            }
        }
        // Continuations, other answers and other tags: read on.
    }
}

// Sets flags and leaves the writing to the thread in idleOnce, which looks at doneWanted_ between
// its wait slices. If DONE is already claimed, stopWanted_ alone keeps the next IDLE from
// starting.
void IMAPClient::endIdle() noexcept {
    std::lock_guard guard(idleLock_);
    if (!idling_) {
        return;
    }
    stopWanted_ = true;
    if (idleTag_ && !idleDone_) {
        idleDone_ = true;
        doneWanted_ = true;
    }
}

// Sorting lets neighbours join into runs: {7, 3, 4, 5} gives "3:5,7". A repeated UID starts a new
// entry, so {4, 4} gives "4,4". The list is taken by value because it is sorted in place.
std::string IMAPClient::uidSet(std::vector<std::uint32_t> uids) {
    std::sort(uids.begin(), uids.end());
    std::string set;
    std::size_t i = 0;
    while (i < uids.size()) {
        std::size_t last = i;
        // The test against the maximum comes first because adding 1 to it would wrap to 0.
        while (last + 1 < uids.size() && uids[last] != std::numeric_limits<std::uint32_t>::max() &&
               uids[last + 1] == uids[last] + 1) {
            ++last;
        }
        if (!set.empty()) {
            set += ',';
        }
        set += std::to_string(uids[i]);
        if (last > i) {
            set += ':' + std::to_string(uids[last]);
        }
        i = last + 1;
    }
    return set;
}

// Reads sets such as "41,43:45" into {41, 41} and {43, 45}. The ends of a range may come in either
// order, so "45:43" gives {43, 45} too.
std::vector<UIDRange> IMAPClient::uidRanges(std::string_view set) {
    std::vector<UIDRange> ranges;
    for (const std::string_view piece : splitDropping(set, ',')) {
        std::vector<std::uint32_t> numbers;
        for (const std::string_view part : splitDropping(piece, ':')) {
            if (const auto number = unsignedNumber(part, UINT32_MAX)) {
                numbers.push_back(static_cast<std::uint32_t>(*number));
            }
        }
        if (numbers.size() == 1) {
            ranges.push_back({numbers[0], numbers[0]});
        } else if (numbers.size() == 2) {
            ranges.push_back({std::min(numbers[0], numbers[1]), std::max(numbers[0], numbers[1])});
        }
    }
    return ranges;
}

// SINCE works on whole days, so the time of day is dropped; floor also rounds instants before 1970
// down to their own day. Month names are fixed English, as IMAP requires, whatever the locale. The
// result looks like "1-Feb-2024" and passes isCriteriaCharacter.
std::string IMAPClient::searchDate(Instant instant) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(instant)};
    return std::to_string(static_cast<unsigned>(day.day())) + "-" +
           months[static_cast<unsigned>(day.month()) - 1] + "-" +
           std::to_string(static_cast<int>(day.year()));
}

} // namespace rz
