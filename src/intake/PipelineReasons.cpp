/*
 * Stateless helpers that the stages of an intake run call for small answers: the wording of review
 * reasons, file types, the extractor's knowledge of the business, and dates. Names go through
 * pathExtension, whose lower-cased result drives both the type table and the choice of wording for
 * files that need a PDF first. Text that may be malformed, such as stored JSON, is parsed without
 * exceptions and falls back to an empty answer, while database errors pass through to the caller.
 * The one thing kept between calls is a file-type handle for each thread.
 */
#include "intake/PipelineReasons.h"

#include "ledger/Edits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <magic.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <utility>

namespace rz {
namespace {

constexpr std::string_view fallbackMime = "application/octet-stream";

// Keys are lower case because they are compared with what pathExtension returns. "heif" shares the
// type of "heic", so the two can't be told apart by type afterwards.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> mimeByExtension{{
    {"pdf", "application/pdf"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"heic", "image/heic"},
    {"heif", "image/heic"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"xml", "application/xml"},
}};

// One libmagic handle a thread: a handle is not safe to share, and loading
// its database costs a few milliseconds, so each thread keeps its own.
struct ContentMagic {
    magic_t cookie = nullptr;
    // True once the database has loaded. It is set in the constructor alone, so a thread whose
    // load failed answers with the fallback type for the rest of its life.
    bool loaded = false;
    ContentMagic() {
        // Only the type; never look inside compressed data.
        cookie = magic_open(MAGIC_MIME_TYPE | MAGIC_NO_CHECK_COMPRESS | MAGIC_NO_CHECK_ENCODING);
        // A null path asks libmagic for its default database, and 0 means success. The handle is
        // tested first because magic_open returns null on failure.
        loaded = cookie && magic_load(cookie, nullptr) == 0;
    }
    ~ContentMagic() {
        // Tests the handle rather than the loaded flag, since a handle whose database failed to
        // load still has to be closed.
        if (cookie) {
            magic_close(cookie);
        }
    }
    // A copy would hold the same handle and close it a second time.
    ContentMagic(const ContentMagic&) = delete;
    ContentMagic& operator=(const ContentMagic&) = delete;
};

// The exact decimal of a JSON number as the scheme wrote it: whole numbers
// as they are, others by their shortest text that reads back the same.
std::optional<Decimal> schemeRate(const nlohmann::json& number) {
    // Unsigned is asked first because nlohmann also answers true to is_number_integer for unsigned
    // values, and one above the signed 64-bit maximum would not survive the signed read below.
    if (number.is_number_unsigned()) {
        return Decimal::fromText(std::to_string(number.get<std::uint64_t>()));
    }
    if (number.is_number_integer()) {
        return Decimal::fromText(std::to_string(number.get<std::int64_t>()));
    }
    // Fixed notation writes no exponent, so tiny and huge doubles turn into long runs of zeros or
    // digits; 400 characters leave room for them. A rate of 5.5 becomes "5.5" and 21.0 becomes
    // "21".
    std::array<char, 400> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(),
                                            number.get<double>(), std::chars_format::fixed);
    if (error != std::errc()) {
        return std::nullopt;
    }
    return Decimal::fromText(
        std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
}

} // namespace

namespace PipelineReasons {

ReviewReason flagReason(std::string_view flag, std::string_view fileName) {
    // Code and text both start as the flag. The branches replace the text alone, so the code stays
    // the flag whichever branch runs.
    ReviewReason reason{std::string(flag), std::string(flag)};
    if (flag == "NO_TEXT") {
        reason.text = "Couldn't read any text on this document.";
    } else if (flag == "OCR_LOW_CONFIDENCE") {
        reason.text = "The scan is hard to read \u2014 check the values.";
    } else if (flag == "LOW_RESOLUTION") {
        reason.text = "The image is small \u2014 check the values.";
    } else if (flag == "PDF_ENCRYPTED") {
        reason.text = "This PDF is password-protected, so Rizozazez Zudur can't read it.";
    } else if (flag == "NEEDS_PDF") {
        // The extension arrives lower-cased, so "Q1.XLSX" gets the spreadsheet wording. Every
        // other extension gets the Word wording.
        if (pathExtension(fileName) == "xlsx") {
            reason.text = "Rizozazez Zudur can't read spreadsheets yet. Open it in your "
                          "spreadsheet program, export a PDF, then add the PDF.";
            reason.args = std::map<std::string, std::string>{{"format", "sheet"}};
        } else {
            reason.text = "Rizozazez Zudur can't read Word files yet. Open it in your word "
                          "processor, export a PDF, then add the PDF.";
            reason.args = std::map<std::string, std::string>{{"format", "word"}};
        }
    }
    return reason;
}

ReviewReason newVendor(const std::string& vendorName) {
    ReviewReason reason{"VENDOR_NEW", "First document from " + vendorName +
                                          (vendorName.ends_with('.') ? "" : ".")};
    reason.field = "vendor";
    reason.args = std::map<std::string, std::string>{{"vendor", vendorName}};
    return reason;
}

ReviewReason negativeLine(std::string_view amount) {
    ReviewReason reason{"PAYOUT_NEGATIVE_LINE",
                        "This payout includes a refund of " + std::string(amount) +
                            ". Rizozazez Zudur booked it under fees; record a credit note if you "
                            "issued one."};
    reason.field = "total";
    reason.args = std::map<std::string, std::string>{{"amount", std::string(amount)}};
    return reason;
}

std::string pathExtension(std::string_view fileName) {
    const auto slash = fileName.find_last_of('/');
    const std::string_view last =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    // The dot is looked for after the last slash, so "scans.v2/invoice" has no extension instead
    // of "v2/invoice". A name ending in a dot gives an empty extension, the same as one without a
    // dot.
    const auto dot = last.find_last_of('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string extension(last.substr(dot + 1));
    // Only ASCII letters change, whatever the locale, so the bytes of a UTF-8 name pass through
    // untouched.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return extension;
}

// Leans towards false: true makes classify drop an unreadable PDF as empty, while false lets it be
// kept. Empty data gives true.
bool holdsNoPage(std::span<const std::uint8_t> data) {
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    if (bytes.find("/ObjStm") != std::string_view::npos) {
        return false;
    }
    // A page is the name /Page itself; /Pages (the tree that only points at
    // pages), /PageLabels, /PageMode and the like are found in a catalog
    // whose pages may all be gone.
    for (std::size_t at = bytes.find("/Page"); at != std::string_view::npos;
         at = bytes.find("/Page", at + 1)) {
        // Five is the length of "/Page". What follows decides: "/Page/Parent" or "/Page" at the
        // very end counts as a page, while the "s" of "/Pages" sends the search on.
        const std::size_t after = at + 5;
        if (after == bytes.size() || !std::isalnum(static_cast<unsigned char>(bytes[after]))) {
            return false;
        }
    }
    return true;
}

std::string mime(std::string_view fileName) {
    const auto extension = pathExtension(fileName);
    for (const auto& [known, type] : mimeByExtension) {
        if (extension == known) {
            return std::string(type);
        }
    }
    return std::string(fallbackMime);
}

std::string contentMime(std::span<const std::uint8_t> data) {
    // Built on a thread's first call and closed when that thread ends.
    thread_local ContentMagic magic;
    if (!magic.loaded || data.empty()) {
        return std::string(fallbackMime);
    }
    const char* type = magic_buffer(magic.cookie, data.data(), data.size());
    // An answer without a slash is not a MIME type, so it is treated like a failure.
    if (!type || std::string_view(type).find('/') == std::string_view::npos) {
        return std::string(fallbackMime);
    }
    // The text belongs to the handle and the next call may overwrite it; the std::string return
    // type copies it out.
    return type;
}

std::vector<VendorInfo> vendorInfos(std::string_view entityId, Connection& connection) {
    // Only this business's aliases are read: another business's vendors
    // never show here anyway.
    std::map<std::string, std::vector<std::string>> aliases;
    // Aliases are gathered by vendor id before the vendors are read, so two queries serve any
    // number of vendors.
    connection.forEachRow("SELECT a.vendor_id, a.alias FROM vendor_alias a "
                          "JOIN vendor v ON v.id = a.vendor_id WHERE v.entity_id = ?",
                          {std::string(entityId)}, [&](const Row& row) {
                              aliases[row.get<std::string>(0)].push_back(row.get<std::string>(1));
                          });
    std::vector<VendorInfo> vendors;
    connection.forEachRow(
        "SELECT id, name, vat_number, iban, country, email_domains_json FROM vendor "
        "WHERE entity_id = ?",
        {std::string(entityId)}, [&](const Row& row) {
            VendorInfo vendor;
            vendor.id = row.get<std::string>(0);
            vendor.name = row.get<std::string>(1);
            if (const auto found = aliases.find(vendor.id); found != aliases.end()) {
                vendor.aliases = found->second;
            }
            vendor.vatNumber = row.get<std::optional<std::string>>(2);
            vendor.iban = row.get<std::optional<std::string>>(3);
            vendor.country = row.get<std::optional<std::string>>(4);
            if (const auto domains = row.get<std::optional<std::string>>(5)) {
                const auto parsed = nlohmann::json::parse(*domains, nullptr, false);
                // Text that doesn't parse comes back as a discarded value, which is no array. The
                // list is taken whole or not at all: ["a.example", 5] adds no domain.
                if (parsed.is_array() &&
                    std::all_of(parsed.begin(), parsed.end(),
                                [](const nlohmann::json& d) { return d.is_string(); })) {
                    for (const auto& domain : parsed) {
                        vendor.emailDomains.push_back(domain.get<std::string>());
                    }
                }
            }
            vendors.push_back(std::move(vendor));
        });
    return vendors;
}

std::vector<Decimal> rates(const std::optional<std::string>& vatScheme) {
    if (!vatScheme) {
        return {};
    }
    const auto scheme = nlohmann::json::parse(*vatScheme, nullptr, false);
    if (!scheme.is_object()) {
        return {};
    }
    const auto member = scheme.find("rates");
    if (member == scheme.end() || !member->is_array()) {
        return {};
    }
    std::vector<Decimal> found;
    for (const auto& rate : *member) {
        // One unusable entry empties the whole answer, so a caller never gets a partial list: [21,
        // 9, "0"] gives no rates, not two.
        if (!rate.is_number()) {
            return {};
        }
        auto exact = schemeRate(rate);
        if (!exact) {
            return {};
        }
        found.push_back(*exact);
    }
    return found;
}

LocalDate localToday(Instant instant) {
    // Floor rounds towards the past, also for instants before 1970 whose count is negative. ICU's
    // UDate counts milliseconds from the same epoch.
    const auto milliseconds =
        std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the new time zone. ICU calls given a failed status do
    // nothing, so one check after the last call covers them all.
    icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
    calendar.setTime(static_cast<UDate>(milliseconds), status);
    const auto year = calendar.get(UCAL_EXTENDED_YEAR, status);
    // ICU numbers months from 0, so January reads as 0 and becomes 1 here.
    const auto month = calendar.get(UCAL_MONTH, status) + 1;
    const auto day = calendar.get(UCAL_DATE, status);
    if (U_SUCCESS(status)) {
        if (auto date = LocalDate::make(year, month, day)) {
            return *date;
        }
    }
    // The calendar could not tell: the day in UTC.
    return LocalDate::fromDayNumber(
        std::chrono::floor<std::chrono::days>(instant).time_since_epoch().count());
}

std::string eInvoiceExplanation(const EInvoice& invoice) {
    return "e-invoice data (" + invoice.syntaxLabel() + ")";
}

std::string json(const std::vector<ReviewReason>& reasons) {
    return Edits::json(nlohmann::json(reasons));
}

void confirmNet(std::string_view documentId, Connection& connection) {
    // Raises and never lowers: 0.80 becomes 0.97 and 0.99 stays. followUp calls this in the same
    // write that records the line items, so both are kept or neither is.
    connection.execute("UPDATE field SET confidence = max(confidence, 0.97) "
                       "WHERE document_id = ? AND name = 'net' AND superseded_by IS NULL",
                       {std::string(documentId)});
}

} // namespace PipelineReasons

} // namespace rz
