/*
 * Has Info-ZIP's zip pack a folder of known files and checks that ZipReader returns the same names
 * and bytes, or fails in the expected way. The fixture writes the files before each test and keeps
 * their contents for comparison, and each test makes its archives with the options it needs. The
 * last test changes archive bytes in memory to see how far damage reaches.
 */
#include "export/ZipReader.h"
#include "export/peers/PeerCommand.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace zip_reader_peer_test {

using Bytes = std::vector<std::uint8_t>;
using peer_command::quoted;
using peer_command::run;

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Creates the folders on the way, which names such as originals/2026-10 need, and closes the file
// on return so that zip sees all of it.
void writeFile(const std::filesystem::path& file, const Bytes& data) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

Bytes readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Passes only when the body throws a ZipReadError with both this case and this name. An exception
// of another type is not caught here and fails the test through GoogleTest.
template <class Body>
void expectFailure(Body&& body, ZipReadError::Case errorCase, const std::string& name) {
    try {
        body();
        ADD_FAILURE() << "no failure";
    } catch (const ZipReadError& error) {
        EXPECT_EQ(error.errorCase(), errorCase);
        EXPECT_EQ(error.name(), name);
    }
}

// Archives made by Info-ZIP's zip, the way other people's archives arrive.
class ZipReaderPeer : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;
    // Built from folder, so it must stay declared after it.
    std::filesystem::path files = folder.path() / "files";

    void SetUp() override {
        std::string csv;
        for (int i = 0; i < 4000; ++i) {
            csv += "2026-10-" + std::to_string(10 + i % 20) + ",Caf\xC3\xA9 du Port,12.50\n";
        }
        Bytes noise(150000);
        // A fixed start value gives the same bytes in every run, and deflate finds no pattern in
        // them.
        std::uint32_t x = 11;
        for (auto& v : noise) {
            x = x * 1664525 + 1013904223;
            v = static_cast<std::uint8_t>(x >> 24);
        }
        // Tests refer to the first two by position: 0 is ledger.csv and 1 is scan.pdf.
        contents = {
            {"ledger.csv", bytes(csv)},
            {"scan.pdf", noise},
            {"empty.txt", {}},
            {"originals/2026-10/r\xC3\xA9sum\xC3\xA9.txt", bytes("utf-8 name")},
            // Not UTF-8: zip stores these bytes as they are, without the flag.
            {"gar\xE7on.txt", bytes("latin-1 name")},
        };
        for (const auto& [name, data] : contents) {
            writeFile(files / name, data);
        }
    }

    // zip run in the files' folder with these options, making `name`.
    std::filesystem::path zip(const std::string& name, const std::string& options) {
        const auto archive = folder.path() / name;
        // Running inside the folder makes the entry names relative to it. The archive lies outside
        // that folder, so zip does not pack it into itself.
        const auto outcome = run("cd " + quoted(files.string()) + " && zip -q -X " + options + " " +
                                 quoted(archive.string()) + " -r .");
        // EXPECT rather than ASSERT, which would need a function that returns void.
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        return archive;
    }

    std::vector<std::pair<std::string, Bytes>> contents;
};

TEST_F(ZipReaderPeer, reads_stored_and_deflated_archives_with_any_names) {
    // zip stores everything with -0 and compresses as hard as it can with -9.
    for (const std::string options : {"-0", "-9"}) {
        SCOPED_TRACE(options);
        const auto archive = zip("plain" + options + ".zip", options);
        const ZipReader reader = ZipReader::open(archive);
        // The names are expected in sorted order and without the folder entries that zip -r adds.
        // The Latin-1 byte E7 must come back as its UTF-8 form, C3 A7.
        EXPECT_EQ(reader.names(), (std::vector<std::string>{
                                      "empty.txt", "gar\xC3\xA7on.txt", "ledger.csv",
                                      "originals/2026-10/r\xC3\xA9sum\xC3\xA9.txt", "scan.pdf"}));
        EXPECT_EQ(reader.entry("ledger.csv")->method, options == "-0" ? 0 : 8);
        for (const auto& [name, data] : contents) {
            // The file on disk keeps its raw name; only the lookup in the archive uses the
            // converted one.
            const std::string asRead = name == "gar\xE7on.txt" ? "gar\xC3\xA7on.txt" : name;
            SCOPED_TRACE(asRead);
            EXPECT_EQ(reader.data(asRead), data);
        }
    }
}

TEST_F(ZipReaderPeer, reads_an_archive_with_the_longest_comment_and_a_streamed_entry) {
    const auto archive = zip("commented.zip", "-9");
    // 65535 is the most that the 16-bit length field of a zip comment can hold.
    writeFile(folder.path() / "comment.txt", Bytes(65535, 'c'));
    auto outcome = run("zip -q -z " + quoted(archive.string()) + " < " +
                       quoted((folder.path() / "comment.txt").string()));
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // The end record takes 22 bytes before the comment, so it starts 65557 bytes from the end, and
    // the archive must be longer than that.
    ASSERT_GT(readFile(archive).size(), 65535u + 22u);
    EXPECT_EQ(ZipReader::open(archive).data("ledger.csv"), contents[0].second);

    // Data piped in: sizes follow the data, the local header holds none.
    const auto streamed = folder.path() / "streamed.zip";
    outcome = run("cat " + quoted((files / "ledger.csv").string()) + " | zip -q " +
                  quoted(streamed.string()) + " -");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    // zip names an entry read from standard input "-".
    EXPECT_EQ(ZipReader::open(streamed).data("-"), contents[0].second);
}

TEST_F(ZipReaderPeer, refuses_zip64_encrypted_and_damaged_archives) {
    // The option -fz forces zip64 records, which the reader is expected to report as damage to the
    // central directory.
    expectFailure([&] { ZipReader::open(zip("zip64.zip", "-fz")); }, ZipReadError::Case::damaged,
                  "central directory");

    const ZipReader encrypted = ZipReader::open(zip("encrypted.zip", "-e -P secret"));
    // Opening and listing still work on an encrypted archive; the refusal comes when the data is
    // asked for.
    EXPECT_TRUE(encrypted.entry("ledger.csv")->encrypted);
    expectFailure([&] { encrypted.data("ledger.csv"); }, ZipReadError::Case::unsupported,
                  "ledger.csv");

    const auto archive = zip("damaged.zip", "-9");
    Bytes data = readFile(archive);
    const std::string text(data.begin(), data.end());
    // The first match is in the local header, because the central directory, which repeats the
    // names, follows all the entries.
    const auto at = text.find("ledger.csv");
    ASSERT_NE(at, std::string::npos);
    // The name is 10 bytes long, so this byte lies 200 past its end. XOR with a nonzero value is
    // sure to change it.
    data[at + 10 + 200] ^= 0x55; // inside the deflated data after the local header
    const ZipReader damaged(data);
    expectFailure([&] { damaged.data("ledger.csv"); }, ZipReadError::Case::damaged, "ledger.csv");
    // Damage to one entry must leave the others readable.
    EXPECT_EQ(damaged.data("scan.pdf"), contents[1].second);

    // No comment follows the 22-byte end record here, so cutting 30 bytes removes all of it, plus
    // 8 bytes of the directory.
    data.resize(data.size() - 30);
    // The braces matter: with round ones the statement would declare a new variable named data
    // instead of reading the bytes.
    expectFailure([&] { ZipReader{data}; }, ZipReadError::Case::notAZip, "");
}

} // namespace zip_reader_peer_test
} // namespace rz
