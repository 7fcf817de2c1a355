#pragma once

#include "core/RawValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// What a cover sheet says, ready to be laid out as a page: a title, labelled
// facts, tables, paragraphs, the files of the bundle with their checksums,
// a signature line and an optional watermark.
struct CoverSheetContent {
    // Stored with a preset as "en" or "fr".
    enum class Language { en, fr };
    enum class Paper { a4, letter };

    struct Table {
        std::string title;
        std::vector<std::string> headers;
        // Relative column weights.
        std::vector<double> widths;
        std::vector<std::vector<std::string>> rows;
        // How many of the last rows are drawn bold.
        std::int64_t boldLastRows = 0;
        bool operator==(const Table&) const = default;
    };

    Language language = Language::en;
    Paper paper = Paper::a4;
    std::string title;
    std::vector<std::pair<std::string, std::string>> facts;
    std::vector<Table> tables;
    std::vector<std::string> paragraphs;
    // (name, SHA-256) of each file of the bundle.
    std::vector<std::pair<std::string, std::string>> files;
    std::string signature;
    std::optional<std::string> watermark;

    bool operator==(const CoverSheetContent&) const = default;
};

std::string_view toRaw(CoverSheetContent::Language language);

template <>
std::optional<CoverSheetContent::Language>
fromRaw<CoverSheetContent::Language>(std::string_view raw);

template <>
std::span<const CoverSheetContent::Language> allCases<CoverSheetContent::Language>();

} // namespace rz
