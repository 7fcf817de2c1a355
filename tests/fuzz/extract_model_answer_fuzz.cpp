// A language model's answer is outside input: whatever it generates, the
// model stage must not fail, and what it files must come from the document's
// own lines, for the fields it asked, at the stage's confidence.
#include "extract/ModelStage.h"
#include "extract/OnDeviceFieldModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Gives the fuzz input, unchanged, as the answer to every prompt, so one input has to serve for
// all questions the stage asks in a run.
class Generating final : public rz::LanguageModel {
public:
    explicit Generating(std::string content) : content_(std::move(content)) {}

    bool isAvailable() const override { return true; }

    std::unique_ptr<rz::LanguageModelSession> session(std::string_view) override {
        return std::make_unique<Session>(content_);
    }

private:
    class Session final : public rz::LanguageModelSession {
    public:
        explicit Session(const std::string& content) : content_(content) {}
        std::string respond(std::string_view, std::string_view) override { return content_; }

    private:
        // Refers to the string held by the Generating object, so a session must not outlive the
        // model that made it.
        const std::string& content_;
    };

    std::string content_;
};

// Eight lines on one page, 20 points apart from 800 down to 660. Widths count bytes, so an
// accented letter takes the room of two. The last line gives the model stage Arabic text and
// digits to match against.
rz::TextDocument document() {
    const std::vector<std::string> texts = {
        "ACME SARL",           "Facture N° F-2024-017", "Date : 12/03/2024", "Échéance 11/04/2024",
        "Total HT 100.00 EUR", "TVA 20% 20.00 EUR",     "Total TTC 120.00",  "المجموع ١٢٠٫٠٠ درهم",
    };
    rz::TextPage page;
    double y = 800;
    for (const std::string& text : texts) {
        const rz::Box box{40, y, 6.0 * static_cast<double>(text.size()), 12};
        page.blocks.push_back(rz::TextBlock{
            box, rz::TextBlock::Script::latin, rz::TextBlock::Align::left, {{text, 1, box, {}}}});
        y -= 20;
    }
    return rz::TextDocument{{page}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once, since the input changes only the answer and never the document. The lines come
    // from this same document, which is what lets the source check at the end compare texts
    // exactly.
    static const rz::TextDocument doc = document();
    static const std::vector<rz::ExLine> lines = rz::exLines(doc);

    Generating model(std::string(reinterpret_cast<const char*>(data), size));
    rz::OnDeviceFieldModel reader(model);
    rz::Extraction extraction("invoice");
    // All nine fields are listed as gaps, though net and vat_rate also get a value below. That
    // tries both cases: net may be replaced by the model, while vat_rate must come through
    // unchanged.
    extraction.gaps = {"vendor", "doc_number", "doc_date", "due_date", "total",
                       "net",    "vat",        "currency", "vat_rate"};
    extraction.fields["net"] = rz::FieldValue{.name = "net", .minor = 10000, .confidence = 0.5};
    extraction.fields["vat_rate"] = rz::FieldValue{.name = "vat_rate", .text = "20"};
    // A copy taken before the stage runs; without it, fields the model filed couldn't be told from
    // those already there.
    const auto before = extraction.fields;

    rz::ModelStage::apply(extraction, doc, reader);

    // Filling a field doesn't take it off the list of gaps, so the count stays at nine.
    require(extraction.gaps.size() == 9);
    require(extraction.fields.at("vat_rate") == before.at("vat_rate"));
    for (const auto& [name, value] : extraction.fields) {
        const auto old = before.find(name);
        // A value left as it was is exempt from the checks below. An untouched net keeps its 0.5,
        // but a replaced one must carry the model method and 0.75, a number that a double holds
        // exactly.
        if (old != before.end() && old->second == value) {
            continue;
        }
        require(std::find(rz::ModelStage::askable.begin(), rz::ModelStage::askable.end(), name) !=
                rz::ModelStage::askable.end());
        require(value.name == name);
        require(value.method == rz::FieldValue::Method::model && value.confidence == 0.75);
        require(!value.text.empty() && value.page == 0);
        const std::string& source = value.source;
        // The source has to be the whole text of one line; a fragment, or words the model made up,
        // aborts.
        require(std::any_of(lines.begin(), lines.end(),
                            [&](const rz::ExLine& line) { return line.text == source; }));
    }
    return 0;
}
