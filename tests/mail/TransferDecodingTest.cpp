/*
 * Checks how a mail body is turned back into bytes according to its transfer encoding. decode() is
 * lenient about what mail contains and throws a TransferDecodingError where it can't go on, while
 * strictBase64() returns nothing for anything irregular. The helpers convert between text and
 * bytes so the cases can be written as strings.
 */
#include "mail/TransferDecoding.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>

namespace rz {
namespace transfer_decoding_test {

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string decoded(std::string_view body, std::string_view encoding) {
    const auto result = TransferDecoding::decode(bytes(body), encoding);
    return {result.begin(), result.end()};
}

TransferDecodingError::Case failure(std::string_view body, std::string_view encoding) {
    try {
        TransferDecoding::decode(bytes(body), encoding);
    } catch (const TransferDecodingError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "decoded: " << body;
    // Reached only when nothing was thrown. The failure is already recorded, and the value merely
    // satisfies the return type.
    return TransferDecodingError::Case::tooLarge;
}

TEST(TransferDecoding, base64_bodies_decode_with_or_without_padding) {
    const std::string folded =
        "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZyBhbmQgcnVu\r\n"
        "cyBhd2F5\r\n";
    EXPECT_EQ(decoded(folded, "base64"),
              "The quick brown fox jumps over the lazy dog and runs away");
    EXPECT_EQ(decoded("QUJDRA==", "BASE64"), "ABCD");
    // Six characters carry 36 bits: four bytes and 4 spare bits, which are dropped. Padding isn't
    // needed to see that.
    EXPECT_EQ(decoded("QUJDRA", "base64"), "ABCD");
    EXPECT_EQ(decoded("QUJDREU", "Base64"), "ABCDE");
    EXPECT_EQ(decoded("QU JD\tRA =\n=", "base64"), "ABCD");
    EXPECT_EQ(decoded("QU!JD", "base64"), "ABC"); // characters outside the alphabet are skipped
    EXPECT_EQ(decoded("", "base64"), "");
}

TEST(TransferDecoding, base64_that_does_not_decode_is_reported) {
    // The fifth character stands alone in its group and carries 6 bits, too few for a byte. In the
    // last case data follows the padding.
    EXPECT_EQ(failure("QUJDR", "base64"), TransferDecodingError::Case::notBase64);
    EXPECT_EQ(failure("Q", "base64"), TransferDecodingError::Case::notBase64);
    EXPECT_EQ(failure("QQ==QUJD", "base64"), TransferDecodingError::Case::notBase64);
}

TEST(TransferDecoding, identity_encodings_and_unknown_names_keep_the_bytes) {
    // An unknown name isn't an error. The body comes back as it is, so "=41" doesn't turn into
    // "A".
    for (const char* name : {"7bit", "8bit", "binary", "", "x-uuencode", "BASE-64"}) {
        EXPECT_EQ(decoded("=41 \xE9", name), "=41 \xE9") << name;
    }
}

TEST(TransferDecoding, quoted_printable_undoes_escapes_and_soft_breaks) {
    // Whatever isn't a full escape or a soft break stays as written: "=ZZ9", a lone "=" at the
    // end, or "=" with a blank before the line end. Hex digits may be in either case.
    const std::pair<const char*, const char*> cases[] = {
        {"caf=C3=A9", "caf\xC3\xA9"},
        {"caf=c3=a9", "caf\xC3\xA9"},
        {"soft=\r\nbreak", "softbreak"},
        {"soft=\nbreak", "softbreak"},
        {"hard\r\nbreak", "hard\r\nbreak"},
        {"ends=", "ends="},
        {"one=A", "one=A"},
        {"=ZZ9", "=ZZ9"},
        {"=\xC3\xA9", "=\xC3\xA9"},
        {"blank= \r\nkept", "blank= \r\nkept"},
        {"trailing  \r\n", "trailing  \r\n"},
        {"", ""},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(decoded(body, "Quoted-Printable"), expected) << body;
    }
}

TEST(TransferDecoding, strict_base64_refuses_what_encoded_words_cannot_hold) {
    EXPECT_EQ(TransferDecoding::strictBase64("QUJD"), bytes("ABC"));
    EXPECT_EQ(TransferDecoding::strictBase64("QUI="), bytes("AB"));
    // decode() would accept this unpadded text. The strict form wants complete groups of four,
    // padding only at the end and no blanks.
    EXPECT_FALSE(TransferDecoding::strictBase64("QUI"));
    EXPECT_FALSE(TransferDecoding::strictBase64("QU=D"));
    EXPECT_FALSE(TransferDecoding::strictBase64("Q==="));
    EXPECT_FALSE(TransferDecoding::strictBase64("QU D"));
}

TEST(TransferDecoding, a_body_larger_than_the_limit_is_refused) {
    // Untouched anonymous pages cost no memory; only the size is looked at.
    const std::size_t size = TransferDecoding::maximumDecodedSize + 1;
    void* pages =
        mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // Without the mapping there is no body to pass on, so the test must stop here.
    ASSERT_NE(pages, MAP_FAILED);
    const std::span<const std::uint8_t> body(static_cast<const std::uint8_t*>(pages), size);
    try {
        // "8bit" leaves the bytes as they are, so the decoded size equals the body's size, one
        // byte over the limit.
        TransferDecoding::decode(body, "8bit");
        ADD_FAILURE() << "a body over the limit was decoded";
    } catch (const TransferDecodingError& error) {
        EXPECT_EQ(error.errorCase(), TransferDecodingError::Case::tooLarge);
    }
    munmap(pages, size);
}

} // namespace transfer_decoding_test
} // namespace rz
