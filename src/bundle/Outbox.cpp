/*
 * Turns chosen documents into readable copies under the store's exports/outbox folder, ready to
 * attach to a mail, and keeps the record of what was handed over. A preparation first purges old
 * day folders, then reads each document through the store, names and writes its copy, and gathers
 * the subject, recipients and total size as it goes. If any step throws, the copies written so far
 * are removed again. Handing over runs the mail program first and writes the events only after it
 * returns. The same time zone names the day folders and later reads those names back to judge
 * their age.
 */
#include "bundle/Outbox.h"

#include "bundle/OutboxDay.h"
#include "bundle/PathNames.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/PrivateFiles.h"
#include "core/UUIDv7.h"
#include "ledger/BundleNaming.h"
#include "records/BundleRecord.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/JSONText.h"
#include "store/Store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <set>
#include <stdio.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace rz {
namespace {

namespace fs = std::filesystem;

// Takes the error number as an argument because cleanup calls such as unlink can overwrite errno;
// callers that clean up first save it beforehand.
[[noreturn]] void throwFileError(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Only A to Z change. The bytes of multi-byte UTF-8 characters pass through untouched and the
// result does not depend on the locale.
std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// The extension of a stored path's last component, without its dot; empty
// when it has none.
std::string storedExtension(std::string_view path) {
    // "in/scan.PDF" gives "PDF" with its case kept. A leading dot marks a hidden name, not an
    // extension, so ".scan" gives an empty text.
    const std::string name = lastPathComponent(path);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

std::string withoutExtension(const std::string& name) {
    // "scan.v2.pdf" becomes "scan.v2": only the last dot counts, and a name whose only dot comes
    // first stays whole.
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Cuts UTF-8 text to at most `bytes` bytes without splitting a character.
std::string cutUtf8(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    std::size_t end = bytes;
    // text[end] is the first byte that would be dropped. While it is a continuation byte
    // (10xxxxxx) the cut lies inside a character, so it moves back to that character's first byte.
    // With a limit of 180 and a three-byte character at 178 to 180, the text ends up 178 bytes
    // long.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text;
}

// A copy's name as one harmless file name in the day folder: no folder
// separators or control characters, not hidden, and short enough for any
// file system. A name that arrived from outside can hold anything.
std::string safeCopyName(std::string name) {
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // The comparison uses the unsigned byte: where char is signed, UTF-8 bytes from 0x80 up
        // would be negative, count as below 0x20 and be replaced.
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            c = '_';
        }
    }
    // Done before the search for the extension, so ".pdf" becomes "_pdf" and is then a plain name
    // without one.
    if (!name.empty() && name.front() == '.') {
        name.front() = '_';
    }
    const std::size_t dot = name.find_last_of('.');
    // A tail of up to 16 bytes, dot included, counts as an extension and survives the cut. Stem
    // and extension together reach at most 180 + 16 = 196 bytes, the same bound as for a name
    // without one, which leaves room for a number such as " (12)" under the usual limit of 255
    // bytes.
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 16) {
        const std::string extension = name.substr(dot);
        return cutUtf8(name.substr(0, dot), 180) + extension;
    }
    return cutUtf8(std::move(name), 196);
}

// The name with " (n)" before its extension.
std::string numberedName(const std::string& name, int n) {
    // "scan.pdf" with 2 gives "scan (2).pdf"; a name without an extension gets the number at its
    // end.
    const std::size_t dot = name.find_last_of('.');
    const std::string suffix = " (" + std::to_string(n) + ")";
    if (dot == std::string::npos || dot == 0) {
        return name + suffix;
    }
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Makes `folder` (and its missing parents) exist with mode 0700, and takes
// group and other access away from `folder` itself when it already existed.
void makePrivateFolder(const fs::path& folder) {
    if (!PrivateFiles::createFolders(folder)) {
        throwFileError("cannot create the outbox folder", folder, errno);
    }
    if (::chmod(folder.c_str(), 0700) != 0) {
        throwFileError("cannot restrict the outbox folder", folder, errno);
    }
}

// Writes `content` to a fresh private file in `folder` under the first of
// `name`, "name (2)", "name (3)"… that is neither taken in this preparation
// nor on disk. The file appears whole or not at all, and never replaces
// another: an earlier copy may still be attached to a message being written.
fs::path writeFreshCopy(const fs::path& folder, const std::string& name,
                        std::span<const std::uint8_t> content, std::set<std::string>& taken) {
    // The temporary file lies in the target folder itself, since neither a rename nor a hard link
    // can cross file systems. Its leading dot cannot clash with a copy's name, because
    // safeCopyName replaces one.
    std::string temporary = (folder / ".outbox-XXXXXX").string();
    // mkstemp replaces the X's in place, so the string must be writable, and it creates the file
    // readable and writable by the owner only.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        throwFileError("cannot write an outbox copy", folder, errno);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(content.data()), content.size());
    // The content is flushed to disk before the file gets its final name, so a crash cannot leave
    // that name on a half-written copy.
    const bool written = PrivateFiles::writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    // Saved before close, which may set errno itself.
    const int writeError = errno;
    // close stands first in the condition so that the descriptor is released even when writing
    // failed. A failing close counts as a failed write, as some file systems report errors only
    // then.
    if (::close(descriptor) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(temporary.c_str());
        throwFileError("cannot write an outbox copy", folder / name, error);
    }

    // The loop ends with the first free name or with an error other than "already exists". The
    // temporary file stays in place between tries, so the content is written only once.
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? name : numberedName(name, n);
        // Names are compared in lower case, so "Scan.pdf" and "scan.pdf" within one message get
        // different numbers and do not collide when saved on a file system that ignores case.
        if (taken.contains(asciiLower(candidate))) {
            continue;
        }
        const fs::path target = folder / candidate;
        // RENAME_NOREPLACE makes the check for a taken name and the move one step. A separate
        // check beforehand would let another process create the name in between and lose its file.
        int moved =
            ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without exclusive rename: a hard link fails the same
            // way on a taken name.
            moved = ::link(temporary.c_str(), target.c_str());
            // After the link both names lead to the same file; removing the temporary one leaves
            // just the target.
            if (moved == 0) {
                ::unlink(temporary.c_str());
            }
        }
        if (moved == 0) {
            taken.insert(asciiLower(candidate));
            return target;
        }
        // EEXIST, from the rename or the link alike, means the name is taken and the next number
        // is tried. Any other error would repeat for every number, so it ends the loop.
        if (errno != EEXIST) {
            const int error = errno;
            ::unlink(temporary.c_str());
            throwFileError("cannot write an outbox copy", target, error);
        }
    }
}

// A file that is already gone is no error for fs::remove, so removing a copy twice does nothing.
// Real failures are only logged, because this runs during cleanup and must not replace the
// exception under way.
void removeCopy(const fs::path& file) noexcept {
    std::error_code error;
    fs::remove(file, error);
    if (error) {
        Log::note("Outbox copy not removed", LogField::error(std::system_error(error)));
    }
}

// Credit notes are the one kind with wording of its own; the others use their raw value with its
// first letter raised to a capital.
std::string kindWord(DocumentRecord::Kind kind) {
    if (kind == DocumentRecord::Kind::creditNote) {
        return "Credit note";
    }
    std::string word(toRaw(kind));
    if (!word.empty() && word.front() >= 'a' && word.front() <= 'z') {
        word.front() = static_cast<char>(word.front() - 'a' + 'A');
    }
    return word;
}

// Treats an empty text like a missing one, so that chains of value_or fall through to the next
// choice instead of stopping at "".
std::optional<std::string> present(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

bool readNumber(std::string_view text, std::size_t at, std::size_t length, int& value) {
    if (at + length > text.size()) {
        return false;
    }
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + length, value);
    // Exactly `length` digits must be there. from_chars stops early at a foreign character, which
    // the end check catches, and it accepts a minus sign for an int, so "-1" has to be turned away
    // separately.
    return error == std::errc() && end == begin + length && begin[0] != '-' && begin[0] != '+';
}

// An ISO 8601 date-time as messages carry it: "2025-03-01T09:30:00" with an
// optional fraction and "Z" or an offset such as "+01:00" or "+0100"; the
// database's own forms too.
std::optional<Instant> messageTime(std::string_view text) {
    if (const auto stored = DatabaseTimestamp::fromText(text)) {
        return stored;
    }
    int year = 0, month = 0, dayOfMonth = 0, hour = 0, minute = 0, second = 0;
    // The size check comes first because the others index fixed positions. 20 characters are the
    // 19 of the date and time plus at least one for the zone, so text[19] below exists too. Second
    // 60 is let through for leap seconds and counts as the start of the next minute.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || !readNumber(text, 0, 4, year) ||
        !readNumber(text, 5, 2, month) || !readNumber(text, 8, 2, dayOfMonth) ||
        !readNumber(text, 11, 2, hour) || !readNumber(text, 14, 2, minute) ||
        !readNumber(text, 17, 2, second) || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    // Month and day have only been read as digits so far; whether they form a date is decided
    // here.
    const auto day = LocalDate::make(year, month, dayOfMonth);
    if (!day) {
        return std::nullopt;
    }
    std::size_t at = 19;
    std::chrono::nanoseconds fraction{0};
    if (text[at] == '.' || text[at] == ',') {
        // The first digit is worth 100,000,000 ns and each further one a tenth of that: ".25" adds
        // 200 ms and 50 ms. After nine digits the scale is 0, so longer fractions are cut off at
        // the nanosecond.
        std::int64_t scale = 100'000'000;
        ++at;
        const std::size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fraction += std::chrono::nanoseconds((text[at] - '0') * scale);
            scale /= 10;
            ++at;
        }
        // A separator needs at least one digit after it.
        if (at == digits) {
            return std::nullopt;
        }
    }
    std::chrono::minutes offset{0};
    const std::string_view zone = text.substr(at);
    if (zone != "Z") {
        int hours = 0, minutes = 0;
        // "+01:00" has its minutes at index 4, "+0100" at index 3. A time without any zone leaves
        // this text empty and is rejected by the length check, before zone[0] is read.
        const bool colon = zone.size() == 6 && zone[3] == ':';
        if ((zone.size() != 5 && !colon) || (zone[0] != '+' && zone[0] != '-') ||
            !readNumber(zone, 1, 2, hours) || !readNumber(zone, colon ? 4 : 3, 2, minutes) ||
            hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offset = std::chrono::hours(hours) + std::chrono::minutes(minutes);
        if (zone[0] == '-') {
            offset = -offset;
        }
    }
    const auto local = std::chrono::sys_days(std::chrono::days(day->dayNumber())) +
                       std::chrono::hours(hour) + std::chrono::minutes(minute) +
                       std::chrono::seconds(second);
    // The offset is how far local time runs ahead of UTC, so it is subtracted: 09:30 at +01:00 is
    // 08:30 UTC, and 09:30 at -05:00 is 14:30 UTC.
    return Instant(local - offset) + fraction;
}

// One document is named by its label alone. Several give the full count but at most three labels,
// so four read "4 documents: A, B, C…".
std::string subjectOf(const std::vector<std::string>& labels) {
    if (labels.size() == 1) {
        return labels.front();
    }
    std::string subject = std::to_string(labels.size()) + " documents: ";
    for (std::size_t i = 0; i < labels.size() && i < 3; ++i) {
        if (i > 0) {
            subject += ", ";
        }
        subject += labels[i];
    }
    if (labels.size() > 3) {
        subject += "…";
    }
    return subject;
}

} // namespace

Outbox::Failure::Failure(Case failureCase, std::string reference)
    : Error("outbox failure"), case_(failureCase), reference_(std::move(reference)) {}

Outbox::Failure Outbox::Failure::missing(std::string reference) {
    // Only this case carries a reference; the other two leave it empty, and their sentences do not
    // use it.
    return Failure(Case::missing, std::move(reference));
}

Outbox::Failure Outbox::Failure::noFolder() {
    return Failure(Case::noFolder, {});
}

Outbox::Failure Outbox::Failure::tooMany() {
    return Failure(Case::tooMany, {});
}

std::string Outbox::Failure::description() const {
    switch (case_) {
    case Case::missing:
        return L("The original of %@ is missing from the store. Run Verify store (Settings › "
                 "Storage).",
                 {reference_},
                 "Shown when a document chosen for an e-mail has no readable file; the "
                 "placeholder is its ledger number, number or vendor");
    case Case::noFolder:
        return L("The outbox needs a store folder on disk.", {},
                 "Shown when documents are e-mailed from a store held only in memory");
    case Case::tooMany:
        return L("One message takes up to 20 documents; choose fewer.", {},
                 "Shown when more than 20 documents are chosen for one e-mail");
    }
    // Reached only if case_ holds none of the listed values. The switch has no default, which lets
    // a compiler warn when a new case is added without a sentence.
    return {};
}

std::optional<std::string> Outbox::Failure::errorCaseName() const {
    return case_ == Case::missing ? std::optional<std::string>("missing") : std::nullopt;
}

Outbox::Outbox(Store& store, std::string timeZone)
    : store_(store), timeZone_(std::move(timeZone)) {}

// Throws Failure for a store without a folder, too many items or a copy that cannot be read; file
// system errors come out as filesystem_error. Both checks stand before the purge, so a refused
// call changes nothing on disk.
Outbox::Prepared Outbox::prepare(const std::vector<Item>& items, Instant now) {
    if (!store_.folder()) {
        throw Failure::noFolder();
    }
    if (items.size() > mostDocuments) {
        throw Failure::tooMany();
    }
    purge(keepDays, now);

    const std::string day = OutboxDay::name(now, timeZone_);
    const fs::path outbox = *store_.folder() / "exports" / "outbox";
    const fs::path folder = outbox / day;
    // The outbox gets its own call because makePrivateFolder narrows the access of an existing
    // folder only for the last one in the path.
    makePrivateFolder(outbox);
    makePrivateFolder(folder);

    // Declared outside the try block so that the handler below can still see which copies were
    // written.
    Prepared prepared;
    std::set<std::string> taken;
    try {
        std::vector<std::string> labels;
        store_.writer().read([&](Connection& connection) {
            for (const Item& item : items) {
                const auto document =
                    Record::fetchOne<DocumentRecord>(connection, {item.documentID});
                // An ID without a record is passed over silently, so the result can hold fewer
                // files than there were items.
                if (!document) {
                    continue;
                }
                std::optional<std::string> vendor;
                if (document->vendorId) {
                    vendor = present(connection.fetchValue<std::string>(
                        "SELECT name FROM vendor WHERE id = ?", {*document->vendorId}));
                }
                const std::string vendorName =
                    vendor.value_or(present(document->counterpartyName).value_or("Document"));
                // What the person is told if the copy is missing: the ledger number, else the
                // document's own number, else the vendor.
                const std::string reference =
                    present(document->ledgerNo)
                        .value_or(present(document->docNumber).value_or(vendorName));

                // A chosen copy must belong to the document: another document's
                // file would leave under this one's name.
                std::optional<std::string> storedPath;
                std::string operation;
                switch (item.copy.kind) {
                case Copy::Kind::signedCopy:
                    storedPath = connection.fetchValue<std::string>(
                        "SELECT signed_path FROM signature_event WHERE id = ? AND document_id = ?",
                        {item.copy.rowID, document->id});
                    break;
                case Copy::Kind::derived:
                    if (const auto row = connection.fetchOne(
                            "SELECT path, op FROM derived_file WHERE id = ? AND document_id = ?",
                            {item.copy.rowID, document->id})) {
                        storedPath = row->get<std::string>("path");
                        operation = row->get<std::string>("op");
                    }
                    break;
                case Copy::Kind::original:
                    storedPath = document->originalPath;
                    break;
                }
                // Covers a row that does not exist, a row that belongs to another document and a
                // path that is empty.
                if (!present(storedPath)) {
                    throw Failure::missing(reference);
                }
                std::vector<std::uint8_t> content;
                try {
                    content = store_.readFile(*storedPath);
                } catch (const std::exception& error) {
                    Log::note("Outbox copy unreadable", LogField::id("document", document->id),
                              LogField::error(error));
                    // Every read error becomes the same message for the person; its cause is kept
                    // only in the log.
                    throw Failure::missing(reference);
                }

                std::string extension = storedExtension(*storedPath);
                if (extension.empty()) {
                    extension = "pdf";
                }
                std::string name;
                // The ledger name needs both a number and a date. Otherwise the name the document
                // arrived with is used, and failing that one is built from the vendor and the
                // document's date, or today's if it has none.
                if (present(document->ledgerNo) && document->docDate) {
                    name = BundleNaming::originalFileName(
                        *document->ledgerNo, vendorName, *document->docDate, extension,
                        document->status == DocumentRecord::Status::rejected);
                } else {
                    name = document->originPath ? lastPathComponent(*document->originPath) : "";
                    // "." and ".." must be caught here: safeCopyName would turn them into "_" and
                    // "_.", which are no longer recognised as empty of meaning.
                    if (name.empty() || name == "." || name == "..") {
                        name = BundleNaming::vendorSlug(vendorName) + "_" +
                               (document->docDate ? document->docDate->iso() : day) + "." +
                               extension;
                    }
                }
                if (item.copy.kind == Copy::Kind::signedCopy) {
                    // The extension is replaced, not kept, so "offer.docx" becomes
                    // "offer_signed.pdf". The suffix also tells the copy apart from the original's
                    // name.
                    name = withoutExtension(name) + "_signed.pdf";
                } else if (item.copy.kind == Copy::Kind::derived) {
                    name = withoutExtension(name) +
                           (operation == "redact" ? std::string("_redacted") : "_" + operation) +
                           ".pdf";
                }

                // The name is cleaned only after the suffix was added, so the length limit holds
                // for the whole name. The file is listed right after it is written, as a later
                // failure removes only what the list holds.
                const fs::path file = writeFreshCopy(folder, safeCopyName(name), content, taken);
                prepared.files.push_back(file);
                prepared.bytes += static_cast<std::int64_t>(content.size());

                // The label takes the shortened vendor name, while the file name above was built
                // from the full one.
                std::string label = kindWord(document->kind) + " " + shortVendor(vendorName);
                if (const auto number = present(document->ledgerNo)
                                            ? document->ledgerNo
                                            : present(document->docNumber)) {
                    label += " " + *number;
                }
                labels.push_back(std::move(label));

                // Only issued documents suggest recipients, through the client contact of their
                // invoice. An address shared by several documents is added once, compared letter
                // for letter, and the order of first appearance is kept.
                if (document->originKind == DocumentRecord::OriginKind::issued) {
                    const auto address = connection.fetchValue<std::string>(
                        "SELECT c.email FROM issued_invoice i JOIN contact c ON c.id = "
                        "i.client_contact_id WHERE i.document_id = ?",
                        {document->id});
                    if (address && !address->empty() &&
                        std::find(prepared.recipients.begin(), prepared.recipients.end(),
                                  *address) == prepared.recipients.end()) {
                        prepared.recipients.push_back(*address);
                    }
                }
            }
        });
        prepared.subject = subjectOf(labels);
    } catch (...) {
        // Readable copies of sealed files stay nowhere longer than they serve.
        discard(prepared);
        throw;
    }
    return prepared;
}

// Removes the copies but leaves the day folder, which a later purge takes away. Since it cannot
// throw, prepare can call it while handling another exception.
void Outbox::discard(const Prepared& prepared) noexcept {
    if (!store_.folder()) {
        return;
    }
    const fs::path outbox = *store_.folder() / "exports" / "outbox";
    for (const auto& file : prepared.files) {
        // Only copies in a day folder of this outbox: a Prepared is a plain
        // value and could name any file.
        if (file.parent_path().parent_path() != outbox || file.filename().empty()) {
            continue;
        }
        removeCopy(file);
    }
}

// Splits attachments into messages in their given order, returning indexes into `sizes`. With
// sizes 6, 5, 3 and a limit of 10 the groups are {0} and {1, 2}. No later gap is filled by a
// smaller file, so the order is worth more than the fewest messages.
std::vector<std::vector<std::size_t>> Outbox::messages(const std::vector<std::int64_t>& sizes,
                                                       std::int64_t limit) {
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> current;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // The check for an empty group lets a file larger than the limit form a message of its
        // own; without it an empty group would be added ahead of such a file.
        if (!current.empty() && sum + sizes[i] > limit) {
            groups.push_back(std::move(current));
            // A moved-from vector holds an unspecified value, so it is emptied before it is used
            // again.
            current.clear();
            sum = 0;
        }
        current.push_back(i);
        sum += sizes[i];
    }
    if (!current.empty()) {
        groups.push_back(std::move(current));
    }
    return groups;
}

// Gives nothing when the document is unknown, did not come with a message, or the message has no
// sender address.
std::optional<Outbox::Sender> Outbox::sender(const std::string& documentID) {
    return store_.writer().read([&](Connection& connection) -> std::optional<Sender> {
        const auto document = Record::fetchOne<DocumentRecord>(connection, {documentID});
        if (!document || !document->messageId) {
            return std::nullopt;
        }
        const auto row = connection.fetchOne("SELECT from_addr, date FROM message WHERE id = ?",
                                             {*document->messageId});
        if (!row) {
            return std::nullopt;
        }
        const auto address = present(row->get<std::optional<std::string>>("from_addr"));
        if (!address) {
            return std::nullopt;
        }
        std::optional<Instant> at;
        if (const auto date = row->get<std::optional<std::string>>("date")) {
            at = messageTime(*date);
        }
        // A date that is missing or cannot be read does not lose the sender: the document's origin
        // time stands in, then the time it was received.
        return Sender{*address, at.value_or(document->originAt.value_or(document->receivedAt))};
    });
}

void Outbox::record(const HandOff& handOff, Instant now) {
    std::optional<std::string> details;
    try {
        nlohmann::json object{{"files", handOff.files}, {"bytes", handOff.bytes}};
        if (handOff.contactID)
            object["contact_id"] = *handOff.contactID;
        if (handOff.templateID)
            object["template_id"] = *handOff.templateID;
        if (handOff.bundleID)
            object["client_bundle_id"] = *handOff.bundleID;
        details = JSONText::compact(object);
    } catch (const std::exception&) {
        // Details are an extra: if they cannot be turned into JSON, the events are still written,
        // just without them.
        details.reset();
    }

    store_.writer().write([&](Connection& connection) {
        const auto entity = store_.activeEntity(connection);
        // Without an active entity nothing is recorded, and the bundle is not marked as sent
        // either.
        if (!entity) {
            return;
        }
        std::vector<std::optional<std::string>> documents(handOff.documentIDs.begin(),
                                                          handOff.documentIDs.end());
        // A hand-off that names no documents still leaves one event, which has no document ID.
        if (documents.empty()) {
            documents.emplace_back();
        }
        // Each document gets its own event, but all share the same summary and details, so the
        // file list and byte count in each describe the whole hand-off.
        for (const auto& document : documents) {
            Record::insert(connection,
                           EventRecord{UUIDv7::make(now), entity->id, document, now,
                                       EventRecord::Kind::handedOff, handOff.summary, details});
        }
        if (!handOff.bundleID) {
            return;
        }
        auto bundle = Record::fetchOne<BundleRecord>(connection, {*handOff.bundleID});
        if (!bundle) {
            return;
        }
        bundle->sentVia = BundleRecord::SentVia::mail;
        bundle->sentAt = now;
        // Set even when no contact was given, so an earlier recipient does not stay beside the new
        // time.
        bundle->sentToContactId = handOff.contactID;
        Record::update(connection, *bundle);
    });
}

void Outbox::record(const Prepared& prepared, const std::vector<std::string>& documentIDs,
                    const std::optional<std::string>& contactID,
                    const std::optional<std::string>& templateID, Instant now) {
    HandOff handOff;
    // Counts the files actually prepared, not the IDs passed in, since prepare skips documents it
    // does not find.
    const std::size_t count = prepared.files.size();
    handOff.summary = "Handed to the mail program: " + std::to_string(count) + " document" +
                      (count == 1 ? "" : "s");
    handOff.documentIDs = documentIDs;
    handOff.contactID = contactID;
    for (const auto& file : prepared.files) {
        // Only the file name is recorded, not the path, as the copy itself is temporary.
        handOff.files.push_back(file.filename().string());
    }
    handOff.bytes = prepared.bytes;
    handOff.templateID = templateID;
    record(handOff, now);
}

void Outbox::handOff(const MailDraft& draft, MailProgram& program, const HandOff& handOff,
                     Instant now) {
    // Must come before the record: if compose throws, no event claims a hand-off that did not
    // happen.
    program.compose(draft);
    record(handOff, now);
}

// Returns how many day folders were removed. Nothing is thrown, so a failed cleanup cannot stop
// the preparation that starts with it.
std::int64_t Outbox::purge(std::int64_t days, Instant now) noexcept {
    std::int64_t removed = 0;
    try {
        if (!store_.folder()) {
            return 0;
        }
        const fs::path outbox = *store_.folder() / "exports" / "outbox";
        std::error_code error;
        fs::directory_iterator entries(outbox, error);
        // An outbox that was never created ends up here as well and simply has nothing to remove.
        if (error) {
            return 0;
        }
        // Bounded so that the cut-off stays within what an Instant holds.
        const Instant cutoff =
            now - std::chrono::seconds(std::clamp<std::int64_t>(days, 0, 36'500) * 86'400);
        // Collected first and deleted afterwards, because changing a directory while iterating
        // over it leaves open which entries the iterator still reports.
        std::vector<fs::path> old;
        for (const auto& entry : entries) {
            const std::string name = entry.path().filename().string();
            const auto start = OutboxDay::start(name, timeZone_);
            // Age is measured from the start of the folder's day, and a start exactly at the
            // cut-off stays. Entries whose name gives no start are left alone.
            if (start && *start < cutoff) {
                old.push_back(entry.path());
            }
        }
        for (const auto& folder : old) {
            fs::remove_all(folder, error);
            if (error) {
                Log::note("Outbox day folder not removed",
                          LogField::code("day", folder.filename().string()),
                          LogField::error(std::system_error(error)));
                continue;
            }
            ++removed;
        }
    } catch (const std::exception& error) {
        Log::note("Outbox purge stopped", LogField::error(error));
    } catch (...) {
        Log::note("Outbox purge stopped");
    }
    return removed;
}

// Drops legal forms from the end of a vendor name for use in subjects. If legalForms holds "gmbh",
// "Nord Handel GmbH" becomes "Nord Handel". Words are split at spaces only, and joining them again
// turns runs of spaces into one.
std::string Outbox::shortVendor(std::string_view name) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t space = name.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? name.size() : space;
        if (end > start) {
            words.emplace_back(name.substr(start, end - start));
        }
        if (space == std::string_view::npos) {
            break;
        }
        start = space + 1;
    }
    // The last remaining word is kept even if it is a legal form, so a name with any word in it
    // does not become empty.
    while (words.size() > 1) {
        // Compared in lower case and without commas at either end, so the entries of legalForms
        // must be in lower case to match. The words that stay keep their own spelling.
        std::string last = asciiLower(words.back());
        const std::size_t first = last.find_first_not_of(',');
        const std::size_t end = last.find_last_not_of(',');
        last = first == std::string::npos ? std::string() : last.substr(first, end - first + 1);
        if (std::find(legalForms.begin(), legalForms.end(), last) == legalForms.end()) {
            break;
        }
        words.pop_back();
    }
    std::string joined;
    for (const auto& word : words) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += word;
    }
    return joined;
}

} // namespace rz
