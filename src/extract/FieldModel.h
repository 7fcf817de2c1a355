#pragma once

#include "core/Error.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// A language model's answer for one field: the value as the model copied it
// and the whole document line it says it copied it from. Nothing in it has
// been checked against the document.
struct ModelQuote {
    std::string value;
    std::string sourceText;

    bool operator==(const ModelQuote&) const = default;
};

// Field name to the model's quote; a field the model did not find is absent.
using FieldAnswers = std::map<std::string, ModelQuote, std::less<>>;

// A reader that asks a language model for the fields the rule-based extractor
// left unfilled. The intake runs with no model at all, with the computer's
// own model where there is one, or with any other implementation.
class FieldModel {
public:
    virtual ~FieldModel() = default;

    // The model's answers for `fields` (in the order their phrases appear in
    // the question) in `text`. Blocks while the model answers; throws when the
    // model fails. A model that is not available answers nothing.
    virtual FieldAnswers read(std::string_view text, std::span<const std::string> fields) = 0;
};

// A language model answered in a shape other than the one it was asked for.
// The description names the fault; it never holds the answer's text.
class FieldModelError : public Error {
public:
    enum class Case { malformedAnswer };

    static FieldModelError malformedAnswer(std::string description);

    Case errorCase() const { return case_; }

    std::string errorDomain() const override { return "Extract.FieldModelError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    FieldModelError(Case errorCase, const std::string& description);
    Case case_;
};

} // namespace rz
