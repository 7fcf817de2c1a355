#include "mail/MIMEPart.h"

#include "mail/Address.h"

#include <gtest/gtest.h>

namespace rz {
namespace m_i_m_e_part_test {

MIMEPart part() {
    return {.section = "1",
            .type = "Image",
            .subtype = "PNG",
            .fileName = std::nullopt,
            .contentID = "<logo>",
            .encoding = "base64",
            .size = 4,
            .disposition = "inline",
            .charset = std::nullopt};
}

TEST(MIMEPart, mime_is_type_and_subtype_lower_cased) {
    EXPECT_EQ(part().mime(), "image/png");
}

TEST(MIMEPart, parts_differing_only_in_charset_are_not_equal) {
    MIMEPart withCharset = part();
    withCharset.charset = "utf-8";
    EXPECT_NE(withCharset, part());
    EXPECT_FALSE(part().charset.has_value());
}

TEST(Address, an_absent_name_differs_from_an_empty_one) {
    EXPECT_NE((Address{std::nullopt, "a@b.c"}), (Address{std::string(), "a@b.c"}));
    EXPECT_EQ((Address{"Shop", "a@b.c"}), (Address{"Shop", "a@b.c"}));
}

} // namespace m_i_m_e_part_test
} // namespace rz
