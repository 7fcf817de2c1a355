#include "pdftools/PDFToolsFailure.h"

#include "core/FileSizeText.h"
#include "core/Localized.h"
#include "core/Pictures.h"
#include "pdfobjects/PdfObjectsModule.h"
#include "sign/PdfPages.h"

namespace rz {

PDFToolsFailure::PDFToolsFailure(Case errorCase, std::string text, std::int64_t first,
                                 std::int64_t second)
    : Error("PDF tools failure " + std::to_string(static_cast<int>(errorCase) + 1)),
      case_(errorCase), text_(std::move(text)), first_(first), second_(second) {}

PDFToolsFailure PDFToolsFailure::badRanges(std::string text) {
    return PDFToolsFailure(Case::badRanges, std::move(text), 0, 0);
}
PDFToolsFailure PDFToolsFailure::pastTheEnd(std::string text, std::int64_t pageCount) {
    return PDFToolsFailure(Case::pastTheEnd, std::move(text), pageCount, 0);
}
PDFToolsFailure PDFToolsFailure::alreadyCompact(std::int64_t before, std::int64_t after) {
    return PDFToolsFailure(Case::alreadyCompact, {}, before, after);
}
PDFToolsFailure PDFToolsFailure::redactionUnverified(std::int64_t page) {
    return PDFToolsFailure(Case::redactionUnverified, {}, page, 0);
}
PDFToolsFailure PDFToolsFailure::notFound() {
    return PDFToolsFailure(Case::notFound, {}, 0, 0);
}
PDFToolsFailure PDFToolsFailure::noOriginal() {
    return PDFToolsFailure(Case::noOriginal, {}, 0, 0);
}
PDFToolsFailure PDFToolsFailure::unreadable() {
    return PDFToolsFailure(Case::unreadable, {}, 0, 0);
}
PDFToolsFailure PDFToolsFailure::lastPage() {
    return PDFToolsFailure(Case::lastPage, {}, 0, 0);
}
PDFToolsFailure PDFToolsFailure::nothingToRedact() {
    return PDFToolsFailure(Case::nothingToRedact, {}, 0, 0);
}
PDFToolsFailure PDFToolsFailure::picturesUnavailable() {
    return PDFToolsFailure(Case::picturesUnavailable, {}, 0, 0);
}
PDFToolsFailure PDFToolsFailure::pagesUnavailable() {
    return PDFToolsFailure(Case::pagesUnavailable, {}, 0, 0);
}
PDFToolsFailure PDFToolsFailure::objectsUnavailable() {
    return PDFToolsFailure(Case::objectsUnavailable, {}, 0, 0);
}
PDFToolsFailure PDFToolsFailure::nothingToAnnotate() {
    return PDFToolsFailure(Case::nothingToAnnotate, {}, 0, 0);
}

std::optional<std::string> PDFToolsFailure::errorCaseName() const {
    switch (case_) {
    case Case::badRanges:
        return "badRanges";
    case Case::pastTheEnd:
        return "pastTheEnd";
    case Case::alreadyCompact:
        return "alreadyCompact";
    case Case::redactionUnverified:
        return "redactionUnverified";
    default:
        return std::nullopt;
    }
}

std::string PDFToolsFailure::description() const {
    switch (case_) {
    case Case::badRanges:
        return L("“%@” isn't a page range. Write it like %@.", {text_, std::string("1-3, 4, 5-8")},
                 "The text typed, then an example to type, written as typed in every language");
    case Case::pastTheEnd:
        return L("“%@” goes past the last page: the document has %lld pages.",
                 {text_, static_cast<long long>(first_)},
                 "A typed page range beyond the document's end; %@ is the range, %lld the "
                 "number of pages");
    case Case::alreadyCompact:
        return L("Already compact (%@ → %@): the original is kept as it is.",
                 {fileSizeText(first_), fileSizeText(second_)});
    case Case::redactionUnverified:
        return L("Redaction could not be verified on page %lld. The copy was not saved.",
                 {LocalizedArgument::ungrouped(first_)});
    case Case::notFound:
        return L("That document isn't in the library.");
    case Case::noOriginal:
        return L("This document has no file: it was recorded by hand.");
    case Case::unreadable:
        return L("The file couldn't be read as a PDF or an image.");
    case Case::lastPage:
        return L("A document keeps at least one page.");
    case Case::nothingToRedact:
        return L("Draw at least one box over what to remove.");
    case Case::picturesUnavailable:
        return Pictures::unavailableMessage();
    case Case::pagesUnavailable:
        return PdfPages::unavailableMessage();
    case Case::objectsUnavailable:
        return PdfObjects::unavailableMessage();
    case Case::nothingToAnnotate:
        break;
    }
    return L("Draw, write or highlight something on the page first.");
}

} // namespace rz
