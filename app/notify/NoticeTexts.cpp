/*
 * Builds the notices about the books: one function per topic fills in id, kind, thread, title and
 * body from the records and policy results passed in, and returns the notice by value. Nothing
 * here posts or remembers a notice, so whether one is due must be settled before the call. The id
 * decides what replaces what: a fixed id leaves one notice per topic, an id made from a record or
 * a day leaves one for each. Sentences written here go through L; vendor, mailbox and server names
 * and invoice numbers go through plain first.
 */
#include "notify/NoticeTexts.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "mail/IMAPError.h"
#include "model/Format.h"
#include "model/IntakeTally.h"

#include <chrono>

namespace rz::NoticeTexts {

namespace {

QString noticeText(const std::string& text) {
    return QString::fromStdString(text);
}

// Whether a separator is due depends on the text so far, not on the position, so empty parts at
// the front add none. An empty part further back still gets one.
std::string joinedNoticeParts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty())
            joined += separator;
        joined += part;
    }
    return joined;
}

std::string plainNoticeName(std::string_view outside) {
    return plain(outside).toStdString();
}

// "A, B, C" or "A, B, C and 2 more".
std::string namesAndMore(const std::string& names, std::int64_t more) {
    // Zero or less means the names already cover everything, so callers may pass a bare difference
    // such as 2 - 3 = -1.
    if (more <= 0)
        return names;
    return L("%@ and %lld more", {names, static_cast<long long>(more)},
             "Up to three vendor names, then how many others");
}

} // namespace

QString plain(std::string_view outside) {
    QString text = QString::fromUtf8(outside.data(), static_cast<qsizetype>(outside.size()));
    // Each character is replaced by one space, so a carriage return with a line feed leaves two
    // spaces inside the text. Trimming comes last so that spaces made from control characters at
    // the ends go as well. Text of nothing but such characters ends up empty, which review and
    // source test for.
    for (auto& character : text) {
        const auto category = character.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            character = QLatin1Char(' ');
    }
    return text.trimmed();
}

Notice review(const Notices::ReviewBatch& batch, bool details) {
    Notice notice;
    notice.id = QStringLiteral("review");
    notice.kind = NoticeKind::review;
    notice.thread = QStringLiteral("review");
    notice.title =
        noticeText(L("%lld new documents need review", {static_cast<long long>(batch.count)},
                     "Notification title; how many new documents wait for review."));
    if (details) {
        std::vector<std::string> names;
        for (const auto& vendor : batch.shown()) {
            // Tested after cleaning: a vendor name of only spaces or control characters would
            // otherwise leave a gap between two commas.
            const auto name = plainNoticeName(vendor);
            if (!name.empty())
                names.push_back(name);
        }
        // With no usable name the body stays empty even if batch.more() is above zero, since "and
        // 2 more" needs names before it.
        if (!names.empty())
            notice.body = noticeText(namesAndMore(joinedNoticeParts(names, ", "), batch.more()));
    }
    return notice;
}

SyncFailure syncFailure(const std::exception& failure) {
    // The pointer form of the cast gives null for other exception types instead of throwing, so
    // they get the general code.
    const auto* imap = dynamic_cast<const IMAPError*>(&failure);
    if (!imap)
        return {"QX-IMAP-0100", false};
    return {imap->code(), imap->errorCase() == IMAPError::Case::authentication};
}

std::string mailboxName(std::string_view displayName) {
    // The last separator counts: "Acme · Mail · Inbox" gives "Inbox". Positions are in bytes, and
    // separator.size() includes both bytes of the dot. A name that ends in the separator gives an
    // empty result.
    constexpr std::string_view separator = " · ";
    const auto at = displayName.rfind(separator);
    if (at == std::string_view::npos)
        return std::string(displayName);
    return std::string(displayName.substr(at + separator.size()));
}

Notice source(const SourceRecord& source, const Notices::SourceProblem& problem,
              std::string_view code, Instant now) {
    Notice notice;
    // One id per source, so a refused password replaces an earlier "Can't reach" notice of the
    // same mailbox, and the other way round.
    notice.id = QStringLiteral("source-") + QString::fromStdString(source.id);
    notice.kind = NoticeKind::source;
    notice.thread = QStringLiteral("source");
    notice.timeSensitive = true;
    notice.info = {
        {QStringLiteral("source"), QString::fromStdString(source.id)},
        {QStringLiteral("entity"), QString::fromStdString(source.entityId)},
        {QStringLiteral("state"), QString::fromStdString(Notices::sourceKey(source.id, code))}};
    const std::string codeText(code);
    if (problem.problem == Notices::SourceProblem::Case::credentials) {
        const auto name = plainNoticeName(mailboxName(source.displayName));
        notice.title = noticeText(
            L("%@ needs a new password", {name}, "Notification title; the mailbox's name."));
        notice.body = noticeText(
            L("%@ refused the password. Open Sources to update it. (%@)", {name, codeText},
              "Notification body; the mailbox's name, then the failure's code."));
        return notice;
    }
    // The server says more than the mailbox's name when it cannot be reached.
    auto where = mailboxName(source.displayName);
    // The host is tested in its cleaned form, so one made only of spaces falls back to the mailbox
    // name. The raw value is kept because plainNoticeName cleans whichever was chosen.
    if (source.host && !plain(*source.host).isEmpty())
        where = *source.host;
    const auto name = plainNoticeName(where);
    notice.title = noticeText(
        L("Can't reach %@", {name}, "Notification title; the mail server's or mailbox's name."));
    // Without a start time the duration is 0, and a clock set back can make it negative; both take
    // the first branch, which names no duration. 2 to 119 minutes are told in minutes, longer
    // spans in whole hours rounded down: 179 minutes give 2 hours. These limits keep the number
    // shown at 2 or more, so the plural wording fits.
    const auto minutes =
        problem.since ? std::chrono::floor<std::chrono::minutes>(now - *problem.since).count() : 0;
    const auto tries = static_cast<long long>(problem.tries);
    if (minutes <= 1) {
        notice.body =
            noticeText(L("Tried %lld times. Check the server name or your connection.", {tries},
                         "Notification body; how many times the mail server was tried."));
    } else if (minutes < 120) {
        notice.body = noticeText(
            L("Tried %lld times over %lld minutes. Check the server name or your connection.",
              {tries, static_cast<long long>(minutes)},
              "Notification body; how many times the mail server was tried, then over how many "
              "minutes."));
    } else {
        notice.body = noticeText(
            L("Tried %lld times over %lld hours. Check the server name or your connection.",
              {tries, static_cast<long long>(minutes / 60)},
              "Notification body; how many times the mail server was tried, then over how many "
              "hours."));
    }
    return notice;
}

Notice period(const Notices::PeriodNotice& notice, const QString& label) {
    Notice made;
    made.id = QStringLiteral("period-") + QString::fromStdString(notice.period.id);
    made.thread = QStringLiteral("period");
    made.info = {{QStringLiteral("period"), QString::fromStdString(notice.period.id)},
                 {QStringLiteral("entity"), QString::fromStdString(notice.period.entityId)},
                 {QStringLiteral("state"), QString::fromStdString(notice.key())}};
    const auto name = label.toStdString();
    // Pending documents alone decide: with 4 approved and 1 pending the notice says waiting and
    // doesn't mention the 4. Both forms share the id, so the ready notice replaces the waiting one
    // of the same period.
    if (notice.pending > 0) {
        made.kind = NoticeKind::periodWaiting;
        made.title = noticeText(L("%@ has %lld documents waiting",
                                  {name, static_cast<long long>(notice.pending)},
                                  "A period such as October"));
        made.body =
            noticeText(L("Review them to hand %@ off.", {name}, "A period such as October"));
    } else {
        made.kind = NoticeKind::periodReady;
        made.title = noticeText(L("%@ is ready to hand off", {name}, "A period such as October"));
        made.body = noticeText(L("%lld approved documents, nothing waiting.",
                                 {static_cast<long long>(notice.approved)},
                                 "Notification body; how many documents of the period are "
                                 "approved."));
    }
    return made;
}

std::optional<std::string> amountText(const IssuedInvoiceRecord& invoice) {
    const auto total = invoice.total();
    if (!total)
        return std::nullopt;
    return Interface::amount(*total);
}

Notice overdueGroup(const std::vector<IssuedInvoiceRecord>& invoices,
                    const std::map<std::string, InvoiceFacts>& facts, bool details,
                    LocalDate today) {
    Notice notice;
    // The day makes the id, so a second group on the same day replaces the first. No info is set,
    // because the notice stands for several invoices and not for one.
    notice.id = QStringLiteral("overdue-") + QString::fromStdString(today.iso());
    notice.kind = NoticeKind::invoices;
    notice.thread = QStringLiteral("income");
    notice.title =
        noticeText(L("%lld invoices are overdue", {static_cast<long long>(invoices.size())},
                     "Notification title; how many issued invoices are overdue."));
    std::vector<std::string> names;
    for (std::size_t at = 0; at < invoices.size() && at < 3; ++at) {
        const auto& invoice = invoices[at];
        const auto found = facts.find(invoice.id);
        // An invoice without an entry counts as one with empty facts: it is named by its number
        // and shows no amount.
        const InvoiceFacts known = found == facts.end() ? InvoiceFacts{} : found->second;
        auto name =
            details && !known.client.empty() ? known.client : plainNoticeName(invoice.number);
        // Here `details` governs client names only. An amount is shown whenever the facts hold
        // one, so permission for amounts must be settled when the facts are built.
        if (known.amount)
            name += " (" + *known.amount + ")";
        names.push_back(std::move(name));
    }
    // The cast comes before the subtraction, so two invoices give -1 and no "more" rather than a
    // huge unsigned number. Five invoices give "and 2 more".
    const auto more = static_cast<std::int64_t>(invoices.size()) - 3;
    notice.body = noticeText(namesAndMore(joinedNoticeParts(names, ", "), more));
    return notice;
}

Notice overdueInvoice(const IssuedInvoiceRecord& invoice, const InvoiceFacts& facts,
                      LocalDate today) {
    Notice notice;
    notice.id = QStringLiteral("overdue-") + QString::fromStdString(invoice.id);
    notice.kind = NoticeKind::invoice;
    notice.thread = QStringLiteral("income");
    notice.info = {{QStringLiteral("invoice"), QString::fromStdString(invoice.id)},
                   {QStringLiteral("entity"), QString::fromStdString(invoice.entityId)}};
    notice.title = noticeText(L("Invoice %@ is overdue", {plainNoticeName(invoice.number)},
                                "Notification title; the issued invoice's number."));
    // Unknown parts are left out, but the day count is put in every time, so the line still says
    // something without client, due date and amount.
    std::vector<std::string> parts;
    if (!facts.client.empty())
        parts.push_back(facts.client);
    if (invoice.dueDate)
        parts.push_back(L("due %@", {Format::shortDate(invoice.dueDate)},
                          "Part of an overdue invoice's notification; the day it was due."));
    // Calendar days, not hours: due on 30 March and seen on 2 April gives 3. Without a due date
    // the count is 0; a due date after today would make it negative, so the invoice must already
    // be overdue.
    const auto days = invoice.dueDate ? today.dayNumber() - invoice.dueDate->dayNumber() : 0;
    parts.push_back(L("%lld days", {static_cast<long long>(days)},
                      "Part of an overdue invoice's notification; how many days overdue."));
    if (facts.amount)
        parts.push_back(*facts.amount);
    notice.body = noticeText(joinedNoticeParts(parts, Interface::separator()));
    return notice;
}

Notice backup(const Notices::BackupProblem& problem, std::optional<LocalDate> sinceDay,
              const QString& backupMessage) {
    Notice notice;
    notice.id = QStringLiteral("backup");
    notice.kind = NoticeKind::backup;
    notice.thread = QStringLiteral("backup");
    // The cases share one id, so the latest backup problem replaces the one before. `sinceDay`
    // matters only to the unreachable case, `backupMessage` only to the failed one.
    switch (problem.problem) {
    case Notices::BackupProblem::Case::unreachable:
        notice.title = noticeText(L("Backup folder not available", {},
                                    "Notification title when the backup folder is out of reach."));
        notice.body = noticeText(
            L("Not available since %@. Plug the disk in or choose another folder; the next "
              "backup will catch up.",
              {Format::shortDate(sinceDay)},
              "Notification body; the day since when the backup folder is out of reach."));
        break;
    case Notices::BackupProblem::Case::stale:
        notice.title = noticeText(L("Your backup copy is %lld days old",
                                    {static_cast<long long>(problem.days)},
                                    "Notification title; how many days old the backup is."));
        notice.body = noticeText(
            L("Open Backup to back up now.", {}, "Notification body of an old backup copy."));
        break;
    case Notices::BackupProblem::Case::failed:
        notice.title = noticeText(
            L("The backup copy failed", {}, "Notification title when a backup copy failed."));
        notice.body = !backupMessage.isEmpty()
                          ? backupMessage
                          : noticeText(L("Open Backup for details.", {},
                                         "Notification body of a failed backup copy."));
        break;
    }
    return notice;
}

Notice storeCheck(const StoreCheck::Report& report) {
    Notice notice;
    notice.id = QStringLiteral("backup-check");
    notice.kind = NoticeKind::backupCheck;
    notice.thread = QStringLiteral("backup");
    notice.title = noticeText(L("Backup check found a problem", {},
                                "Notification title when the store check found problems."));
    // The first match wins and the rest goes unsaid: with the database "OK", 0 mismatched files, 2
    // missing originals and 5 serious problems, the body tells of the 2 originals.
    if (report.database != "OK") {
        notice.body = noticeText(
            L("The store's database file is damaged. Open Backup for details.", {},
              "Notification body when the store check found the database file damaged."));
    } else if (const auto mismatched = report.mismatched(); mismatched > 0) {
        notice.body =
            noticeText(L("%lld files don't match their checksum. Open Backup for details.",
                         {static_cast<long long>(mismatched)},
                         "Notification body; how many files differ from their "
                         "checksum."));
    } else if (const auto missing = report.missing(); missing > 0) {
        notice.body = noticeText(L("%lld originals are missing. Open Backup for details.",
                                   {static_cast<long long>(missing)},
                                   "Notification body; how many originals are missing."));
    } else if (const auto serious = report.serious(); !serious.empty()) {
        notice.body = noticeText(L("%lld problems found. Open Backup for details.",
                                   {static_cast<long long>(serious.size())},
                                   "Notification body; how many problems the store check found."));
    } else {
        // What is left when none of the tests above match. A report without findings would end
        // here too, so the need for attention must be decided before the call.
        notice.body = noticeText(
            L("The database or the search index didn't pass. Open Backup for details.", {},
              "Notification body when the database or the search index failed the check."));
    }
    return notice;
}

Notice diskNearlyFull(std::int64_t waiting) {
    Notice notice;
    // An id of its own with the backup kind: the notice stands beside a backup notice instead of
    // replacing it, yet offers the same "open-backup" action.
    notice.id = QStringLiteral("disk-nearly-full");
    notice.kind = NoticeKind::backup;
    notice.thread = QStringLiteral("backup");
    notice.title = noticeText(L("The disk is nearly full", {},
                                "Notification title when files wait for space on the store's "
                                "disk."));
    notice.body = noticeText(IntakeSentences::diskNearlyFull(waiting));
    return notice;
}

} // namespace rz::NoticeTexts
