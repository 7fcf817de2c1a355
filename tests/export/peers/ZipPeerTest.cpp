/*
 * Builds one archive with ZipWriter and lets unzip, zipinfo and Python's zipfile judge it. The
 * fixture writes the archive anew before each test from the entries it keeps, and the tests
 * compare what the tools report with those same entries. The expected counts and methods depend on
 * which samples shrink under deflate, so a change to the samples can change them.
 */
#include "export/ZipWriter.h"
#include "export/peers/PeerCommand.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace zip_peer_test {

using Bytes = std::vector<std::uint8_t>;

using peer_command::quoted;
using peer_command::run;

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The method is the one asked for, not always the one found in the archive: the tests expect an
// entry that deflate cannot shrink to be stored.
struct Entry {
    std::string name;
    Bytes data;
    ZipWriter::Method method;
};

std::vector<Entry> sampleEntries() {
    // Bytes without a pattern, which deflate cannot make smaller. The fixed start value makes them
    // the same in every run.
    Bytes noise(200000);
    std::uint32_t x = 7;
    for (auto& v : noise) {
        // Unsigned arithmetic wraps at 32 bits. The first step gives 7 * 1664525 + 1013904223 =
        // 1025555898, whose top byte is 61; the top byte is used because the low bits of such a
        // generator repeat quickly.
        x = x * 1664525 + 1013904223;
        v = static_cast<std::uint8_t>(x >> 24);
    }
    std::string csv;
    for (int i = 0; i < 5000; ++i) {
        // The days run from 10 to 29 and start over, so the text repeats itself and deflates well.
        csv += "2026-10-" + std::to_string(10 + i % 20) + ",Caf\xC3\xA9 du Port,12.50\n";
    }
    // The empty entry comes with both methods, and names with folders, spaces, accents and Arabic
    // test how names are written.
    return {
        {"ledger.csv", bytes(csv), ZipWriter::Method::deflate},
        {"empty.txt", {}, ZipWriter::Method::deflate},
        {"empty-stored.txt", {}, ZipWriter::Method::stored},
        {"originals/2026-10/0001_Caf\xC3\xA9-du-Port_2026-10-01.pdf", noise,
         ZipWriter::Method::deflate},
        {"originals/2026-10/0002_\xD9\x85\xD8\xAA\xD8\xAC\xD8\xB1_2026-10-02.pdf",
         bytes("%PDF-1.4 x"), ZipWriter::Method::stored},
        {"notes/r\xC3\xA9sum\xC3\xA9 \xC3\xA0 lire.txt", bytes(std::string(5000, 'n')),
         ZipWriter::Method::stored},
    };
}

class ZipPeer : public ::testing::Test {
protected:
    void SetUp() override {
        archive = folder.path() / "bundle.zip";
        FileZipOutput output(archive);
        using namespace std::chrono;
        // 14:07:09 UTC: the DOS time keeps the even second before it.
        ZipWriter writer(output,
                         sys_days(year(2024) / 3 / 5) + hours(14) + minutes(7) + seconds(9));
        // The entries go in as listed, and the Python test reads them back in this order.
        for (const auto& entry : entries) {
            writer.add(entry.name, entry.data, entry.method);
        }
        // The order matters: finish follows the last entry, and close follows finish, so that the
        // tools find a complete file on disk.
        writer.finish();
        output.close();
    }

    testing::TemporaryFolder folder;
    // Kept for the whole test as the yardstick for names, data and order.
    std::vector<Entry> entries = sampleEntries();
    std::filesystem::path archive;
};

TEST_F(ZipPeer, unzip_tests_and_extracts_every_entry) {
    // unzip -t unpacks each entry in memory and checks its CRC without writing files.
    const auto test = run("unzip -t " + quoted(archive.string()));
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;

    const auto out = folder.path() / "out";
    const auto extract =
        run("cd " + quoted(folder.path().string()) + " && unzip -q bundle.zip -d out");
    ASSERT_EQ(extract.status, 0) << extract.output;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        std::ifstream in(out / entry.name, std::ios::binary);
        ASSERT_TRUE(in.good());
        // The extra parentheses are needed: without them the line would declare a function named
        // read.
        const Bytes read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(read, entry.data);
        // Masking with perms::all leaves the nine read, write and execute bits to compare with
        // 0644.
        EXPECT_EQ(std::filesystem::status(out / entry.name).permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms(0644));
    }
}

TEST_F(ZipPeer, zipinfo_sees_unix_origin_utf8_names_and_fixed_time) {
    // The locale lets zipinfo print UTF-8 names as they are and keeps its wording in English,
    // which the searches below rely on.
    const auto info = run("LC_ALL=C.UTF-8 zipinfo -v " + quoted(archive.string()));
    ASSERT_EQ(info.status, 0) << info.output;
    // Counts how often a phrase occurs. One that zipinfo prints for each entry must occur n times.
    const auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        for (auto at = info.output.find(needle); at != std::string::npos;
             at = info.output.find(needle, at + 1)) {
            ++n;
        }
        return n;
    };
    const std::size_t n = entries.size();
    EXPECT_EQ(count("file system or operating system of origin:      Unix"), n) << info.output;
    EXPECT_EQ(count("version of encoding software:                   2.0"), n);
    EXPECT_EQ(count("minimum software version required to extract:   2.0"), n);
    EXPECT_EQ(count("file last modified on (DOS date/time):          2024 Mar 5 14:07:08"), n);
    EXPECT_EQ(count("Unix file attributes (100644 octal):            -rw-r--r--"), n);
    EXPECT_EQ(count("extended local header:                          no"), n);
    // Of the six entries only ledger.csv gets smaller. The noise and the empty file were to be
    // deflated too but count among the five stored ones.
    EXPECT_EQ(count("compression method:                             deflated"), 1u);
    EXPECT_EQ(count("compression method:                             none (stored)"), n - 1);
    EXPECT_EQ(count("length of extra field:                          0 bytes"), n);
    EXPECT_EQ(count("There is no zipfile comment."), 1u);
    // Names flagged UTF-8 come out as the text they are, accents and Arabic included.
    for (const auto& entry : entries) {
        // The line breaks and the indent make sure that the name stands alone on its line.
        EXPECT_EQ(count("\n  " + entry.name + "\n"), 1u) << entry.name;
    }
}

TEST_F(ZipPeer, python_zipfile_reads_names_flags_and_data) {
    const auto script = folder.path() / "check.py";
    {
        std::ofstream out(script);
        // Flag 0x800 alone means UTF-8 names and no sizes after the data. The attribute 0x81A40000
        // is the Unix mode 100644 octal, which is 0x81A4, in the upper 16 bits.
        out << "import sys, zipfile, hashlib\n"
               "z = zipfile.ZipFile(sys.argv[1])\n"
               "assert z.testzip() is None\n"
               "for i in z.infolist():\n"
               "    assert i.flag_bits == 0x800, i.flag_bits\n"
               "    assert i.create_system == 3 and i.create_version == 20\n"
               "    assert i.external_attr == 0x81A40000\n"
               "    assert i.date_time == (2024, 3, 5, 14, 7, 8), i.date_time\n"
               "    print(i.compress_type, hashlib.sha256(z.read(i)).hexdigest(), i.filename)\n";
    }
    const auto python = run(std::string(RZ_PYTHON3) + " " + quoted(script.string()) + " " +
                            quoted(archive.string()));
    ASSERT_EQ(python.status, 0) << python.output;
    std::istringstream lines(python.output);
    for (const auto& entry : entries) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        // Each line holds method, hash and name, so this checks the entry order as well as the
        // name.
        EXPECT_TRUE(line.ends_with(" " + entry.name)) << line;
        // Zip method 8 is deflate, 0 is stored.
        EXPECT_EQ(line.substr(0, 1), entry.name == "ledger.csv" ? "8" : "0") << line;
    }
}

} // namespace zip_peer_test
} // namespace rz
