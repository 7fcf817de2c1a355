#include "pdftools/PDFTools.h"

#include "core/UUIDv7.h"
#include "pdfobjects/PdfObjectsModule.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Hashing.h"
#include "store/Store.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>
#include <system_error>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

constexpr auto stampPositions = rawTextCases<StampPosition>({
    {StampPosition::topRight, "topRight"},
    {StampPosition::topLeft, "topLeft"},
    {StampPosition::center, "center"},
    {StampPosition::bottomRight, "bottomRight"},
    {StampPosition::bottomLeft, "bottomLeft"},
});

constexpr auto pageFits = rawTextCases<PDFTools::PageFit>({
    {PDFTools::PageFit::image, "image"},
    {PDFTools::PageFit::a4, "a4"},
    {PDFTools::PageFit::letter, "letter"},
});

// A name drawn again this many times is given up on: nine hundred numbers
// a second are far more than anyone saves.
constexpr int copyNameAttempts = 50;

// A whole number from 100 to 999 from the system's secure random generator.
std::int64_t secureCopyNumber() {
    std::uint32_t random = 0;
    while (RAND_bytes(reinterpret_cast<unsigned char*>(&random), sizeof random) != 1) {
    }
    return 100 + static_cast<std::int64_t>(random % 900);
}

std::optional<std::int64_t> copyPageCount(PDFTools::ByteView data) {
    const std::optional<PDFDocument> reopened = PDFDocument::open(data.data(), data.size());
    if (!reopened) {
        return std::nullopt;
    }
    return reopened->pageCount();
}

// The edited document's bytes; a document that cannot be written is not
// saved as an empty copy.
PDFTools::Bytes writtenPDF(const PDFDocument& document) {
    PDFTools::Bytes data = document.data();
    if (data.empty()) {
        throw PDFTools::Failure::unreadable();
    }
    return data;
}

// Takes away a copy's file that was not kept after all; best effort, as
// the failure that led here is what the caller hears about.
void removeUnsavedCopy(const Store& store, const std::string& path) {
    if (const std::optional<std::filesystem::path>& folder = store.folder()) {
        std::error_code ignored;
        std::filesystem::remove(*folder / path, ignored);
    }
}

} // namespace

RZ_RAW_TEXT_CASES(StampPosition, stampPositions);
RZ_RAW_TEXT_CASES(PDFTools::PageFit, pageFits);

PDFTools::PDFTools(Store& store, CopyNumbers numbers, std::shared_ptr<TextRecognizer> reader)
    : store_(store), numbers_(numbers ? std::move(numbers) : CopyNumbers(secureCopyNumber)),
      reader_(std::move(reader)) {}

PDFTools::Source PDFTools::sourcePDF(std::string_view documentID) const {
    const std::optional<DocumentRecord> document =
        store_.writer().read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {std::string(documentID)});
        });
    if (!document) {
        throw Failure::notFound();
    }
    if (!document->originalPath) {
        throw Failure::noOriginal();
    }
    // Every tool opens, edits and writes the PDF through the module.
    if (!PdfObjects::available()) {
        throw Failure::objectsUnavailable();
    }
    Bytes bytes = store_.readFile(*document->originalPath);
    const auto stored = static_cast<std::int64_t>(bytes.size());
    if (std::optional<PDFDocument> pdf = PDFDocument::open(bytes); pdf && pdf->pageCount() > 0) {
        return Source{*document, std::move(*pdf), std::move(bytes), stored};
    }
    Bytes drawn;
    try {
        drawn = redraw(bytes);
    } catch (const Failure&) {
        throw Failure::unreadable();
    }
    std::optional<PDFDocument> pdf = PDFDocument::open(drawn);
    if (!pdf || pdf->pageCount() < 1) {
        throw Failure::unreadable();
    }
    return Source{*document, std::move(*pdf), std::move(drawn), stored};
}

DerivedFileRecord PDFTools::save(ByteView data, std::string_view documentID, std::string_view op,
                                 const std::optional<std::string>& params, Instant now) {
    const std::string folder = "derived/" + std::string(documentID) + "/";
    const std::string prefix = folder + "tools-" + std::string(op) + "-" + fileStamp(now);
    std::string path;
    // Two copies saved in the same second may draw the same digits: the
    // later one draws again rather than fail.
    for (int attempt = 1;; ++attempt) {
        path = prefix + std::to_string(numbers_()) + ".pdf";
        try {
            store_.writeFile(data, path);
            break;
        } catch (const OriginalsError& failure) {
            // Refused before anything was written: a name already taken
            // holds someone else's file, which stays.
            if (failure.errorCase() != OriginalsError::Case::alreadyExists ||
                attempt >= copyNameAttempts) {
                throw;
            }
        } catch (...) {
            // Cut short while writing: what was written is ours.
            removeUnsavedCopy(store_, path);
            throw;
        }
    }
    const DerivedFileRecord copy = DerivedFileRecord::create(
        UUIDv7::make(now), std::string(documentID), std::string(op), path, Hashing::sha256Hex(data),
        static_cast<std::int64_t>(data.size()), copyPageCount(data), now, params);
    try {
        store_.writer().write([&](Connection& connection) {
            Record::insert(connection, copy);
            const std::optional<DocumentRecord> document =
                Record::fetchOne<DocumentRecord>(connection, {std::string(documentID)});
            if (document) {
                Record::insert(connection, EventRecord{.id = UUIDv7::make(now),
                                                       .entityId = document->entityId,
                                                       .documentId = document->id,
                                                       .at = now,
                                                       .kind = EventRecord::Kind::edited,
                                                       .summary = "Copy made: " + opName(op),
                                                       .detailsJson = std::nullopt});
            }
        });
    } catch (...) {
        // A file without its row is a copy no list shows and nothing ever
        // removes.
        removeUnsavedCopy(store_, path);
        throw;
    }
    return copy;
}

std::vector<DerivedFileRecord> PDFTools::copies(std::string_view documentID) const {
    return store_.writer().read([&](Connection& connection) {
        return Record::fetchAll<DerivedFileRecord>(connection,
                                                   {.where = "document_id = ?",
                                                    .arguments = {std::string(documentID)},
                                                    .orderBy = "created_at DESC"});
    });
}

PDFTools::Bytes PDFTools::data(const DerivedFileRecord& copy) const {
    return store_.readFile(copy.path);
}

void PDFTools::useForAccountant(std::string_view documentID,
                                const std::optional<DerivedFileRecord>& copy) {
    store_.writer().write([&](Connection& connection) {
        connection.execute(
            "UPDATE document SET export_path_override = ? WHERE id = ?",
            {copy ? DatabaseValue(copy->path) : DatabaseValue(nullptr), std::string(documentID)});
    });
}

void PDFTools::deleteCopy(const DerivedFileRecord& copy) {
    if (const std::optional<std::filesystem::path>& folder = store_.folder()) {
        // Best effort: a copy whose file cannot be moved is still forgotten.
        try {
            Store::checkStorePath(copy.path);
            Store::checkStorePath("trash/" + copy.id + ".pdf");
            std::error_code ignored;
            std::filesystem::create_directories(*folder / "trash", ignored);
            std::filesystem::rename(*folder / copy.path, *folder / "trash" / (copy.id + ".pdf"),
                                    ignored);
        } catch (const OriginalsError&) {
        }
    }
    store_.writer().write([&](Connection& connection) {
        connection.execute(
            "UPDATE document SET export_path_override = NULL WHERE export_path_override = ?",
            {copy.path});
        Record::deleteByKey<DerivedFileRecord>(connection, {copy.id});
    });
}

DerivedFileRecord PDFTools::rotate(std::string_view documentID, const std::optional<PageSet>& pages,
                                   std::int64_t degrees, Instant now) {
    Source source = sourcePDF(documentID);
    // Only quarter turns exist for a page; anything else is rounded down to one.
    const std::int64_t turn = ((degrees % 360) + 360) % 360 / 90 * 90;
    for (std::int64_t page = 0; page < source.pdf.pageCount(); ++page) {
        if (!pages || pages->contains(page)) {
            source.pdf.setRotation(page, (source.pdf.rotation(page) + turn) % 360);
        }
    }
    return save(writtenPDF(source.pdf), documentID, "rotate",
                nlohmann::json({{"degrees", degrees}}).dump(), now);
}

DerivedFileRecord PDFTools::deletePages(std::string_view documentID, const PageSet& pages,
                                        Instant now) {
    Source source = sourcePDF(documentID);
    if (static_cast<std::int64_t>(pages.size()) >= source.pdf.pageCount()) {
        throw Failure::lastPage();
    }
    // From the highest index down, so that a removal never shifts a page
    // still to be removed.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        if (*page >= 0 && *page < source.pdf.pageCount()) {
            source.pdf.removePage(*page);
        }
    }
    return save(writtenPDF(source.pdf), documentID, "delete", std::nullopt, now);
}

DerivedFileRecord PDFTools::reorder(std::string_view documentID,
                                    const std::vector<std::int64_t>& order, Instant now) {
    const Source source = sourcePDF(documentID);
    PDFDocument reordered = PDFDocument::empty();
    for (const std::int64_t page : order) {
        if (page >= 0 && page < source.pdf.pageCount()) {
            reordered.appendPage(source.pdf, page);
        }
    }
    if (reordered.pageCount() == 0) {
        throw Failure::lastPage();
    }
    return save(writtenPDF(reordered), documentID, "reorder", std::nullopt, now);
}

std::string PDFTools::opName(std::string_view op) {
    static const std::vector<std::pair<std::string_view, std::string_view>> words{
        {"rotate", "pages rotated"},      {"delete", "pages deleted"},
        {"reorder", "pages reordered"},   {"split", "a part"},
        {"compress", "compressed"},       {"stamp", "stamped"},
        {"redact", "redacted, verified"}, {"annotate", "annotated"}};
    for (const auto& [word, summary] : words) {
        if (word == op) {
            return std::string(summary);
        }
    }
    return std::string(op);
}

std::string PDFTools::fileStamp(Instant now) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("yyyy-MM-dd-HHmmss"),
                                 icu::Locale("en_US_POSIX"), status);
    format.adoptTimeZone(icu::TimeZone::createDefault());
    const auto milliseconds = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch() /
                              std::chrono::milliseconds(1);
    icu::UnicodeString text;
    format.format(static_cast<UDate>(milliseconds), text);
    std::string stamp;
    text.toUTF8String(stamp);
    return stamp;
}

} // namespace rz
