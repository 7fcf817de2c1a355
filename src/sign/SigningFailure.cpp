/*
 * Builds the failures of the signing screen and turns each into its sentence for the user. The
 * named constructors decide which details a failure carries: a picture kind, a page index or
 * neither. description() then reads the case and those details, so a new case needs a constructor
 * and a sentence here.
 */
#include "sign/SigningFailure.h"

#include "core/Localized.h"
#include "pdfobjects/PdfObjectsModule.h"
#include "sign/PdfPages.h"

namespace rz {

// The number in the text is the case's position plus 1, the same as errorNumber(): tooMany gives 1
// and pageOutOfRange 2. Reordering Case changes both.
SigningFailure::SigningFailure(Case errorCase, std::optional<SignatureImageRecord::Kind> kind,
                               std::optional<std::int64_t> page)
    : Error("signing failure " + std::to_string(static_cast<int>(errorCase) + 1)), case_(errorCase),
      kind_(kind), page_(page) {}

SigningFailure SigningFailure::tooMany(SignatureImageRecord::Kind kind) {
    return SigningFailure(Case::tooMany, kind, std::nullopt);
}
// The index is kept counted from 0; only description() shifts it for the reader.
SigningFailure SigningFailure::pageOutOfRange(std::int64_t page) {
    return SigningFailure(Case::pageOutOfRange, std::nullopt, page);
}
SigningFailure SigningFailure::notFound() {
    return SigningFailure(Case::notFound, std::nullopt, std::nullopt);
}
SigningFailure SigningFailure::noOriginal() {
    return SigningFailure(Case::noOriginal, std::nullopt, std::nullopt);
}
SigningFailure SigningFailure::unreadable() {
    return SigningFailure(Case::unreadable, std::nullopt, std::nullopt);
}
SigningFailure SigningFailure::badImage() {
    return SigningFailure(Case::badImage, std::nullopt, std::nullopt);
}
SigningFailure SigningFailure::pagesUnavailable() {
    return SigningFailure(Case::pagesUnavailable, std::nullopt, std::nullopt);
}
SigningFailure SigningFailure::objectsUnavailable() {
    return SigningFailure(Case::objectsUnavailable, std::nullopt, std::nullopt);
}

// Names just the two cases that carry a value; the others give nothing.
std::optional<std::string> SigningFailure::errorCaseName() const {
    switch (case_) {
    case Case::tooMany:
        return "tooMany";
    case Case::pageOutOfRange:
        return "pageOutOfRange";
    default:
        return std::nullopt;
    }
}

std::string SigningFailure::description() const {
    switch (case_) {
    case Case::tooMany:
        if (kind_ == SignatureImageRecord::Kind::initials) {
            return L("You already have 10 saved initials. Delete one first.");
        }
        // The 10 is written into both sentences, so they have to change together with
        // Signing::picturesOfEachKind.
        return L("You already have 10 saved signatures. Delete one first.");
    case Case::pageOutOfRange:
        // Readers count pages from 1, so index 4 is reported as page 5.
        return L("The document has no page %lld.",
                 {LocalizedArgument::ungrouped(page_.value_or(0) + 1)});
    case Case::notFound:
        return L("That document isn't in the library.");
    case Case::noOriginal:
        return L("This document has no file to sign: it was recorded by hand.");
    case Case::unreadable:
        return L("The original couldn't be read as a PDF or an image.");
    case Case::pagesUnavailable:
        return PdfPages::unavailableMessage();
    case Case::objectsUnavailable:
        return PdfObjects::unavailableMessage();
    // Shares the return after the switch, which also gives the function a result on every path.
    case Case::badImage:
        break;
    }
    return L("That image couldn't be read. Try a PNG or JPEG.");
}

} // namespace rz
