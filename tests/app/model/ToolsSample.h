#pragma once

#include "SampleModel.h"
#include "intake/Pipeline.h"
#include "pdftools/PDFTools.h"
#include "pdftools/ToolsFixture.h"
#include "pdftools/peers/CommandOutput.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The sample business with printed invoices of several pages taken in
// beside its own documents, for the PDF tools run through the model, and
// the independent PDF readers (qpdf, poppler) that check what they make.
namespace rz::tools_sample {

class ToolsSample {
public:
    ToolsSample() { sample.model.reload(); }

    // A document whose original is a PDF of `pages` printed invoices,
    // numbered from `first` so that no two documents are copies.
    std::string invoices(int pages, int first) {
        IngestItem item(tools_fixture::invoicesPDF(pages, first), "invoices.pdf",
                        DocumentRecord::OriginKind::manual);
        const auto outcome = Pipeline(sample.store()).ingest(item, sample.clock->now());
        EXPECT_TRUE(outcome.asCreated());
        sample.model.reload();
        return outcome.asCreated() ? outcome.asCreated()->documentID : std::string();
    }
    // A document whose original is a scan-like PDF that compresses well.
    std::string photo() {
        IngestItem item(tools_fixture::photoPDF(), "scan.pdf", DocumentRecord::OriginKind::manual);
        // A picture without words: kept as a folder that keeps every PDF would.
        item.pickAllPDFs = true;
        const auto outcome = Pipeline(sample.store()).ingest(item, sample.clock->now());
        EXPECT_TRUE(outcome.asCreated());
        sample.model.reload();
        return outcome.asCreated() ? outcome.asCreated()->documentID : std::string();
    }

    std::vector<DerivedFileRecord> copies(const std::string& documentID) {
        return PDFTools(sample.store()).copies(documentID);
    }
    std::vector<std::uint8_t> copyBytes(const DerivedFileRecord& copy) {
        return PDFTools(sample.store()).data(copy);
    }
    std::vector<std::uint8_t> originalBytes(const std::string& documentID) {
        return sample.store().readFile(sample.document(documentID).originalPath.value());
    }
    bool waitUntilIdle() {
        return QTest::qWaitFor([this] { return sample.model.busy().isEmpty(); }, 120'000);
    }

    // The bytes in a file of the scratch folder, for a reader to open.
    std::string file(const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path =
            scratch.path() / ("file-" + std::to_string(++files) + ".pdf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return "'" + path.string() + "'";
    }
    // qpdf finds no fault in the structure.
    void expectSound(const std::vector<std::uint8_t>& pdf) {
        const std::string report =
            pdf_tools_peers::commandOutput("qpdf --check " + file(pdf) + " 2>&1");
        EXPECT_NE(report.find("No syntax or stream encoding errors"), std::string::npos)
            << report;
    }
    // The page count pdfinfo reads.
    int pageCount(const std::vector<std::uint8_t>& pdf) {
        const std::string info = pdf_tools_peers::commandOutput("pdfinfo " + file(pdf));
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    // The text pdftotext reads, page by page apart.
    std::string text(const std::vector<std::uint8_t>& pdf) {
        return pdf_tools_peers::commandOutput("pdftotext -layout " + file(pdf) + " -");
    }

    sample_model::SampleModel sample;
    AppModel& model = sample.model;
    testing::TemporaryFolder scratch;
    int files = 0;
};

} // namespace rz::tools_sample
