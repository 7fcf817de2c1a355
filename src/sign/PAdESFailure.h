#pragma once

#include "core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz::PAdES {

// Why a PDF cannot be signed. Every case has a sentence for the user.
class Failure : public Error {
public:
    enum class Case {
        structure, // a detail naming what could not be read
        locked,    // the name of the certifying signer
        notAPDF,
        tooBig,
        // Signing while the caller waits did not finish within its time limit.
        timedOut,
    };

    static Failure structure(std::string detail);
    static Failure locked(std::string signer);
    static Failure notAPDF();
    static Failure tooBig();
    static Failure timedOut();

    Case errorCase() const { return case_; }
    // The detail of `structure`, the signer of `locked`; empty otherwise.
    const std::string& text() const { return text_; }

    // The sentence shown to the user, in the interface language.
    std::string description() const;

    bool operator==(const Failure& other) const {
        return case_ == other.case_ && text_ == other.text_;
    }
    std::string errorDomain() const override { return "Sign.PAdES.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }
    std::optional<std::string> errorCaseName() const override;

private:
    Failure(Case errorCase, std::string text);

    Case case_;
    std::string text_;
};

} // namespace rz::PAdES
