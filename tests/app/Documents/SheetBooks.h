#pragma once

#include "app/model/SampleModel.h"
#include "ledger/DuplicateBooks.h"

#include <QString>

// The model over a store on disk whose review queue holds a pair of
// possible duplicates: `numbered` (with a document number) and `bare` (the
// same receipt without one), both from Acme, and a third document `other`.
namespace rz::sheet_books {

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

class SheetBooks {
public:
    SheetBooks() {
        Interface::setLocale([] { return std::string("en"); });
        books.vendor("Acme");
        numbered = receipt(1000, "R-7");
        bare = receipt(1000, std::nullopt);
        other = receipt(4000, "R-9");
        books.pair(numbered, bare, "strong");
        model.attach(opened, folder.path());
        model.undoManager = &undo;
    }
    ~SheetBooks() { Interface::setLocale(nullptr); }

    std::string receipt(std::int64_t total, std::optional<std::string> number) {
        clock->advance(std::chrono::seconds(1));
        const std::string id = books.document([&](DocumentRecord& d) {
            d.vendorId = "vendor-Acme";
            d.docNumber = number;
            d.docDate = duplicate_books::day("2026-10-15");
            d.currency = Currency::eur();
            d.totalMinor = total;
            d.createdAt = clock->now();
        });
        books.origin(id, "attachment", "2026-11-01T10:00:00Z", true);
        return id;
    }
    DocumentRecord document(const std::string& id) { return books.document(id); }

    testing::TemporaryFolder folder;
    std::shared_ptr<Store> opened = Store::open(folder.path(), testing::testingKeyring(),
                                                store_test::computer(), duplicate_books::now());
    duplicate_books::DuplicateBooks books{Currency::eur(), 1, opened};
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(duplicate_books::now());
    AppModel model{sample_model::servicesIn(folder.path(), clock)};
    QUndoStack undo;
    std::string numbered;
    std::string bare;
    std::string other;
};

} // namespace rz::sheet_books
