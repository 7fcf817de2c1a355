#pragma once

#include "extract/FieldModel.h"
#include "extract/LanguageModel.h"

#include <span>
#include <string>
#include <string_view>

namespace rz {

// The field model on a language model of this computer: one session per
// document, asked to answer in the shape of ModelFields so that every value
// comes with the line it was copied from. It keeps nothing between calls.
class OnDeviceFieldModel final : public FieldModel {
public:
    // The instructions every session starts with.
    static constexpr std::string_view instructions =
        "You read business documents (invoices, receipts) and copy values out of them. Only use "
        "text that is in the document. For every value, also copy the whole line it appears on, "
        "character for character. If a value isn't in the document, leave it out.";

    // On the computer's own model.
    OnDeviceFieldModel() : OnDeviceFieldModel(systemLanguageModel()) {}
    // On another model that stands in for it; `model` must outlive this.
    explicit OnDeviceFieldModel(LanguageModel& model) : model_(model) {}

    // Whether the computer's own model can answer now; read anew at each call.
    // The intake is given this field model only while it holds.
    static bool isAvailable() { return systemLanguageModel().isAvailable(); }

    // "Find ", the reader phrases of `fields` joined by ", ", " in this
    // document:", two line feeds and the text.
    static std::string prompt(std::string_view text, std::span<const std::string> fields);

    // Nothing, without a session, when the model is not available. Otherwise
    // one new session's answer for the wanted fields; its errors and an answer
    // of another shape (FieldModelError) are thrown.
    FieldAnswers read(std::string_view text, std::span<const std::string> fields) override;

private:
    LanguageModel& model_;
};

} // namespace rz
