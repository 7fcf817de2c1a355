/*
 * Runs real PDF tools to check that invoice XML attached to a PDF is found again unaltered and its
 * profile recognised. The fixture writes a blank PDF into a folder of its own, a test has qpdf
 * attach corpus files to it, and pdfdetach confirms what the result holds before the finder is
 * called. A failure of the tools is thereby told apart from a failure of the finder.
 */
#include "AttachmentPdf.h"
#include "extract/EInvoiceXML.h"
#include "extract/EmbeddedInvoices.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <unistd.h>

namespace rz {
namespace hybrid_pdf_test {

namespace fs = std::filesystem;

const fs::path corpus = fs::path(RZ_SHARED_DIR) / "corpus" / "einvoice";

// Binary mode keeps the bytes exact for the comparisons. A file that cannot be opened gives an
// empty vector and no error.
std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Between single quotes the shell takes each character literally except a single quote, which
// would end the word. A path holding one fails the test but is still returned.
std::string quoted(const fs::path& path) {
    EXPECT_EQ(path.string().find('\''), std::string::npos) << path;
    return "'" + path.string() + "'";
}

// The command's exit status and standard output.
std::pair<int, std::string> run(const std::string& command) {
    // Error output joins standard output so that a failing tool's message reaches the assertion
    // text.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return {-1, ""};
    }
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    // The loop has drained the pipe, so the command cannot be stuck writing when pclose waits for
    // it. The status is in the form wait gives, where exit code 1 arrives as 256 on Linux, so
    // callers compare it with 0 only.
    return {pclose(pipe), output};
}

class HybridPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("rz-hybrid-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        test::AttachmentPdf blank;
        std::vector<std::uint8_t> bytes = blank.bytes();
        std::ofstream(folder_ / "blank.pdf", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// Corpus invoices (every fifth file, CII and UBL of both sources) attached by
// qpdf's own command under the three accepted names in turn, as poppler's
// pdfdetach lists them, are found again byte for byte and read as the file.
TEST_F(HybridPdfTest, qpdf_attachments_of_corpus_files_are_found_under_each_name) {
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".xml" || extension == ".XML")) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting makes the sample and the name each file gets
    // repeatable.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 3u);

    const std::array<std::string, 3> names = {"factur-x.xml", "zugferd-invoice.xml",
                                              "xrechnung.xml"};
    // The guess from the text after the guideline element also reads a
    // commented-out identifier, which the element reader skips.
    const std::map<std::string, std::optional<std::string>> windowProfile = {
        {"XRechnung-O.xml", "XRECHNUNG"}};
    constexpr std::size_t stride = 5;
    for (std::size_t i = 0; i < files.size(); i += stride) {
        const fs::path& file = files[i];
        // Dividing by the stride numbers the sampled files: i = 0, 5, 10, 15 gives 0, 1, 2, 3,
        // hence names 0, 1, 2 and then 0 again.
        const std::string& name = names[(i / stride) % names.size()];
        SCOPED_TRACE(file.string() + " as " + name);
        fs::path hybrid = folder_ / "hybrid.pdf";

        // Each round starts from the blank file, so attachments do not pile up and the listing
        // must show exactly one. The closing -- ends the attachment's own options.
        auto [status, output] = run(std::string(RZ_QPDF) + " " + quoted(folder_ / "blank.pdf") +
                                    " " + quoted(hybrid) + " --add-attachment " + quoted(file) +
                                    " --key=" + name + " --filename=" + name + " --");
        ASSERT_EQ(status, 0) << output;
        auto [listStatus, listing] = run(std::string(RZ_PDFDETACH) + " -list " + quoted(hybrid));
        ASSERT_EQ(listStatus, 0) << listing;
        EXPECT_NE(listing.find("1 embedded files"), std::string::npos) << listing;
        EXPECT_NE(listing.find("1: " + name), std::string::npos) << listing;

        std::vector<std::uint8_t> xml = readFile(file);
        auto found = EmbeddedInvoices::find(readFile(hybrid));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->fileName, name);
        EXPECT_TRUE(found->xml == xml);

        auto fromAttachment = EInvoiceXML::parse(found->xml);
        auto fromFile = EInvoiceXML::parse(xml);
        ASSERT_TRUE(fromAttachment);
        // Equality with a parsed result means that the file parsed too, which the reading of its
        // syntax below relies on.
        EXPECT_EQ(fromAttachment, fromFile);
        // The two profile readers agree on CII; UBL has no guideline element.
        if (windowProfile.contains(file.filename().string())) {
            EXPECT_EQ(found->profile, windowProfile.at(file.filename().string()));
        } else if (fromFile->syntax == EInvoice::Syntax::cii) {
            EXPECT_EQ(found->profile, fromFile->profile);
        } else {
            EXPECT_EQ(found->profile, std::nullopt);
        }
    }
}

// qpdf keeps the name tree sorted by key, so of three accepted attachments
// the one whose key sorts first is met first.
TEST_F(HybridPdfTest, of_several_qpdf_attachments_the_first_in_the_tree_is_taken) {
    fs::path cii = corpus / "en16931" / "cii" / "CII_example1.xml";
    fs::path ubl = corpus / "en16931" / "ubl" / "ubl-tc434-example1.xml";
    fs::path hybrid = folder_ / "three.pdf";
    // The expected attachment is added last, so it can win only by its key: in byte order "F"
    // comes before "n", "x" and "z". The key notes.xml is not an accepted name but still counts
    // among the four listed.
    std::string command =
        std::string(RZ_QPDF) + " " + quoted(folder_ / "blank.pdf") + " " + quoted(hybrid) +
        " --add-attachment " + quoted(ubl) +
        " --key=zugferd-invoice.xml --filename=zugferd-invoice.xml --" + " --add-attachment " +
        quoted(cii) + " --key=xrechnung.xml --filename=xrechnung.xml --" + " --add-attachment " +
        quoted(ubl) + " --key=notes.xml --" + " --add-attachment " + quoted(cii) +
        " --key=Factur-X.xml --filename=Factur-X.xml --";
    auto [status, output] = run(command);
    ASSERT_EQ(status, 0) << output;
    auto [listStatus, listing] = run(std::string(RZ_PDFDETACH) + " -list " + quoted(hybrid));
    ASSERT_EQ(listStatus, 0) << listing;
    EXPECT_NE(listing.find("4 embedded files"), std::string::npos) << listing;

    auto found = EmbeddedInvoices::find(readFile(hybrid));
    ASSERT_TRUE(found);
    // The attachment was named Factur-X.xml, so names match whatever their case and come back in
    // lower case.
    EXPECT_EQ(found->fileName, "factur-x.xml");
    EXPECT_TRUE(found->xml == readFile(cii));
    EXPECT_EQ(found->profile, "EN16931");
}

} // namespace hybrid_pdf_test
} // namespace rz
