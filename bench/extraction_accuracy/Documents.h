#pragma once

#include <map>
#include <string>
#include <vector>

// The documents the extraction benchmark reads: invoices, receipts, credit
// notes, multi-rate invoices and statements in the languages the extractor's
// vocabulary covers, each drawn from a few layouts with values picked by a
// seeded generator, and the values a bookkeeper would file for it.
namespace extraction_bench {

// One run of text on the page, in points from the top-left corner.
struct Placed {
    double x = 0;
    double y = 0;
    std::string text;
    double size = 9;
    bool bold = false;
    // `x` is the right edge of the text rather than its left.
    bool right = false;
};

struct Document {
    std::string id;
    // "fr", "en", "ma" (Moroccan French), "de", "nl", "ar", "es", "it".
    std::string language;
    // "invoice", "receipt", "credit_note", "statement".
    std::string kind;
    // The layout it was drawn from, for the report.
    std::string layout;
    double width = 595;
    double height = 842;
    std::vector<Placed> items;
    // The true value of each field the document prints, as the extractor
    // files it: amounts as plain decimals, dates "yyyy-mm-dd", the service
    // period "from/to", the currency's code.
    std::map<std::string, std::string> truth;
    // How its scanned copy lies: quarter turns clockwise, skew in degrees.
    int quarterTurns = 0;
    double skew = 0;
    // The resolution its scan is drawn at; 0 for the set's usual 150 or 200 dpi.
    double dpi = 0;
    // The language whose business reads it, when that business is of another
    // country than the document's; empty for the document's own.
    std::string readBy;
    unsigned seed = 0;
};

// The business that receives the documents of one language ("us": a business
// in the United States, which no document of the set is written for).
struct Business {
    std::string name;
    std::string legalName;
    std::string country;
    std::string vatNumber;
    std::vector<std::string> rates;
};

Business businessFor(const std::string& language);

// Documents whose layouts are hard to read, added after the rest of the set.
void addHardLayouts(std::vector<Document>& all, unsigned seed);

// Every document of the set, the same on every run for one seed.
std::vector<Document> documents(unsigned seed);

} // namespace extraction_bench
