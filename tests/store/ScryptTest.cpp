/*
 * Checks key derivation against published results and against OpenSSL's own scrypt, then checks
 * which parameters it refuses and how they are coded as JSON. Small helpers turn text and hex into
 * byte vectors and pass them to Scrypt::derive. The sizes under test follow from the parameters:
 * the work table takes 128·r·N bytes and the mixed blocks 128·r·p. Ranges are checked when a key
 * is derived and not when JSON is decoded, so decoded parameters may still be refused later. The
 * tests share only constant data and can run in any order.
 */
#include "kdf/Scrypt.h"

#include "store/FastScrypt.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <string>
#include <string_view>
#include <vector>

namespace rz {
namespace scrypt_test {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Reads two digits at a time, so "00ff00" gives the bytes 0, 255, 0. The test i + 1 < size also
// covers empty text, which gives no bytes, and leaves out an odd last digit.
std::vector<std::uint8_t> fromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

std::vector<std::uint8_t> derive(std::string_view password, std::string_view salt,
                                 Scrypt::Params params, std::int64_t length) {
    return Scrypt::derive(bytesOf(password), bytesOf(salt), params, length);
}

struct PublishedVector {
    const char* password;
    const char* salt;
    Scrypt::Params params;
    const char* hex;
};

// RFC 7914, section 12.
const PublishedVector rfcVectors[] = {
    {"",
     "",
     {16, 1, 1},
     "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
     "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906"},
    {"password",
     "NaCl",
     {1024, 8, 16},
     "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
     "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640"},
    {"pleaseletmein",
     "SodiumChloride",
     {16384, 8, 1},
     "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"
     "d5432955613f0fcf62d49705242a9af9e61e85dc0d651e40dfcf017b45575887"},
};

TEST(Scrypt, derivation_gives_the_published_vectors) {
    for (const PublishedVector& vector : rfcVectors) {
        // The vectors hold 128 hex digits each, hence 64 bytes. N differs in each of them, so it
        // is enough to name the one that failed.
        EXPECT_EQ(derive(vector.password, vector.salt, vector.params, 64), fromHex(vector.hex))
            << "N = " << vector.params.n;
    }
}

// A work table of exactly the 1 GiB limit is still accepted.
TEST(Scrypt, derivation_with_a_one_gibibyte_table_gives_the_published_vector) {
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP returns from the test body, so in such a build the derivation below is not run.
    GTEST_SKIP() << "a 1 GiB table is too slow under the address sanitizer";
#endif
    // 128 · 8 · 1048576 is exactly 2^30 bytes. Doubling N gives the 2^21 case that
    // parameters_out_of_range_are_refused expects to fail.
    EXPECT_EQ(derive("pleaseletmein", "SodiumChloride", {1048576, 8, 1}, 64),
              fromHex("2101cb9b6a511aaeaddbbe09cf70f881ec568d574a2ffd4dabe5ee9820adaa47"
                      "8e56fd8f4ba5d09ffa1c6d927c40f4c337304049e8a952fbcbf45c6fa77a41a4"));
}

std::vector<std::uint8_t> opensslScrypt(const std::vector<std::uint8_t>& password,
                                        const std::vector<std::uint8_t>& salt,
                                        Scrypt::Params params, std::size_t length) {
    std::vector<std::uint8_t> out(length);
    // The bound of 2^31 bytes is OpenSSL's memory limit for this call. Passing 0 would choose its
    // much lower default, which larger parameters could exceed.
    const int status = EVP_PBE_scrypt(
        reinterpret_cast<const char*>(password.data()), password.size(), salt.data(), salt.size(),
        static_cast<std::uint64_t>(params.n), static_cast<std::uint64_t>(params.r),
        static_cast<std::uint64_t>(params.p), std::uint64_t{1} << 31, out.data(), out.size());
    if (status != 1) {
        // ADD_FAILURE is used because the ASSERT macros return without a value and can't stand in
        // a function that returns one. The buffer is still returned after a refusal.
        ADD_FAILURE() << "OpenSSL refused the parameters";
    }
    return out;
}

TEST(Scrypt, derivation_agrees_with_openssl_on_other_parameters) {
    std::vector<std::uint8_t> binary(200);
    for (std::size_t i = 0; i < binary.size(); ++i) {
        // 37 is odd and there are fewer than 256 bytes, so no value comes twice. The cast keeps
        // the low eight bits: i = 7 gives 270, stored as 14.
        binary[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    const std::vector<std::uint8_t> words =
        bytesOf("abandon ability able about above absent absorb abstract absurd abuse access");
    struct Case {
        std::vector<std::uint8_t> password;
        std::vector<std::uint8_t> salt;
        Scrypt::Params params;
        std::size_t length;
    };
    // The lengths fall on and off the 32-byte output of SHA-256: 1 is a part of one output, 32 is
    // exactly one, and 257 is eight and one byte more. Empty passwords and salts are covered too.
    const Case cases[] = {
        {words, fromHex("00"), {2, 1, 1}, 1},
        {words, std::vector<std::uint8_t>(32, 0xa5), testing::fastScrypt, 32},
        // A password longer than SHA-256's block, hashed first by HMAC.
        {binary, words, {8, 3, 5}, 100},
        {{}, binary, {4096, 2, 3}, 37},
        {fromHex("00ff00"), {}, {256, 16, 2}, 257},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Scrypt::derive(test.password, test.salt, test.params,
                                 static_cast<std::int64_t>(test.length)),
                  opensslScrypt(test.password, test.salt, test.params, test.length))
            << "N = " << test.params.n << ", r = " << test.params.r << ", p = " << test.params.p;
    }
}

TEST(Scrypt, a_changed_byte_of_password_or_salt_changes_the_whole_key) {
    const auto key = derive("one two three", "salt", testing::fastScrypt, 32);
    const auto otherPassword = derive("one two thref", "salt", testing::fastScrypt, 32);
    const auto otherSalt = derive("one two three", "salu", testing::fastScrypt, 32);
    EXPECT_EQ(key, derive("one two three", "salt", testing::fastScrypt, 32));
    for (const auto& other : {otherPassword, otherSalt}) {
        int equalBytes = 0;
        for (std::size_t i = 0; i < key.size(); ++i) {
            equalBytes += key[i] == other[i] ? 1 : 0;
        }
        // Two unrelated 32-byte keys agree by chance in about 32/256 of a byte, so a count of 6
        // would mean that part of the key had not changed.
        EXPECT_LT(equalBytes, 6);
    }
}

TEST(Scrypt, the_recorded_cost_decides_the_key) {
    EXPECT_NE(derive("words", "salt", Scrypt::Params::standard(), 32),
              derive("words", "salt", testing::fastScrypt, 32));
}

TEST(Scrypt, parameters_out_of_range_are_refused) {
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    struct Case {
        Scrypt::Params params;
        std::int64_t length;
    };
    // The overflow rows are chosen by which product goes wrong first. huge / 64 is 2^57 - 1, and
    // 128 times that already passes the 64-bit range. huge / 256 is 2^55 - 1, where 128·r still
    // fits and only the factor N = 2^23 overflows.
    const Case refused[] = {
        {{1, 8, 1}, 32},
        {{3, 8, 1}, 32},
        {{0, 8, 1}, 32},
        {{-1024, 8, 1}, 32},
        {{std::int64_t{1} << 24, 1, 1}, 32},
        {{std::int64_t{1} << 62, 1, 1}, 32},
        {{1024, 0, 1}, 32},
        {{1024, -8, 1}, 32},
        {{1024, 8, 0}, 32},
        {{1024, 8, -1}, 32},
        {{1024, 8, 1}, 0},
        {{1024, 8, 1}, -32},
        // 128·r overflows; 128·r·N overflows; 128·r·p overflows.
        {{2, huge / 64, 1}, 32},
        {{std::int64_t{1} << 23, huge / 256, 1}, 32},
        {{2, 1, huge / 64}, 32},
        // Tables beyond 1 GiB, whatever a manifest says.
        {{std::int64_t{1} << 23, 2, 1}, 32},
        {{std::int64_t{1} << 21, 8, 1}, 32},
        // Mixed blocks beyond the 1 MiB beside the table.
        {{2, 8, 1023}, 32},
        {{2, 4096, 1}, 32},
    };
    for (const Case& test : refused) {
        EXPECT_THROW(derive("pw", "salt", test.params, test.length), Scrypt::Failure)
            << "N = " << test.params.n << ", r = " << test.params.r << ", p = " << test.params.p
            << ", length = " << test.length;
    }
    // With r = 8 a mixed block is 1 KiB, so 1022 blocks are accepted where the 1023 above are
    // refused.
    EXPECT_EQ(derive("pw", "salt", {2, 8, 1022}, 3).size(), 3u);
    EXPECT_EQ(derive("pw", "salt", {2, 8, 1}, 1).size(), 1u);
}

TEST(Scrypt, parameters_code_as_three_required_integers) {
    const nlohmann::json coded = Scrypt::Params{131072, 8, 1};
    EXPECT_EQ(coded, nlohmann::json::parse(R"({"n":131072,"r":8,"p":1})"));
    // Decoding keeps values that derive would refuse.
    EXPECT_EQ(nlohmann::json::parse(R"({"n":3,"r":-1,"p":0})").get<Scrypt::Params>(),
              (Scrypt::Params{3, -1, 0}));
    // In turn: a missing member, a number as text, a fraction, 2^63 (one more than a signed 64-bit
    // integer holds), and an array in place of an object. Each has to surface as DataCorrupted,
    // not as the JSON library's own exception.
    for (const char* text :
         {R"({"n":1024,"r":8})", R"({"n":1024,"r":8,"p":"1"})", R"({"n":1024.5,"r":8,"p":1})",
          R"({"n":9223372036854775808,"r":8,"p":1})", R"([1024,8,1])"}) {
        EXPECT_THROW(nlohmann::json::parse(text).get<Scrypt::Params>(), DataCorrupted) << text;
    }
}

} // namespace scrypt_test
} // namespace rz
