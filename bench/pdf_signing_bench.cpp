// Signing a PDF without a timestamp (an incremental update, the digest of
// its byte ranges, a P-256 CMS signature) against `openssl cms -sign` making a
// detached signature of the same bytes with the same key, both in this run.
// Two documents of about 10 MB: twenty scanned pages (few objects, large
// pictures) and 2,000 pages of text (thousands of objects, most bytes in
// content streams), as the two ends of what a bookkeeper signs; a PDF named
// on the command line is signed in their place. Prints the best of five runs
// of each, starting the openssl process included, and their ratio. The goal:
// at most 2 × openssl for every document.
//
// One process per file, as a user signs files one by one, is timed too:
// pdf_signing_one (a program of its own, linked with what signing needs
// alone) against `openssl cms -sign -binary -md sha256 -in IN -signer
// CERT.pem -inkey KEY.pem -outform DER -out OUT`, both started by the shell.
// To time it from outside, pinned to the same cores, run `pdf_signing_one -
// - IN OUT` once for a key and certificate beside IN, then `pdf_signing_one
// KEY.der CERTIFICATE.der IN OUT`.

#include "sign/Certificates.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"
#include "support/Numbers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {
using rz::bench_app::fixed;

using Clock = std::chrono::steady_clock;

constexpr int runs = 5;
constexpr std::size_t targetBytes = 10'000'000;

double bestSeconds(const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

using Objects = std::vector<std::pair<int, std::string>>;

// The objects as a PDF with a classic cross-reference table.
std::string written(Objects objects) {
    std::sort(objects.begin(), objects.end());
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (const auto& [number, body] : objects) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Twenty pages, each with a picture of random (incompressible) pixels, as a
// scanned document has: about 10 MB.
std::string scannedPDF() {
    std::mt19937 random(20250305);
    Objects objects;
    const int pages = 20;
    const std::size_t pixels = targetBytes / pages / 3;
    const int side = static_cast<int>(std::sqrt(static_cast<double>(pixels)));
    std::string kids;
    for (int page = 0; page < pages; ++page) {
        const int number = 3 + 3 * page;
        kids += std::to_string(number) + " 0 R ";
        objects.emplace_back(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                                     "/Resources << /XObject << /Im0 " +
                                         std::to_string(number + 2) + " 0 R >> >> /Contents " +
                                         std::to_string(number + 1) + " 0 R >>");
        const std::string content = "q 595 0 0 842 0 0 cm /Im0 Do Q";
        objects.emplace_back(number + 1, "<< /Length " + std::to_string(content.size()) +
                                             " >>\nstream\n" + content + "\nendstream");
        std::string data(static_cast<std::size_t>(side) * side * 3, '\0');
        for (char& byte : data) {
            byte = static_cast<char>(random());
        }
        objects.emplace_back(
            number + 2, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) +
                            " /Height " + std::to_string(side) +
                            " /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                            "/Length " +
                            std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
    }
    objects.emplace_back(1, "<< /Type /Catalog /Pages 2 0 R >>");
    objects.emplace_back(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                                " >>");
    return written(std::move(objects));
}

// 2,000 pages of uncompressed text sharing one font, the catalog first in the
// file: about 10 MB in 4,000 objects, with a space every few bytes.
std::string textPDF() {
    std::mt19937 random(20250306);
    static constexpr std::string_view words[] = {"Invoice", "Total", "Amount", "Due",  "VAT",
                                                 "Net",     "Gross", "Date",   "Item", "Price"};
    Objects objects;
    const int pages = 2000;
    objects.emplace_back(1, "<< /Type /Catalog /Pages 2 0 R >>");
    objects.emplace_back(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string kids;
    for (int page = 0; page < pages; ++page) {
        const int number = 4 + 2 * page;
        kids += std::to_string(number) + " 0 R ";
        objects.emplace_back(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                                     "/Resources << /Font << /F1 3 0 R >> >> /Contents " +
                                         std::to_string(number + 1) + " 0 R >>");
        std::string content;
        for (int line = 0; line < 60; ++line) {
            content += "BT /F1 10 Tf 50 " + std::to_string(800 - 12 * line) + " Td (";
            for (int word = 0; word < 8; ++word) {
                content += std::string(words[random() % std::size(words)]) + " ";
            }
            content += ") Tj ET\n";
        }
        objects.emplace_back(number + 1, "<< /Length " + std::to_string(content.size()) +
                                             " >>\nstream\n" + content + "\nendstream");
    }
    objects.emplace_back(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                                " >>");
    return written(std::move(objects));
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int run(const std::string& command) {
    return std::system(command.c_str());
}

struct Signer {
    rz::Instant now;
    const rz::SoftwareIdentity& identity;
    std::filesystem::path folder;
};

// Times both signers on the document; the ratio, or nothing when a signature
// was not made.
std::optional<double> ratioFor(const Signer& signer, const std::string& name,
                               const std::string& pdf) {
    const rz::DER::Bytes document(pdf.begin(), pdf.end());
    writeFile(signer.folder / "document.pdf", pdf);
    rz::PAdES::Signed made;
    const double ours = bestSeconds([&] {
        made = rz::PAdES::sign(document, signer.identity,
                               {.signerName = "Nadia Benali", .now = signer.now});
    });
    const std::string in = signer.folder.string() + "/";
    const std::string command = "openssl cms -sign -binary -md sha256 -in " + in +
                                "document.pdf -signer " + in + "certificate.pem -inkey " + in +
                                "key.pem -outform DER -out " + in + "signature.der";
    int status = 0;
    const double theirs = bestSeconds([&] { status = run(command); });
    if (status != 0 || rz::PAdES::verify(made.bytes).size() != 1 ||
        !rz::PAdES::verify(made.bytes)[0].intact) {
        return std::nullopt;
    }
    std::printf("%s: %.1f MB\n", name.c_str(), static_cast<double>(pdf.size()) / 1e6);
    std::printf("  %-34s %8.1f ms\n", "PAdES signing, no timestamp", ours * 1e3);
    std::printf("  %-34s %8.1f ms\n", "openssl cms -sign, same bytes", theirs * 1e3);
    std::printf("  ratio %.2f (goal: at most 2.00)\n", ours / theirs);

    // One process per file, as a user signs files one by one.
    const std::string one = std::string("'") + RZ_SIGNING_ONE + "' " + in + "key.der " + in +
                            "certificate.der " + in + "document.pdf " + in + "signed.pdf";
    const double oursPerFile = bestSeconds([&] { status = run(one) == 0 ? status : 1; });
    const double theirsPerFile = bestSeconds([&] { status = run(command) == 0 ? status : 1; });
    if (status != 0) {
        return std::nullopt;
    }
    std::printf("  %-34s %8s ms\n", "one process per file, ours",
                fixed(oursPerFile * 1e3, 1).c_str());
    std::printf("  %-34s %8s ms\n", "one process per file, openssl",
                fixed(theirsPerFile * 1e3, 1).c_str());
    std::printf("  ratio %s (goal: at most 2.00)\n", fixed(oursPerFile / theirsPerFile, 2).c_str());
    return std::max(ours / theirs, oursPerFile / theirsPerFile);
}

} // namespace

int main(int argc, char** argv) {
    const rz::Instant now{std::chrono::seconds(1'741'176'000)};
    const rz::SigningKey key = rz::SigningKey::generateP256();
    const rz::DER::Bytes certificate =
        rz::Certificates::selfSignedCertificate(key, "Nadia Benali", "Atelier Lune", "MA", now);
    const rz::SoftwareIdentity identity(key, certificate);

    std::vector<std::pair<std::string, std::string>> documents;
    if (argc > 1) {
        std::ifstream file(argv[1], std::ios::binary);
        documents.emplace_back(argv[1], std::string(std::istreambuf_iterator<char>(file), {}));
    } else {
        documents.emplace_back("scanned pages", scannedPDF());
        documents.emplace_back("text pages", textPDF());
    }

    std::string folderPattern =
        (std::filesystem::temp_directory_path() / "rz-sign-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(folderPattern.data());
    writeFile(folder / "certificate.der", std::string(certificate.begin(), certificate.end()));
    const rz::DER::Bytes pkcs8 = key.pkcs8();
    writeFile(folder / "key.der", std::string(pkcs8.begin(), pkcs8.end()));
    const std::string in = folder.string() + "/";
    if (run("openssl x509 -inform DER -in " + in + "certificate.der -out " + in +
            "certificate.pem") != 0 ||
        run("openssl pkey -inform DER -in " + in + "key.der -out " + in + "key.pem") != 0) {
        std::fprintf(stderr, "openssl could not read the key or certificate\n");
        std::filesystem::remove_all(folder);
        return 1;
    }

    const Signer signer{now, identity, folder};
    double worst = 0;
    for (const auto& [name, pdf] : documents) {
        const std::optional<double> ratio = ratioFor(signer, name, pdf);
        if (!ratio) {
            std::fprintf(stderr, "a signature was not made for %s\n", name.c_str());
            std::filesystem::remove_all(folder);
            return 1;
        }
        worst = std::max(worst, *ratio);
    }
    std::filesystem::remove_all(folder);
    std::printf("worst ratio %.2f (goal: at most 2.00)\n", worst);
    return 0;
}
