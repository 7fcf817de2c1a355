#pragma once

#include "core/Error.h"
#include "core/RawValue.h"
#include "ocr/Box.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The text model could not be written or read as JSON. The description names
// the fault for developers; it never holds document text.
class TextDocumentError : public Error {
public:
    enum class Case { encodingFailed, decodingFailed };

    static TextDocumentError encodingFailed(std::string description);
    static TextDocumentError decodingFailed(std::string description);

    Case errorCase() const { return case_; }

    std::string errorDomain() const override { return "OCR.TextDocumentError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    TextDocumentError(Case errorCase, const std::string& description);
    Case case_;
};

struct TextWord {
    std::string text;
    // 0 to 1; 1.0 for a word taken from a PDF text layer.
    double conf = 0;
    Box bbox;

    bool operator==(const TextWord&) const = default;
};

struct TextLine {
    std::string text;
    // 0 to 1; for a line built from words, the mean of their confidences.
    double conf = 0;
    // For a line built from words, the union of their boxes.
    Box bbox;
    // Left to right.
    std::vector<TextWord> words;

    bool operator==(const TextLine&) const = default;
};

struct TextBlock {
    // `latin` stands for letters of any script but Arabic.
    enum class Script { latin, arabic, mixed, digits };
    enum class Align { left, right, center };

    // The union of the line boxes.
    Box bbox;
    Script script = Script::latin;
    Align align = Align::left;
    // Top to bottom.
    std::vector<TextLine> lines;

    bool operator==(const TextBlock&) const = default;
};

// A page as it is displayed: a PDF page's /Rotate is applied, so its text
// reads upright. width_pt and height_pt are the media box's size as shown
// (swapped for a quarter turn), and every box is measured from the shown
// lower-left corner of the media box; `rotation` records the turn that was
// applied. A consumer that draws into the PDF's own page space (the
// searchable copy) turns the boxes back by `rotation`.
struct TextPage {
    enum class Source { layer, ocr };

    // The page's position in the document, from 0.
    std::int64_t index = 0;
    double width_pt = 0;
    double height_pt = 0;
    // Degrees, as the reader found it (0 for an image).
    std::int64_t rotation = 0;
    std::optional<std::string> lang_guess;
    Source source = Source::layer;
    // 0 to 1; 1.0 for a page read from a text layer.
    double mean_conf = 0;
    // In reading order.
    std::vector<TextBlock> blocks;

    // Every line of every block, block by block, in stored order.
    std::vector<TextLine> lines() const;
    // Each block's lines joined by "\n", the blocks joined by "\n\n"; a block
    // without lines still takes its place between the separators.
    std::string text() const;

    bool operator==(const TextPage&) const = default;
};

// A document's text: pages of blocks of lines of words, each with its box in
// page points. Stored as JSON ("text.json"), which must stay readable for
// files already written.
struct TextDocument {
    std::vector<TextPage> pages;

    // The page texts joined by "\n\n".
    std::string text() const;

    // Compact UTF-8 JSON, keys sorted in every object, field names as declared,
    // enumerations as their names, "lang_guess" left out when absent. Throws
    // TextDocumentError::encodingFailed, producing nothing, when a number is
    // not finite or a text is not valid UTF-8.
    std::string json() const;

    // Reads what json() writes. Every key is required except "lang_guess"
    // (missing or null: absent); unknown keys are ignored. Throws
    // TextDocumentError::decodingFailed on malformed JSON, a missing key, a
    // value of the wrong type, a fraction in an integer field or an unknown
    // enumeration name.
    static TextDocument fromJson(std::string_view json);

    bool operator==(const TextDocument&) const = default;
};

std::string_view toRaw(TextBlock::Script script);
std::string_view toRaw(TextBlock::Align align);
std::string_view toRaw(TextPage::Source source);

template <>
std::optional<TextBlock::Script> fromRaw<TextBlock::Script>(std::string_view raw);
template <>
std::optional<TextBlock::Align> fromRaw<TextBlock::Align>(std::string_view raw);
template <>
std::optional<TextPage::Source> fromRaw<TextPage::Source>(std::string_view raw);

template <>
std::span<const TextBlock::Script> allCases<TextBlock::Script>();
template <>
std::span<const TextBlock::Align> allCases<TextBlock::Align>();
template <>
std::span<const TextPage::Source> allCases<TextPage::Source>();

} // namespace rz

template <>
struct std::hash<rz::TextWord> {
    std::size_t operator()(const rz::TextWord& word) const noexcept;
};
template <>
struct std::hash<rz::TextLine> {
    std::size_t operator()(const rz::TextLine& line) const noexcept;
};
template <>
struct std::hash<rz::TextBlock> {
    std::size_t operator()(const rz::TextBlock& block) const noexcept;
};
template <>
struct std::hash<rz::TextPage> {
    std::size_t operator()(const rz::TextPage& page) const noexcept;
};
template <>
struct std::hash<rz::TextDocument> {
    std::size_t operator()(const rz::TextDocument& document) const noexcept;
};
