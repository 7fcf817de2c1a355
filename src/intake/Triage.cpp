#include "intake/Triage.h"

#include "core/UTF8.h"
#include "ocr/Fold.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <cmath>

namespace rz {

namespace {

constexpr auto fileTypeCases = rawTextCases<StageA::FileType>({
    {StageA::FileType::pdf, "pdf"},
    {StageA::FileType::image, "image"},
    {StageA::FileType::office, "office"},
    {StageA::FileType::email, "email"},
    {StageA::FileType::zip, "zip"},
    {StageA::FileType::xml, "xml"},
    {StageA::FileType::other, "other"},
});

} // namespace

RZ_RAW_TEXT_CASES(StageA::FileType, fileTypeCases);

namespace StageA {
namespace {

constexpr std::int64_t largestPart = 25'000'000;
constexpr std::int64_t largestXML = 20'000'000;
constexpr std::int64_t smallestAttachedImage = 40'000;
constexpr double lowestScore = 0.15;

// The last path component, trailing slashes ignored.
std::string_view lastComponentOf(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Where the extension's dot stands in the last component, if it has one. A
// leading dot names a hidden file and starts no extension.
std::optional<std::size_t> extensionDotIn(std::string_view component) {
    const std::size_t dot = component.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    return dot;
}

std::string lowerCasedExtension(std::string_view fileName) {
    const std::string_view component = lastComponentOf(fileName);
    const auto dot = extensionDotIn(component);
    return dot ? lowerCased(component.substr(*dot + 1)) : std::string();
}

// The name less its last extension, directories kept.
std::string_view withoutExtension(std::string_view fileName) {
    std::string_view trimmed = fileName;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.remove_suffix(1);
    }
    const std::string_view component = lastComponentOf(trimmed);
    const auto dot = extensionDotIn(component);
    if (!dot) {
        return trimmed;
    }
    return trimmed.substr(0, trimmed.size() - component.size() + *dot);
}

// Whether `text` as a whole fits `pattern`, where each "*" stands for any run
// of bytes (also none). Both are already lower-cased, so literal pieces are
// whole UTF-8 sequences and byte matching is character matching. Greedy with
// one step back to the last star: linear in practice, never exponential,
// whatever the pattern holds.
bool fitsSenderPattern(std::string_view text, std::string_view pattern) {
    std::size_t t = 0;
    std::size_t p = 0;
    std::optional<std::size_t> star;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star) {
            p = *star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool anySenderPatternFits(const std::vector<std::string>& patterns, std::string_view sender) {
    for (const std::string& entry : patterns) {
        if (fitsSenderPattern(sender, lowerCased(entry))) {
            return true;
        }
    }
    return false;
}

// The size limits of each type; the ignore code, or none when the file goes on.
std::optional<std::string> sizeVerdict(const Input& input, FileType type) {
    switch (type) {
    case FileType::pdf:
        // A PDF is judged by reading it: a whole one-page invoice fits in
        // a few hundred bytes, so no size is too small to hold a document.
        if (input.bytes > largestPart && !input.pickAllPDFs) {
            return "PART_TOO_LARGE";
        }
        return std::nullopt;
    case FileType::image:
        if (input.bytes < smallestAttachedImage && input.isEmailAttachment) {
            return "IMAGE_TOO_SMALL";
        }
        if (input.bytes > largestPart) {
            return "PART_TOO_LARGE";
        }
        return std::nullopt;
    case FileType::office:
        return std::nullopt;
    case FileType::xml:
        if (input.bytes > largestXML) {
            return "PART_TOO_LARGE";
        }
        return std::nullopt;
    case FileType::email:
    case FileType::zip:
        return "NOT_YET_SUPPORTED:" + std::string(toRaw(type));
    case FileType::other:
        // The extension is a piece of an outside name: its bytes may be
        // anything, and the reason is text.
        return "MIME_IGNORED:" + UTF8::lossy(lowerCasedExtension(input.fileName));
    }
    return std::nullopt;
}

double nameAndMailScore(const Input& input, FileType type,
                        const std::optional<std::string>& sender) {
    const std::string baseName = Fold::text(withoutExtension(input.fileName));
    double score = type == FileType::pdf ? 0.35 : 0.30;
    if (Pattern::shared(positiveName).foundIn(baseName)) {
        score += 0.35;
    }
    if (Pattern::shared(negativeName).foundIn(baseName)) {
        score += -0.4;
    }
    if (sender && Pattern::shared(billingSenders).foundIn(*sender)) {
        score += 0.3;
    }
    if (input.subject && Pattern::shared(positiveSubject).foundIn(*input.subject)) {
        score += 0.2;
    }
    if (input.subject && Pattern::shared(negativeSubject).foundIn(*input.subject)) {
        score += -0.2;
    }
    if (!(score >= 0)) {
        score = 0;
    }
    return score > 1 ? 1.0 : score;
}

} // namespace

FileType fileType(std::string_view fileName) {
    const std::string extension = lowerCasedExtension(fileName);
    if (extension == "pdf") {
        return FileType::pdf;
    }
    if (extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "heic" ||
        extension == "heif" || extension == "tif" || extension == "tiff") {
        return FileType::image;
    }
    if (extension == "docx" || extension == "xlsx") {
        return FileType::office;
    }
    if (extension == "eml") {
        return FileType::email;
    }
    if (extension == "zip") {
        return FileType::zip;
    }
    if (extension == "xml") {
        return FileType::xml;
    }
    return FileType::other;
}

Decision triage(const Input& input) {
    const FileType type = fileType(input.fileName);
    std::optional<std::string> sender;
    if (input.senderAddress) {
        sender = lowerCased(*input.senderAddress);
    }

    if (auto reason = sizeVerdict(input, type)) {
        return Decision::ignore(std::move(*reason));
    }
    if (sender) {
        if (anySenderPatternFits(input.denySenders, *sender)) {
            return Decision::ignore("SENDER_DENIED");
        }
        if (anySenderPatternFits(input.allowSenders, *sender)) {
            return Decision::forceKeep();
        }
    }
    if (type == FileType::pdf && input.pickAllPDFs) {
        return Decision::forceKeep();
    }
    if (type == FileType::xml) {
        return Decision::candidate(0.5);
    }
    const double score = nameAndMailScore(input, type, sender);
    if (score < lowestScore) {
        return Decision::ignore("LOW_SCORE");
    }
    return Decision::candidate(score);
}

} // namespace StageA
} // namespace rz
