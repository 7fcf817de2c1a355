#include "export/peers/PeerCommand.h"
#include "sample/SampleInvoices.h"
#include "sample/SyntheticEInvoices.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace stonebay_identifiers_test {

namespace fs = std::filesystem;
using peer_command::quoted;
using peer_command::run;

void writeBytes(const fs::path& file, const SyntheticOriginals::Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The sample's businesses are fictional, but the VAT numbers, the ICE and the
// IBAN on its papers carry valid check digits, so that the intake's own
// checks take them as real ones. python-stdnum judges every one found in the
// texts of the sample's PDFs (as pdftotext reads them) and e-invoices.
TEST(StonebayIdentifiers, every_identifier_on_the_sample_papers_has_valid_check_digits) {
    testing::TemporaryFolder folder;
    std::string files;
    const std::vector<std::pair<std::string, SyntheticOriginals::Bytes>> pdfs{
        {"hosting.pdf", SampleInvoices::hosting(10, false)},
        {"mobile.pdf", SampleInvoices::mobileBillOctober()},
        {"quote.pdf", SampleInvoices::quote()},
        {"statement.pdf", SampleInvoices::bankStatement()}};
    for (const auto& [name, bytes] : pdfs) {
        writeBytes(folder.path() / name, bytes);
        const auto text = run("pdftotext -enc UTF-8 " + quoted((folder.path() / name).string()));
        ASSERT_EQ(text.status, 0) << text.output;
        files +=
            " " + quoted((folder.path() / (name.substr(0, name.size() - 4) + ".txt")).string());
    }
    const std::vector<std::pair<std::string, SyntheticOriginals::Bytes>> xmls{
        {"cii.xml", SyntheticEInvoices::cii(false, "AN-2026-0042", "1200.00", "380")},
        {"ubl.xml", SyntheticEInvoices::ubl(false)},
        {"credit.xml", SyntheticEInvoices::ubl(true)}};
    for (const auto& [name, bytes] : xmls) {
        writeBytes(folder.path() / name, bytes);
        files += " " + quoted((folder.path() / name).string());
    }
    const std::string judge = R"py(
import re, sys
from stdnum import iban
from stdnum.eu import vat
from stdnum.ma import ice
text = "\n".join(open(f, encoding="utf-8").read() for f in sys.argv[1:])
found = {"vat": set(re.findall(r"\b(?:DE|FR|AT|BE|ES|IT|NL)[0-9A-Z]{9,11}\b", text)),
         "ice": set(re.findall(r"ICE\s*(\d+)", text)),
         "iban": set(m for m in re.findall(r"\b[A-Z]{2}\d{2}[A-Z0-9]{11,30}\b", text))
}
judges = {"vat": vat.is_valid, "ice": ice.is_valid, "iban": iban.is_valid}
for kind, values in found.items():
    print(kind, len(values))
    for value in sorted(values):
        if not judges[kind](value):
            print("invalid", kind, value)
)py";
    const auto judged = run(quoted(RZ_PYTHON3) + " -c " + quoted(judge) + files);
ASSERT_EQ(judged.status, 0) << judged.output;
EXPECT_EQ(judged.output.find("invalid"), std::string::npos) << judged.output;
// The German and French VAT numbers, the ICE and the IBAN were all found.
EXPECT_NE(judged.output.find("vat 3\n"), std::string::npos) << judged.output;
EXPECT_NE(judged.output.find("ice 1\n"), std::string::npos) << judged.output;
EXPECT_NE(judged.output.find("iban 1\n"), std::string::npos) << judged.output;
}

} // namespace stonebay_identifiers_test
} // namespace rz
