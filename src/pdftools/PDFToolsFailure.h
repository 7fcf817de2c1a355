#pragma once

#include "core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// The one failure of every PDF tool; reached as `PDFTools::Failure`. Every
// case has a sentence for the user. Two failures are equal when their case
// and payload are.
class PDFToolsFailure : public Error {
public:
    enum class Case {
        badRanges,           // the text that could not be read as page ranges
        alreadyCompact,      // the sizes before and after, in bytes
        redactionUnverified, // the page, counted from 1
        notFound,
        noOriginal,
        unreadable,
        lastPage,
        nothingToRedact,
        nothingToAnnotate,
        pastTheEnd, // a range read well that goes beyond the last page, with the page count
        picturesUnavailable, // the pictures module is missing from the installation
        pagesUnavailable,    // the PDF pages module is missing from the installation
        objectsUnavailable,  // the PDF objects module is missing from the installation
    };

    static PDFToolsFailure badRanges(std::string text);
    static PDFToolsFailure alreadyCompact(std::int64_t before, std::int64_t after);
    static PDFToolsFailure redactionUnverified(std::int64_t page);
    static PDFToolsFailure notFound();
    static PDFToolsFailure noOriginal();
    static PDFToolsFailure unreadable();
    static PDFToolsFailure lastPage();
    static PDFToolsFailure nothingToRedact();
    static PDFToolsFailure nothingToAnnotate();
    static PDFToolsFailure pastTheEnd(std::string text, std::int64_t pageCount);
    static PDFToolsFailure picturesUnavailable();
    static PDFToolsFailure pagesUnavailable();
    static PDFToolsFailure objectsUnavailable();

    Case errorCase() const { return case_; }
    const std::string& text() const { return text_; }
    std::int64_t before() const { return first_; }
    std::int64_t after() const { return second_; }
    std::int64_t page() const { return first_; }
    std::int64_t pageCount() const { return first_; }

    // The sentence shown to the user, in the interface language.
    std::string description() const;

    bool operator==(const PDFToolsFailure& other) const {
        return case_ == other.case_ && text_ == other.text_ && first_ == other.first_ &&
               second_ == other.second_;
    }
    std::string errorDomain() const override { return "Tools.PDFTools.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }
    std::optional<std::string> errorCaseName() const override;

private:
    PDFToolsFailure(Case errorCase, std::string text, std::int64_t first, std::int64_t second);

    Case case_;
    std::string text_;
    std::int64_t first_;
    std::int64_t second_;
};

} // namespace rz
