#pragma once

#include "core/EngineLog.h"
#include "intake/IntakeReport.h"
#include "intake/Pipeline.h"
#include "ledger/LedgerBooks.h"
#include "records/DocumentRecord.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/CairoBytes.h"
#include "support/LoggedLines.h"
#include "support/TemporaryFolder.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// What the intake's own tests work on: a store on disk with one business in
// France, documents printed by cairo, and the engine log's lines.
namespace rz::pipeline_fixture {

inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// 2026-11-02 09:15:00 UTC.
inline Instant now(std::int64_t seconds = 0) {
    return ledger_books::now(seconds);
}

// One line of a printed page: its text, where it starts, and an optional
// text set flush right at the right margin on the same line.
struct PrintedLine {
    std::string text;
    std::string right{};
    double size = 11;
};

// An A4 page of text drawn by cairo, with a real text layer.
inline std::string printedPdf(const std::vector<PrintedLine>& lines) {
    std::string pdf;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(testing::appendCairoBytes, &pdf, 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    double y = 80;
    for (const auto& line : lines) {
        cairo_set_font_size(cr, line.size);
        cairo_move_to(cr, 60, y);
        cairo_show_text(cr, line.text.c_str());
        if (!line.right.empty()) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr, line.right.c_str(), &extents);
            cairo_move_to(cr, 535 - extents.x_advance, y);
            cairo_show_text(cr, line.right.c_str());
        }
        y += line.size * 2;
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

// A French supplier's invoice to the business, numbered `number`.
inline std::vector<PrintedLine> invoiceLines(const std::string& number = "F-2026-0042") {
    return {
        {"Atelier Lumière SARL", "", 16},
        {"12 rue des Arts, 75011 Paris"},
        {"SIRET 812 345 678 00012 · TVA FR40812345678"},
        {"FACTURE N° " + number, "", 14},
        {"Date de facture : 28/10/2026"},
        {"Client : Atelier Nord"},
        {"Désignation", "Montant"},
        {"Conception graphique du catalogue", "100,00 €"},
        {"Total HT", "100,00 €"},
        {"TVA 20 %", "20,00 €"},
        {"Total TTC", "120,00 €"},
        {"Échéance : 27/11/2026 · Paiement par virement"},
    };
}

inline std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// A store folder with one business, opened anew for each use.
struct IntakeStore {
    testing::TemporaryFolder folder;
    std::shared_ptr<Store> store = open();
    std::string entity = addBusiness("Atelier Nord");

    std::shared_ptr<Store> open() {
        return Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                           store_test::now());
    }

    std::string addBusiness(const std::string& name, const std::string& country = "FR") {
        const auto row =
            EntityRecord::create(name + "-id", name, std::nullopt, country, Currency::eur(),
                                 std::nullopt, 1, std::nullopt, std::nullopt, now());
        store->writer().write([&](Connection& connection) { Record::insert(connection, row); });
        return row.id;
    }

    std::vector<DocumentRecord> documents() {
        return store->writer().read([](Connection& connection) {
            return Record::fetchAllFromSql<DocumentRecord>(connection,
                                                           "SELECT * FROM document ORDER BY rowid");
        });
    }

    DocumentRecord document(const std::string& id) {
        return *store->writer().read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {id});
        });
    }

    std::int64_t count(std::string_view sql, const Arguments& arguments = {}) {
        return store->writer().read([&](Connection& connection) {
            return connection.fetchValue<std::int64_t>(sql, arguments).value_or(-1);
        });
    }
};

inline IngestItem manualItem(std::string_view content, std::string fileName) {
    return IngestItem(bytesOf(content), std::move(fileName), DocumentRecord::OriginKind::manual);
}

// The engine log's lines written while `work` runs.
template <class Work>
std::vector<std::string> loggedLines(Work&& work) {
    return testing::loggedLinesAt(now(), std::forward<Work>(work));
}

// The names a report's entries were taken under.
inline std::vector<std::string> entryNames(const IntakeReport& report) {
    std::vector<std::string> names;
    for (const auto& entry : report.entries) {
        names.push_back(entry.name);
    }
    return names;
}

// Skips as "name: reason", so a failing comparison reads.
inline std::vector<std::string> described(const std::vector<IntakeReport::Skip>& skips) {
    std::vector<std::string> lines;
    for (const auto& skip : skips) {
        lines.push_back(skip.name + ": " + std::string(toRaw(skip.reason)));
    }
    return lines;
}

} // namespace rz::pipeline_fixture
