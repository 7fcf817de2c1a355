#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "income/Notices.h"
#include "notify/Notice.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/SourceRecord.h"
#include "store/StoreCheck.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The notices the model raises about the books, built from what the notice
// policy decided is due. Every text goes through the interface language;
// names that come from outside (vendors, clients, mailboxes, servers) are
// put in as plain single-line text.
namespace NoticeTexts {

// Outside text as a notice shows it: control characters and line breaks
// become spaces, and spaces around it go.
QString plain(std::string_view outside);

// "review": the batch's count as title; the vendor names as body only when
// `details` allows, the first three and then how many more.
Notice review(const Notices::ReviewBatch& batch, bool details);

// How a failed mailbox sync is reported: the failure's code and whether the
// server refused the password. Anything but an IMAP failure counts as a
// connection failure.
struct SyncFailure {
    std::string code;
    bool credentials = false;

    bool operator==(const SyncFailure&) const = default;
};
SyncFailure syncFailure(const std::exception& failure);

// The mailbox part of a source's display name: what follows the last " · ",
// or the whole name.
std::string mailboxName(std::string_view displayName);

// "source-<id>": a refused password, or a server that could not be reached
// for a while.
Notice source(const SourceRecord& source, const Notices::SourceProblem& problem,
              std::string_view code, Instant now);

// "period-<id>": ready to hand off, or documents still waiting. `label`
// names the period ("October 2026").
Notice period(const Notices::PeriodNotice& notice, const QString& label);

// What the overdue notices show of an invoice beyond its number.
struct InvoiceFacts {
    // The client's name; empty when unknown.
    std::string client;
    // The total, only when the user allows amounts and the invoice has one.
    std::optional<std::string> amount;
};
// The total as an amount text: the English form for EUR, USD and GBP, the
// French form for any other currency; none without total or currency.
std::optional<std::string> amountText(const IssuedInvoiceRecord& invoice);

// One notice for several overdue invoices, "overdue-<yyyy-mm-dd>". The first
// three are named by client (with `details`) or number.
Notice overdueGroup(const std::vector<IssuedInvoiceRecord>& invoices,
                    const std::map<std::string, InvoiceFacts>& facts, bool details,
                    LocalDate today);
// One notice per overdue invoice, "overdue-<invoice id>".
Notice overdueInvoice(const IssuedInvoiceRecord& invoice, const InvoiceFacts& facts,
                      LocalDate today);

// "backup": the folder out of reach since `sinceDay`, a stale copy, or a
// failed copy with the backup's own status text when there is one.
Notice backup(const Notices::BackupProblem& problem, std::optional<LocalDate> sinceDay,
              const QString& backupMessage);

// "backup-check": the first finding of the report that needs attention.
Notice storeCheck(const StoreCheck::Report& report);
// "The disk is nearly full: 3 files wait", opening the storage settings.
Notice diskNearlyFull(std::int64_t waiting);

} // namespace NoticeTexts
} // namespace rz
