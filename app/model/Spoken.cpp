#include "model/Spoken.h"

#include "core/Error.h"
#include "core/Localized.h"
#include "look/ScreenDates.h"
#include "ocr/TextDocument.h"

#include <cmath>

namespace rz {

namespace {

std::string positionWords(Anchors::Vertical vertical, Anchors::Horizontal horizontal) {
    using V = Anchors::Vertical;
    using H = Anchors::Horizontal;
    switch (vertical) {
    case V::upper:
        return horizontal == H::left     ? L("upper left")
               : horizontal == H::centre ? L("upper middle")
                                         : L("upper right");
    case V::middle:
        return horizontal == H::left     ? L("middle left")
               : horizontal == H::centre ? L("centre")
                                         : L("middle right");
    case V::lower:
        return horizontal == H::left     ? L("lower left")
               : horizontal == H::centre ? L("lower middle")
                                         : L("lower right");
    }
    return L("centre");
}

} // namespace

namespace Spoken {

std::optional<std::string> date(const std::optional<LocalDate>& day,
                                std::string_view localeIdentifier) {
    if (!day) {
        return std::nullopt;
    }
    std::string text = longDate(*day, localeIdentifier);
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

std::string confidence(double value) {
    const auto percent = static_cast<long long>(std::round(value * 100));
    return L("%lld percent", {percent});
}

std::string anchor(const Anchors::Anchor& anchor) {
    const std::string position = positionWords(anchor.vertical, anchor.horizontal);
    if (anchor.label) {
        return L("found on page %lld, %@, beside “%@”",
                 {LocalizedArgument::ungrouped(anchor.page), position, *anchor.label});
    }
    return L("found on page %lld, %@", {LocalizedArgument::ungrouped(anchor.page), position});
}

std::map<std::string, Anchors::Anchor> anchors(const std::optional<std::string>& textJson,
                                               std::span<const FieldBox> boxes) {
    std::map<std::string, Anchors::Anchor> found;
    if (!textJson) {
        return found;
    }
    TextDocument text;
    try {
        text = TextDocument::fromJson(*textJson);
    } catch (const std::exception&) {
        return found;
    }
    for (const FieldBox& box : boxes) {
        const TextPage* page = nullptr;
        for (const TextPage& candidate : text.pages) {
            if (candidate.index == box.page) {
                page = &candidate;
                break;
            }
        }
        if (!page && box.page >= 0 && box.page < static_cast<std::int64_t>(text.pages.size())) {
            page = &text.pages[static_cast<std::size_t>(box.page)];
        }
        if (!page) {
            continue;
        }
        found.insert_or_assign(box.field,
                               Anchors::describe(Box{box.x, box.y, box.width, box.height}, *page));
    }
    return found;
}

} // namespace Spoken

} // namespace rz
