#pragma once

#include "core/Error.h"
#include "records/SignatureImageRecord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// Why a signature picture cannot be saved or a signed copy drawn; reached
// as `Signing::Failure`. Every case has a sentence for the user.
class SigningFailure : public Error {
public:
    enum class Case {
        tooMany,        // the kind of picture of which ten are saved
        pageOutOfRange, // the page index asked for, counted from 0
        notFound,
        noOriginal,
        unreadable,
        badImage,
        pagesUnavailable,   // the PDF pages module is missing from the installation
        objectsUnavailable, // the PDF objects module is missing from the installation
    };

    static SigningFailure tooMany(SignatureImageRecord::Kind kind);
    static SigningFailure pageOutOfRange(std::int64_t page);
    static SigningFailure notFound();
    static SigningFailure noOriginal();
    static SigningFailure unreadable();
    static SigningFailure badImage();
    static SigningFailure pagesUnavailable();
    static SigningFailure objectsUnavailable();

    Case errorCase() const { return case_; }
    std::optional<SignatureImageRecord::Kind> kind() const { return kind_; }
    std::optional<std::int64_t> page() const { return page_; }

    // The sentence shown to the user, in the interface language.
    std::string description() const;

    bool operator==(const SigningFailure& other) const {
        return case_ == other.case_ && kind_ == other.kind_ && page_ == other.page_;
    }
    std::string errorDomain() const override { return "Sign.Signing.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }
    std::optional<std::string> errorCaseName() const override;

private:
    SigningFailure(Case errorCase, std::optional<SignatureImageRecord::Kind> kind,
                   std::optional<std::int64_t> page);

    Case case_;
    std::optional<SignatureImageRecord::Kind> kind_;
    std::optional<std::int64_t> page_;
};

} // namespace rz
