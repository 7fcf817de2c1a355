#include "bundle/CoverSheetDrawing.h"
#include "bundle/EInvoiceSheet.h"
#include "export/Snapshot.h"
#include "export/peers/PeerCommand.h"
#include "extract/EInvoiceXML.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace rz {
namespace sheet_peer_test {

namespace fs = std::filesystem;
using peer_command::quoted;
using peer_command::run;
using Rows = std::vector<std::vector<std::string>>;

void save(const std::vector<std::uint8_t>& bytes, const fs::path& path) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The text without any white space: pdftotext decides for itself where the
// gaps between cells and words go.
std::string squeezed(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') {
            result += c;
        }
    }
    return result;
}

// The first of the pieces not found in the text after the one before it;
// empty when all are there in order.
std::string firstMissing(const std::string& text, const std::vector<std::string>& pieces) {
    const std::string all = squeezed(text);
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::string wanted = squeezed(piece);
        const std::size_t found = all.find(wanted, at);
        if (found == std::string::npos) {
            return piece.empty() ? "(empty)" : piece;
        }
        at = found + wanted.size();
    }
    return {};
}

std::string pdfText(const fs::path& pdf, const std::string& options = "-raw") {
    const auto out = run("pdftotext " + options + " -enc UTF-8 " + quoted(pdf.string()) + " -");
    EXPECT_EQ(out.status, 0) << out.output;
    return out.output;
}

// pdfinfo's value of one field ("Title", "Page size"), without the padding.
std::string infoField(const fs::path& pdf, const std::string& field) {
    auto info = run("pdfinfo " + quoted(pdf.string()));
    EXPECT_EQ(info.status, 0) << info.output;
    info.output.insert(0, "\n");
    const std::size_t at = info.output.find("\n" + field + ":");
    if (at == std::string::npos) {
        return {};
    }
    std::size_t start = at + field.size() + 2;
    while (start < info.output.size() && info.output[start] == ' ') {
        ++start;
    }
    return info.output.substr(start, info.output.find('\n', start) - start);
}

std::string hex64(int seed) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 64; ++i) {
        hex += digits[(seed * 7 + i * 13) % 16];
    }
    return hex;
}

CoverSheetContent coverContent(CoverSheetContent::Language language,
                               CoverSheetContent::Paper paper) {
    const bool fr = language == CoverSheetContent::Language::fr;
    CoverSheetContent c;
    c.language = language;
    c.paper = paper;
    c.title = fr ? "Pi\u00E8ces comptables \u2014 octobre 2026 \u2014 Atelier \u00C9t\u00E9"
                 : "Paperwork for October 2026 \u2014 Atelier \u00C9t\u00E9";
    c.facts = {{fr ? "Entit\u00E9" : "Entity", "Atelier \u00C9t\u00E9"},
               {fr ? "Pays" : "Country", "FR"},
               {fr ? "P\u00E9riode" : "Period", "2026-10-01 \u2013 2026-10-31"},
               {"Documents", "12 approved \u00B7 1 void"},
               {fr ? "Lot" : "Bundle", "B-2026-10-XYZ"}};
    c.tables = {
        {fr ? "Totaux par cat\u00E9gorie (EUR)" : "Totals by category (EUR)",
         {fr ? "Cat\u00E9gorie" : "Category", "Code", "Docs", "Net", "VAT", "Total"},
         {3.2, 1.2, 0.7, 1.5, 1.3, 1.5},
         {{"Sales", "706", "3", "1 000,00", "200,00", "1 200,00"},
          {"Travel", "", "2", "50.00", "0.00", "50.00"},
          {fr ? "Charges" : "Expenses", "", "2", "50.00", "0.00", "50.00"},
          {fr ? "Produits" : "Income", "", "3", "1000.00", "200.00", "1200.00"}},
         2},
        {"VAT",
         {"Treatment", "Rate", "Docs", "VAT"},
         {3, 1, 1, 2},
         {{"standard", "20 %", "3", "200.00"}},
         0},
    };
    std::string remark = fr ? "Cours : date du document ;" : "Rates: document date;";
    for (int i = 0; i < 60; ++i) {
        remark += " mot" + std::to_string(i);
    }
    c.paragraphs = {remark, fr ? "Re\u00E7us plus d'une fois : aucun." : "Nothing received twice."};
    for (int i = 1; i <= 150; ++i) {
        c.files.emplace_back("originals/2026-10-" + std::to_string(1000 + i) + "_vendor.pdf",
                             hex64(i));
    }
    c.signature = fr ? "Non sign\u00E9 \u2014 aucun certificat de signature pour l'instant."
                     : "Not signed \u2014 no signing certificate yet.";
    c.watermark = "PREVIEW";
    return c;
}

std::vector<std::string> everything(const CoverSheetContent& c) {
    std::vector<std::string> pieces{c.title};
    for (const auto& [label, value] : c.facts) {
        pieces.push_back(label);
        pieces.push_back(value);
    }
    for (const auto& table : c.tables) {
        pieces.push_back(table.title);
        pieces.insert(pieces.end(), table.headers.begin(), table.headers.end());
        for (const auto& row : table.rows) {
            pieces.insert(pieces.end(), row.begin(), row.end());
        }
    }
    pieces.insert(pieces.end(), c.paragraphs.begin(), c.paragraphs.end());
    pieces.push_back(c.language == CoverSheetContent::Language::fr ? "Fichiers et SHA-256"
                                                                   : "Files and SHA-256");
    for (const auto& [name, sha256] : c.files) {
        pieces.push_back(name);
        pieces.push_back(sha256);
    }
    pieces.push_back(c.signature);
    return pieces;
}

// English on A4 and French on letter paper, over several pages with the
// preview watermark: pdftotext finds every fact, cell, remark and file line
// with its digest in order, pdfinfo the paper, title and creator, and qpdf
// finds nothing wrong in the file.
TEST(SheetPeer, cover_sheets_show_everything_in_order_on_their_paper) {
    testing::TemporaryFolder folder;
    struct Case {
        CoverSheetContent::Language language;
        CoverSheetContent::Paper paper;
        const char* size;
    };
    for (const Case& each : {Case{CoverSheetContent::Language::en, CoverSheetContent::Paper::a4,
                                  "595.28 x 841.89 pts (A4)"},
                             Case{CoverSheetContent::Language::fr, CoverSheetContent::Paper::letter,
                                  "612 x 792 pts (letter)"}}) {
        const CoverSheetContent content = coverContent(each.language, each.paper);
        SCOPED_TRACE(content.title);
        const fs::path pdf = folder.path() / "cover.pdf";
        save(CoverSheetDrawing().pdf(content), pdf);

        EXPECT_EQ(infoField(pdf, "Title"), content.title);
        EXPECT_EQ(infoField(pdf, "Creator"), "Rizozazez Zudur");
        EXPECT_EQ(infoField(pdf, "Page size"), each.size);
        const int pages = std::stoi(infoField(pdf, "Pages"));
        EXPECT_GE(pages, 3);

        const auto check = run("qpdf --check " + quoted(pdf.string()));
        EXPECT_EQ(check.status, 0) << check.output;

        const std::string text = pdfText(pdf);
        EXPECT_EQ(firstMissing(text, everything(content)), "");

        // Each page has the watermark and ends in its number.
        for (int page = 1; page <= pages; ++page) {
            const std::string n = std::to_string(page);
            const std::string onPage = squeezed(pdfText(pdf, "-raw -f " + n + " -l " + n));
            EXPECT_NE(onPage.find("PREVIEW"), std::string::npos) << "page " << page;
            EXPECT_TRUE(onPage.ends_with(n)) << "page " << page << ": " << onPage;
        }
    }
}

// Where poppler finds the words: values start 150 points right of the
// margin, a label too long for them is cut short before it (its copied text
// keeps the words the "…" stands for), every column but the first
// ends 2 points inside its right edge, only the bold rows use the bold face,
// digests start at 45 % of the text width whether they are hexadecimal or
// not, a name too long for its column stops short of its digest, and page
// numbers end at the right margin.
TEST(SheetPeer, cover_sheet_words_sit_where_the_layout_puts_them) {
    CoverSheetContent content;
    content.title = "Layout";
    content.facts = {
        {"A label far too long to fit in the hundred and fifty points it may take", "valueA"},
        {"Short", "valueB"}};
    content.tables = {
        {"Table", {"Head1", "Head2"}, {3, 1}, {{"r1", "c1"}, {"r2", "c2"}, {"r3", "c3"}}, 1}};
    const std::string digest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    const std::string longName =
        "originals/2026-10-0417_Hon-Hwa-Hardware-Trading-Sdn-Bhd_2026-10-05_scanned-receipt.pdf";
    const std::string longDigest =
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    content.files = {{"ledger.csv", digest}, {"notes.txt", "NOT-HEX"}, {longName, longDigest}};
    content.signature = "end";
    const auto bytes = CoverSheetDrawing().pdf(content);
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    ASSERT_TRUE(document);
    std::unique_ptr<poppler::page> page(document->create_page(0));
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->page_rect().width(), 595.28, 0.01);
    EXPECT_NEAR(page->page_rect().height(), 841.89, 0.01);

    std::map<std::string, poppler::text_box*> words;
    auto boxes = page->text_list(poppler::page::text_list_include_font);
    for (auto& box : boxes) {
        words[box.text().to_latin1()] = &box;
    }
    for (const char* value : {"valueA", "valueB"}) {
        ASSERT_TRUE(words.contains(value)) << value;
        EXPECT_NEAR(words[value]->bbox().left(), 196, 0.6) << value;
    }
    for (const auto& box : boxes) {
        const auto utf8 = box.text().to_utf8();
        const std::string text(utf8.begin(), utf8.end());
        if (text == "valueA") {
            break;
        }
        EXPECT_LT(box.bbox().right(), 196) << "a label runs into its value: " << text;
    }

    const double width = 595.28 - 92;
    const double secondRight = 46 + width - 2;
    for (const char* cell : {"Head2", "c1", "c2", "c3"}) {
        ASSERT_TRUE(words.contains(cell)) << cell;
        EXPECT_NEAR(words[cell]->bbox().right(), secondRight, 0.6) << cell;
    }
    for (const char* cell : {"r1", "Head1"}) {
        EXPECT_NEAR(words[cell]->bbox().left(), 48, 0.6) << cell;
    }
    const auto bold = [&](const char* word) {
        return words.at(word)->get_font_name().find("Bold") != std::string::npos;
    };
    EXPECT_TRUE(bold("Head1"));
    EXPECT_FALSE(bold("r1"));
    EXPECT_FALSE(bold("c2"));
    EXPECT_TRUE(bold("r3"));
    EXPECT_TRUE(bold("c3"));
    EXPECT_TRUE(bold("Layout"));
    EXPECT_FALSE(bold("valueA"));

    for (const std::string& shown : {digest, std::string("NOT-HEX")}) {
        ASSERT_TRUE(words.contains(shown)) << shown;
        EXPECT_NEAR(words[shown]->bbox().left(), 46 + 0.45 * width, 0.6) << shown;
        EXPECT_FALSE(bold(shown.c_str()));
    }
    // A name too long for its column is cut with "…" and stops well short of
    // its digest, which stays whole.
    ASSERT_TRUE(words.contains(longDigest));
    const auto cutName = std::find_if(boxes.begin(), boxes.end(), [](auto& box) {
        return box.text().to_latin1().starts_with("originals/2026-10-0417_Hon-Hwa");
    });
    ASSERT_NE(cutName, boxes.end());
    EXPECT_LT(cutName->bbox().right(), words[longDigest]->bbox().left() - 6);
    // Monospaced: the digest's sixty-four digits take the width of sixty-four
    // of its letters as a laid-out line gives them.
    EXPECT_NEAR(words[digest]->bbox().width(), 64 * 0.602 * 6.3, 1.0);

    ASSERT_TRUE(words.contains("1"));
    EXPECT_NEAR(words["1"]->bbox().right(), 595.28 - 46, 0.6);
    EXPECT_GT(words["1"]->bbox().top(), 841.89 - 46);
}

// Letters without the marks pdftotext puts around a right-to-left run.
std::string withoutDirectionMarks(std::string text) {
    for (const char* mark : {"\u202A", "\u202B", "\u202C", "\u200E", "\u200F"}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
            text.erase(at, std::string_view(mark).size());
        }
    }
    return text;
}

// An Arabic business name is shaped by HarfBuzz in an Arabic face, and reads
// back through pdftotext as the same letters in their logical order. Where
// two letters become one glyph (lam with alef), the page carries them as
// actual text in logical order; pdftotext turns such a pair around itself, so
// qpdf's uncompressed copy is read for it instead.
// A real period's sheet, read back by pdftotext: an issued invoice and
// purchases at one rate and in one currency give rows of their own for sales
// and purchase VAT and for income and expenses, every treatment reads as its
// label in the sheet's language, and the signature line is there to its
// last word, wrapped rather than cut.
TEST(SheetPeer, a_periods_sheet_keeps_sides_apart_names_treatments_and_ends_its_sentence) {
    testing::TemporaryFolder folder;
    const auto period = PeriodRecord::create(
        "oct", "e1", PeriodRecord::Kind::month, *LocalDate::fromIso("2026-10-01"),
        *LocalDate::fromIso("2026-10-31"), PeriodRecord::Status::open, 0, 0);
    Snapshot s{.entity =
                   EntityRecord::create("e1", "Stone Bay", std::nullopt, "MA", Currency::mad(),
                                        std::nullopt, 1, std::nullopt, std::nullopt, Instant{}),
               .period = period,
               .periods = {period}};
    s.categories = {CategoryRecord{"consulting", "e1", "Consulting", std::nullopt,
                                   CategoryRecord::Kind::income, std::nullopt, 0, false},
                    CategoryRecord{"office", "e1", "Office supplies", std::nullopt,
                                   CategoryRecord::Kind::expense, std::nullopt, 1, false}};
    const auto add = [&](std::string id, const char* category, std::int64_t net, std::int64_t vat,
                         VATTreatment treatment) {
        auto d = DocumentRecord::create(id, "e1", DocumentRecord::Kind::invoice,
                                        DocumentRecord::OriginKind::folder, Instant{}, Instant{});
        d.status = DocumentRecord::Status::approved;
        d.periodId = "oct";
        d.ledgerNo = "2026-10-00" + id;
        d.currency = Currency::mad();
        d.baseCurrency = Currency::mad();
        d.netMinor = d.netBaseMinor = net;
        d.vatMinor = d.vatBaseMinor = vat;
        d.totalMinor = d.totalBaseMinor = net + vat;
        d.categoryId = category;
        d.vatTreatment = treatment;
        s.vatRates[d.id] = "20";
        s.docs.push_back(d);
    };
    add("1", "consulting", 1800000, 360000, VATTreatment::standard);
    add("2", "office", 41583, 8317, VATTreatment::standard);
    add("3", "office", 25000, 5000, VATTreatment::standard);
    add("4", "office", 1000, 200, VATTreatment::notRecoverable);
    const auto generated = *DatabaseTimestamp::fromRecordText("2026-11-02T09:15:00Z");

    struct Case {
        CoverSheetContent::Language language;
        std::vector<std::string> rows;
        std::string signatureEnd;
    };
    for (const Case& each : {
             Case{CoverSheetContent::Language::en,
                  {"Expenses Not recoverable 20 % 1 2.00", "Expenses Standard 20 % 2 133.17",
                   "Income Standard 20 % 1 3,600.00", "Expenses MAD 3 811.00 811.00",
                   "Income MAD 1 21,600.00 21,600.00"},
                  "to check it hasn't changed."},
             Case{CoverSheetContent::Language::fr,
                  {"Charges Non r\u00E9cup\u00E9rable 20 % 1 2,00", "Charges Normal 20 % 2 133,17",
                   "Produits Normal 20 % 1 3 600,00", "Charges MAD 3 811,00 811,00",
                   "Produits MAD 1 21 600,00 21 600,00"},
                  "pour v\u00E9rifier qu'il n'a pas chang\u00E9."},
         }) {
        const CoverSheetContent content =
            s.coverSheet(each.language, ExportPreset::generic(), {}, "b", generated, "UTC", "1.0",
                         "Stone Bay SARL, Casablanca, certificate of the business", false);
        const fs::path pdf = folder.path() / "cover.pdf";
        save(CoverSheetDrawing().pdf(content), pdf);
        const std::string text = pdfText(pdf);
        EXPECT_EQ(firstMissing(text, each.rows), "") << text;
        EXPECT_NE(squeezed(text).find(squeezed(each.signatureEnd)), std::string::npos) << text;
        for (const char* key : {"not_recoverable", "reverse_charge", "standard", "n/a"}) {
            EXPECT_EQ(text.find(key), std::string::npos) << key << " in\n" << text;
        }
    }
}

TEST(SheetPeer, an_arabic_business_name_reads_back_as_written) {
    testing::TemporaryFolder folder;
    const std::string name = "\u0645\u0637\u0628\u0639\u0629 \u0627\u0644\u0646\u0648\u0631";
    const std::string ligature = "\u0634\u0631\u0643\u0629 \u0627\u0644\u0623\u0637\u0644\u0633";
    CoverSheetContent content;
    content.title = "Paperwork for October 2026 \u2014 " + name;
    content.facts = {{"Entity", name}, {"Legal name", ligature}};
    content.signature = "Not signed";
    const fs::path pdf = folder.path() / "arabic.pdf";
    save(CoverSheetDrawing().pdf(content), pdf);

    const std::string text = withoutDirectionMarks(pdfText(pdf, ""));
    EXPECT_NE(text.find("Paperwork for October 2026 \u2014 " + name + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n" + name + "\n"), std::string::npos) << text;
    EXPECT_EQ(infoField(pdf, "Title"), content.title);
    const auto fonts = run("pdffonts " + quoted(pdf.string()));
    EXPECT_NE(fonts.output.find("NotoSansArabic"), std::string::npos) << fonts.output;

    const fs::path plain = folder.path() / "plain.pdf";
    const auto expanded = run("qpdf --qdf --object-streams=disable " + quoted(pdf.string()) + " " +
                              quoted(plain.string()));
    ASSERT_EQ(expanded.status, 0) << expanded.output;
    std::ifstream in(plain, std::ios::binary);
    const std::string objects{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Lam (U+0644) then alef with hamza above (U+0623), in UTF-16.
    EXPECT_NE(objects.find("/ActualText <feff06440623>"), std::string::npos);
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every official sample e-invoice gets a sheet that qpdf accepts and that
// shows its seller, title, lines' net amounts and total in order, with the
// closing note naming the file.
TEST(SheetPeer, e_invoice_sheets_of_the_official_samples) {
    testing::TemporaryFolder folder;
    const fs::path corpus = fs::path(RZ_SHARED_DIR) / "corpus" / "einvoice";
    int drawn = 0;
    bool sawLines = false;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        const auto invoice = EInvoiceXML::parse(fileBytes(entry.path()));
        if (!invoice) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const std::string fileName = entry.path().filename().string();
        const fs::path pdf = folder.path() / (std::to_string(++drawn) + ".pdf");
        save(EInvoiceSheet::pdf(*invoice, fileName, EInvoiceSheet::Paper::a4), pdf);

        std::vector<std::string> pieces{EInvoiceSheet::title(*invoice)};
        const auto currency = EInvoiceSheet::currency(*invoice);
        for (const auto& line : invoice->lines) {
            if (line.net) {
                pieces.push_back(EInvoiceSheet::amount(*line.net, currency));
                sawLines = true;
            }
        }
        if (invoice->total) {
            pieces.push_back(EInvoiceSheet::amount(*invoice->total, currency));
        }
        pieces.push_back("Drawn by Rizozazez Zudur from the e-invoice file " + fileName + " (" +
                         invoice->syntaxLabel() + ").");
        const std::string text = pdfText(pdf);
        EXPECT_EQ(firstMissing(text, pieces), "") << text;
        if (invoice->sellerName && invoice->sellerName->size() < 40) {
            EXPECT_EQ(firstMissing(text, {*invoice->sellerName, EInvoiceSheet::title(*invoice)}),
                      "");
        }
    }
    EXPECT_GT(drawn, 20);
    EXPECT_TRUE(sawLines);
    const auto checks = run("cd " + quoted(folder.path().string()) +
                            " && for f in *.pdf; do qpdf --check \"$f\" >/dev/null || echo \"$f\"; "
                            "done");
    EXPECT_EQ(checks.output, "");
}

TEST(SheetPeer, e_invoice_sheet_titles_and_paper) {
    testing::TemporaryFolder folder;
    EInvoice credit;
    credit.kind = "credit_note";
    credit.number = "CN-7";
    credit.sellerName = "Muster GmbH";
    const fs::path pdf = folder.path() / "credit.pdf";
    save(EInvoiceSheet::pdf(credit, "cn.xml", EInvoiceSheet::Paper::letter), pdf);
    EXPECT_EQ(infoField(pdf, "Title"), "Credit note CN-7");
    EXPECT_EQ(infoField(pdf, "Creator"), "Rizozazez Zudur");
    EXPECT_EQ(infoField(pdf, "Page size"), "612 x 792 pts (letter)");
    EXPECT_EQ(firstMissing(pdfText(pdf), {"Muster GmbH", "Credit note CN-7",
                                          "Drawn by Rizozazez Zudur from the e-invoice file cn.xml "
                                          "(CII). The XML file is the original and is kept "
                                          "unchanged.",
                                          "1"}),
              "");
}

} // namespace sheet_peer_test
} // namespace rz
