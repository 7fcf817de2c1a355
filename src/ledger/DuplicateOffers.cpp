/*
 * Prepares what a merge can carry over: field values that the surviving document could take from
 * the merged one, and the lines that tell where a document came from. offers compares the two
 * records field by field, using the confidence of their current field rows to settle differences.
 * It changes nothing in the store and returns the values as display text. origins reads the origin
 * rows joined with their message, mailbox and document, and words each one by its kind.
 */
#include "core/Localized.h"
#include "ledger/Duplicates.h"
#include "records/DatabaseTimestamp.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>
#include <unordered_map>

namespace rz {
namespace {

// Each current field of the document with its confidence in percent; the
// highest counts when a name has several current rows.
std::unordered_map<std::string, std::int64_t> dupConfidencePercents(const std::string& documentId,
                                                                    Connection& connection) {
    std::unordered_map<std::string, std::int64_t> percents;
    // Confidence is stored as a fraction, so 0.874 becomes 87. Rows with superseded_by set have
    // been replaced and are left out.
    connection.forEachRow("SELECT name, CAST(round(confidence * 100) AS INTEGER) AS c FROM field "
                          "WHERE document_id = ? AND superseded_by IS NULL",
                          {documentId}, [&](const Row& row) {
                              const auto name = row.get<std::string>(0);
                              const auto percent =
                                  row.get<std::optional<std::int64_t>>(1).value_or(0);
                              // emplace leaves an existing entry alone and returns its position,
                              // which lets the higher percentage be kept: 70 followed by 85 gives
                              // 85, in either order.
                              const auto [at, inserted] = percents.emplace(name, percent);
                              if (!inserted) {
                                  at->second = std::max(at->second, percent);
                              }
                          });
    return percents;
}

// Returns nothing instead of the dash that the comparison shows, because offers has to tell a
// missing value from a present one.
std::optional<std::string> dupOfferedAmount(const std::optional<std::int64_t>& minor,
                                            const std::optional<Currency>& currency) {
    if (!minor || !currency) {
        return std::nullopt;
    }
    return Duplicates::format(Money{*minor, *currency});
}

std::optional<std::string> dupOfferedDay(const std::optional<LocalDate>& day) {
    return day ? std::optional(Duplicates::longDate(*day)) : std::nullopt;
}

// The last component of a path as a file manager names it.
std::string dupLastComponent(std::string_view path) {
    // Trailing slashes are dropped first, so “/a/b/” gives “b”. The size test keeps one character,
    // so a path of slashes alone ends as “/”.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos || path.size() == 1) {
        return std::string(path);
    }
    return std::string(path.substr(slash + 1));
}

} // namespace

std::vector<Duplicates::Offer> Duplicates::offers(std::string_view survivorId,
                                                  std::string_view mergedId) {
    return store_.writer().read([&](Connection& connection) {
        const auto survivor =
            Record::fetchOne<DocumentRecord>(connection, {std::string(survivorId)});
        const auto merged = Record::fetchOne<DocumentRecord>(connection, {std::string(mergedId)});
        if (!survivor || !merged) {
            throw Failure::notFound();
        }
        std::vector<Offer> offers;
        // Values are offered only while the survivor still awaits review and isn't frozen;
        // otherwise the list is empty, which is not an error.
        if (survivor->status != DocumentRecord::Status::needsReview || survivor->frozen) {
            return offers;
        }
        const auto survivorPercents = dupConfidencePercents(survivor->id, connection);
        const auto mergedPercents = dupConfidencePercents(merged->id, connection);
        const auto percentOf = [](const std::unordered_map<std::string, std::int64_t>& percents,
                                  const std::string& field) {
            // A field with no current row counts as 0, so it loses to any positive confidence on
            // the other side.
            const auto found = percents.find(field);
            return found == percents.end() ? std::int64_t{0} : found->second;
        };
        // Adds an offer when the merged document has a value that the survivor lacks, or a
        // different one with strictly higher confidence. With 60 against 90 the merged value is
        // offered; with 80 against 80 the survivor's stays. The field argument must match the name
        // in the field table, or both percentages come out as 0.
        const auto consider = [&](std::string field, std::string label,
                                  const std::optional<std::string>& mine,
                                  const std::optional<std::string>& theirs) {
            if (!theirs) {
                return;
            }
            // Values are compared as display text, so two that print alike count as equal. A
            // survivor without a value skips this test and gets the offer whatever its confidence.
            if (mine) {
                if (*mine == *theirs ||
                    percentOf(survivorPercents, field) >= percentOf(mergedPercents, field)) {
                    return;
                }
            }
            // Read before field is moved into the offer; a lookup after the move could search for
            // an emptied name.
            const auto percent = percentOf(mergedPercents, field);
            offers.push_back({std::move(field), std::move(label), *theirs, percent});
        };
        consider("doc_number", L("Number"), survivor->docNumber, merged->docNumber);
        consider("doc_date", L("Date"), dupOfferedDay(survivor->docDate),
                 dupOfferedDay(merged->docDate));
        consider("due_date", L("Due", {}, "The due date"), dupOfferedDay(survivor->dueDate),
                 dupOfferedDay(merged->dueDate));
        // Amounts in different currencies can't replace one another, so all three are skipped
        // together. Two missing currencies are equal too, but then no amount has a text and
        // nothing is offered.
        const bool sameCurrency = survivor->currency == merged->currency;
        if (sameCurrency) {
            consider("total", L("Total"),
                     dupOfferedAmount(survivor->totalMinor, survivor->currency),
                     dupOfferedAmount(merged->totalMinor, merged->currency));
            consider("vat", L("VAT"), dupOfferedAmount(survivor->vatMinor, survivor->currency),
                     dupOfferedAmount(merged->vatMinor, merged->currency));
            consider("net", L("Net", {}, "The net amount"),
                     dupOfferedAmount(survivor->netMinor, survivor->currency),
                     dupOfferedAmount(merged->netMinor, merged->currency));
        }
        return offers;
    });
}

// Opens its own read for callers without a connection; compare, already inside a read, uses the
// overload below.
std::vector<Duplicates::Origin> Duplicates::origins(std::string_view documentId) {
    return store_.writer().read(
        [&](Connection& connection) { return origins(documentId, connection); });
}

std::vector<Duplicates::Origin> Duplicates::origins(std::string_view documentId,
                                                    Connection& connection) {
    std::vector<Origin> origins;
    // The left joins keep an origin that has no message, mailbox or document row. The column
    // numbers used below follow the order of this select list, so a column added in the middle
    // shifts them.
    connection.forEachRow(
        "SELECT o.origin_kind, o.origin_path, o.origin_device, o.received_at, o.origin_at, "
        "o.is_primary, o.merged_from, m.subject, s.display_name, d.received_at "
        "FROM document_origin o "
        "LEFT JOIN message m ON m.id = o.message_id "
        "LEFT JOIN source s ON s.id = m.source_id "
        "LEFT JOIN document d ON d.id = o.document_id "
        "WHERE o.document_id = ? "
        "ORDER BY o.is_primary DESC, o.received_at ASC",
        {std::string(documentId)}, [&](const Row& row) {
            const auto text = [&](std::size_t column) {
                return row.get<std::optional<std::string>>(column);
            };
            // A missing or unfamiliar kind is treated as added by hand, so the row still gets a
            // line.
            const auto kind = fromRaw<DocumentRecord::OriginKind>(text(0).value_or(""))
                                  .value_or(DocumentRecord::OriginKind::manual);
            const auto path = text(1);
            const auto device = text(2);
            // An unreadable instant falls back to the received one, then to
            // the document's own arrival.
            std::optional<Instant> at;
            // Columns 4, 3 and 9 are the origin's own instant, its time of receipt and the
            // document's. The loop stops at the first one that can be read.
            for (const auto column : {4u, 3u, 9u}) {
                if (const auto stored = text(column)) {
                    if ((at = DatabaseTimestamp::fromText(*stored))) {
                        break;
                    }
                }
            }
            // With none readable, a default instant takes its place, so the lines below can still
            // be put together.
            const Instant when = at.value_or(Instant{});
            Origin origin;
            switch (kind) {
            case DocumentRecord::OriginKind::attachment:
            case DocumentRecord::OriginKind::emailBody: {
                std::string line = text(8).value_or(
                    L("Email", {}, "Where a document came from, when the mailbox has no name"));
                // A missing or empty subject is left out along with its quotes. With one, the line
                // reads like “Inbox · “Invoice 12” · 3 Nov”.
                if (const auto subject = text(7); subject && !subject->empty()) {
                    line += " · “" + *subject + "”";
                }
                origin.text = line + " · " + shortDate(when);
                break;
            }
            case DocumentRecord::OriginKind::folder:
                origin.text = L("Folder %@", {path.value_or("")},
                                "Where a document came from: a watched folder and the file's path");
                break;
            case DocumentRecord::OriginKind::iphone:
                // A phone origin shows the time as well as the day.
                origin.text =
                    device.value_or("Phone") + " · " + shortDate(when) + " " + time(when);
                break;
            case DocumentRecord::OriginKind::manual:
                origin.text =
                    L("Added by hand · %@", {path ? dupLastComponent(*path) : std::string()},
                      "Where a document came from; the file's name");
                break;
            case DocumentRecord::OriginKind::issued:
                origin.text = L("Issued · %@", {shortDate(when)},
                                "Where a document came from: an invoice issued in the app, on a "
                                "day such as 3 Nov");
                break;
            }
            const auto primary = row.get<std::optional<std::int64_t>>(5).value_or(0);
            origin.mergedFrom = text(6);
            // An origin taken over from another document isn't shown as primary, even when its row
            // has the flag set. mergedFrom has to be filled in first, as this line reads it.
            origin.isPrimary = primary != 0 && !origin.mergedFrom;
            origins.push_back(std::move(origin));
        });
    return origins;
}

} // namespace rz
