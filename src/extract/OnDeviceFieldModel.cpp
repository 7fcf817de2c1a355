/*
 * Puts the wanted fields and the document text into one prompt, sends it through a session with
 * the fixed instructions, and turns the generated content into answers for those fields.
 */
#include "extract/OnDeviceFieldModel.h"

#include "extract/ModelFields.h"
#include "extract/VendorIdentification.h"

namespace rz {

std::string OnDeviceFieldModel::prompt(std::string_view text, std::span<const std::string> fields) {
    std::string out = "Find ";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += Extractor::display(fields[i]);
    }
    out += " in this document:\n\n";
    out += text;
    return out;
}

FieldAnswers OnDeviceFieldModel::read(std::string_view text, std::span<const std::string> fields) {
    if (!model_.isAvailable()) {
        return {};
    }
    // Held only for this call, so nothing said about one document carries over to the next.
    const std::unique_ptr<LanguageModelSession> session = model_.session(instructions);
    const std::string content = session->respond(prompt(text, fields), ModelFields::schema());
    return ModelFields::fromGenerated(content).answers(fields);
}

} // namespace rz
