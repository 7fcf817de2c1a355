#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/DocumentRecord.h"
#include "records/VATTreatment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The display formats every screen shares: days, months, file sizes, counts,
// vendor names, VAT treatments and document kinds. Each call reads the interface
// language anew and keeps nothing. Days are shown as stored: they are laid
// out in the Gregorian calendar in UTC, never moved by this computer's zone.
// English is assembled by fixed rules; French and Arabic come from ICU's
// patterns for the interface locale (its region and digit style included).
namespace Format {

// "3 Nov 2026" in English; the locale's day, abbreviated month and year. The
// days and moments below that are shown to people keep their words together
// with no-break spaces (Interface::unbroken): a line never breaks inside one.
std::string longDate(const LocalDate& day);
// "3 Nov 2026" whatever the interface language, with plain spaces.
std::string englishLongDate(const LocalDate& day);
// "3 Nov" in English; the locale's day and abbreviated month; "—" for none.
std::string shortDate(const std::optional<LocalDate>& day);
// "November 2026" in English; the locale's wide month and year. The day is ignored.
std::string monthYear(const LocalDate& day);
// "November" in English; the locale's stand-alone month name. A number
// outside 1 to 12 gives its decimal text.
std::string monthName(std::int64_t month);
// "12.3 MB", "12,3 Mo": one decimal in the interface's decimal mark and
// digits, the unit localized.
std::string megabytes(std::int64_t bytes);
// Whole kilobytes (at least 1) below a million bytes, megabytes from there.
std::string size(std::int64_t bytes);
// A file's caption under its page, in two parts: its name, and its size
// after the line's separator ("· 48 KB", "، ٤٨ كيلوبايت"; empty without a
// byte count, the size alone without a name). Drawn apart, a name cut to
// fit never cuts the size.
struct FileCaption {
    std::string name;
    std::string size;
    bool operator==(const FileCaption&) const = default;
};
FileCaption fileCaption(std::string_view name, const std::optional<std::int64_t>& bytes);
// A count as every text writes it (Interface::count): grouped by thousands
// like an amount ("1,234", "1 234" with a no-break space, "١٬٢٣٤").
std::string count(std::int64_t value);
// A year names and does not count: its digits stay together ("2026").
std::string year(std::int64_t year);
// The name without trailing legal-form words ("Acme Widgets GmbH" → "Acme
// Widgets"); a single word always stays.
std::string shortVendor(std::string_view name);
std::string treatment(VATTreatment treatment);
std::string kind(DocumentRecord::Kind kind);
// A moment in the time zone `zone`: with the ICU pattern `format` in British
// English when `english`, else with the interface locale's best pattern for
// `skeleton`; empty when ICU cannot format.
std::string moment(Instant when, const std::string& zone, bool english, std::string_view format,
                   std::string_view skeleton);
// A folder as the panes show it: under the home folder from "~" on, "—"
// for none; a folder that only begins with the home folder's letters stays
// whole.
std::string shownFolder(std::string_view path, std::string_view home);
// A folder listed by its own name first, then where it lies:
// "inbox · ~/Documents/scanner" for "~/Documents/scanner/inbox", so that a
// cut line still names the folder. A folder without a parent stays whole.
std::string folderFirst(std::string_view path);

} // namespace Format
} // namespace rz
