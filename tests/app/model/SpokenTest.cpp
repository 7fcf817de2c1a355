/*
 * Checks the phrases made for being read aloud: dates, confidences and the place of a field on its
 * page. Dates take their locale as an argument, while the other phrases follow the global
 * interface locale, which InterfaceIn sets for a scope.
 */
#include "model/Spoken.h"

#include "core/Localized.h"
#include "ocr/TextDocument.h"

#include <gtest/gtest.h>

namespace rz {
namespace spoken_test {

struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        // The lambda copies the string, since it is called long after the constructor's argument
        // is gone.
        Interface::setLocale([locale] { return locale; });
    }
    // Clears the locale and doesn't restore an earlier one, so after an inner object ends, an
    // outer one no longer has effect.
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

TEST(Spoken, DatesAreSaidInFullInTheInterfaceLocale) {
    EXPECT_EQ(Spoken::date(std::nullopt, "en_GB"), std::nullopt);
    const auto day = LocalDate::make(2026, 3, 5);
    EXPECT_EQ(Spoken::date(day, "en_GB"), "5\u00A0March\u00A02026");
    EXPECT_EQ(Spoken::date(day, "fr_MA"), "5\u00A0mars\u00A02026");
    const auto arabic = Spoken::date(day, "ar_MA@numbers=arab");
    ASSERT_TRUE(arabic);
    EXPECT_NE(arabic->find("٥"), std::string::npos) << *arabic;
}

TEST(Spoken, ConfidencesAreWholePercentRoundedHalfAway) {
    const InterfaceIn english("en");
    // The halves tell the rounding rule apart: 0.005 is half a percent and gives 1, and 0.725
    // gives 73, where rounding to even would give 0 and 72.
    const std::pair<double, const char*> cases[] = {
        {0.999, "100 percent"}, {0, "0 percent"},       {0.005, "1 percent"},
        {0.725, "73 percent"},  {0.7249, "72 percent"}, {1, "100 percent"},
    };
    for (const auto& [value, said] : cases) {
        EXPECT_EQ(Spoken::confidence(value), said) << value;
    }
    const InterfaceIn french("fr");
    EXPECT_EQ(Spoken::confidence(0.5), "50 pour cent");
}

TEST(Spoken, AnchorsSayThePageThePlaceAndTheLabel) {
    const InterfaceIn english("en");
    using V = Anchors::Vertical;
    using H = Anchors::Horizontal;
    EXPECT_EQ(Spoken::anchor({2, V::middle, H::centre, "Total"}),
              "found on page 2, centre, beside “Total”");
    EXPECT_EQ(Spoken::anchor({1, V::lower, H::right, std::nullopt}),
              "found on page 1, lower right");
    EXPECT_EQ(Spoken::anchor({3, V::upper, H::left, std::nullopt}), "found on page 3, upper left");
    const InterfaceIn arabic("ar");
    EXPECT_EQ(Spoken::anchor({1, V::lower, H::right, std::nullopt}),
              "وُجد في الصفحة 1، أسفل اليمين");
}

std::string textOfPages(std::initializer_list<std::int64_t> indexes) {
    TextDocument text;
    for (std::int64_t index : indexes) {
        TextPage page;
        page.index = index;
        // With pages 900 points high, the boxes at y = 800 and 850 lie near one end.
        page.width_pt = 600;
        page.height_pt = 900;
        text.pages.push_back(page);
    }
    return text.json();
}

TEST(Spoken, AnchorsComeFromTheDocumentsTextPageByPage) {
    const std::string twoPages = textOfPages({1, 2});
    const std::vector<Spoken::FieldBox> boxes{
        // Page number 1 is the page whose index is 1, not the second entry.
        {"total", 1, 500, 800, 50, 20},
        {"vendor", 5, 10, 10, 50, 20},
        {"doc_date", 0, 10, 10, 50, 20},
        // A later box of the same field wins.
        {"doc_date", 2, 10, 850, 50, 20},
    };
    const auto found = Spoken::anchors(twoPages, boxes);
    // Spoken pages are the box's number plus one: total on 1 is said as 2, and doc_date on 2 as 3.
    // vendor names page 5, which doesn't exist, and is dropped.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.at("total").page, 2);
    EXPECT_FALSE(found.contains("vendor"));
    EXPECT_EQ(found.at("doc_date").page, 3);

    // Pages counted from 0 take the entry at that position.
    const auto counted = Spoken::anchors(textOfPages({0, 1}), boxes);
    EXPECT_EQ(counted.at("total").page, 2);

    // Missing or malformed text gives no anchors and doesn't throw.
    EXPECT_TRUE(Spoken::anchors(std::nullopt, boxes).empty());
    EXPECT_TRUE(Spoken::anchors(std::string("{not json"), boxes).empty());
}

} // namespace spoken_test
} // namespace rz
