#pragma once

#include "ledger/LedgerBooks.h"
#include "support/CairoBytes.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Documents printed by cairo with a real text layer, for tests that hand
// files to the intake. Kept apart from the intake's store fixture so that
// tests built with the peer programs' own helpers can print them too.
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

} // namespace rz::pipeline_fixture
