/*
 * Runs the ways in which documents are made, copied, moved or merged against one store on disk,
 * and checks after each step that the search index still matches the documents. World holds the
 * store and the intake. Each Step returns a Made with document ids and a word, and expectIndexed
 * looks for index faults, searches for the word and compares every hit with its own index row. The
 * steps share one World and build on each other, so their order matters. A second test takes in
 * files after the sample and checks hits, snippets and rule facts.
 */
#include "income/Income.h"
#include "intake/Pipeline.h"
#include "intake/PrintedInvoices.h"
#include "ledger/DocumentRebooking.h"
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "ledger/Entities.h"
#include "pdftools/PDFTools.h"
#include "records/DocumentIndex.h"
#include "records/Record.h"
#include "rules/RuleFacts.h"
#include "sample/StonebayOctober.h"
#include "search/Search.h"
#include "search/SearchQuery.h"
#include "store/Business.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <unicode/unistr.h>

namespace rz {

namespace DocumentIndex {
// Failures name the documents and count the stray rows.
void PrintTo(const Faults& faults, std::ostream* out) {
    *out << "unindexed:";
    for (const std::string& id : faults.unindexed) {
        *out << ' ' << id;
    }
    *out << ", stray rows: " << faults.strayRows;
}
} // namespace DocumentIndex

namespace document_index_writers_test {

namespace fs = std::filesystem;
using pipeline_fixture::PrintedLine;

const fs::path sampleFolder = fs::path(RZ_SOURCE_DIR) / "data/sample/october-2026";

// Moments after the sample's own, one apart for each step.
Instant at(std::int64_t step) {
    return StonebayOctober::now() + std::chrono::minutes(step);
}

// ICU lowers letters outside ASCII too, so "É" becomes "é", which a change byte by byte would not
// do in UTF-8.
std::string lowered(const std::string& text) {
    std::string result;
    icu::UnicodeString::fromUTF8(text).toLower().toUTF8String(result);
    return result;
}

// The sample business seeded into a store on disk, with the intake, a second
// business, and the searches and checks each step is judged by.
class World {
public:
    World()
        : store_(Store::open(folder_.path(), testing::testingKeyring(), store_test::computer(),
                             StonebayOctober::now())),
          seeded_(StonebayOctober::seed(*store_, StonebayOctober::now(), sampleFolder)),
          pipeline_(*store_) {
        // The sample is the active business between calls. The methods below that switch to
        // another one set it back before they return.
        store_->setActiveEntity(seeded_.entity.id);
    }

    Store& store() { return *store_; }
    const Pipeline& pipeline() const { return pipeline_; }
    const std::string& sample() const { return seeded_.entity.id; }
    // The seeded document of the data file's line `index`.
    const std::string& seeded(std::size_t index) const { return seeded_.documentIds.at(index); }

    // The business is added on the first call, and later calls return the same id, so the steps
    // that move documents share one target. The sample is made active again after the add.
    const std::string& otherBusiness() {
        if (!other_) {
            other_ = Business::add(*store_,
                                   {"Atelier Marée", std::nullopt, "FR", Currency::eur(), false,
                                    std::nullopt, 1, "fr"},
                                   at(0))
                         .id;
            store_->setActiveEntity(seeded_.entity.id);
        }
        return *other_;
    }

    // A printed invoice of the sample business carrying `word`, taken in.
    std::string takeIn(const std::string& word, std::int64_t step,
                       std::optional<std::string> business = std::nullopt) {
        auto lines = pipeline_fixture::invoiceLines("F-" + word);
        lines.push_back(PrintedLine{"Projet " + word + " pour la saison"});
        IngestItem item(pipeline_fixture::bytesOf(pipeline_fixture::printedPdf(lines)),
                        word + ".pdf", DocumentRecord::OriginKind::manual);
        item.entityID = business.value_or(sample());
        return created(pipeline_.ingest(item, at(step)));
    }

    // Any outcome other than a new document throws, so a step cannot carry on with an id that does
    // not exist.
    static std::string created(const IngestOutcome& outcome) {
        const auto* made = std::get_if<IngestOutcome::Created>(&outcome.value);
        if (!made) {
            throw std::runtime_error("the intake made no document");
        }
        return made->documentID;
    }

    // The id must be that of a stored document, as the result of the fetch is dereferenced
    // directly.
    DocumentRecord document(const std::string& id) {
        return *store_->writer().read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {id});
        });
    }

    DocumentIndex::Faults faults() { return store_->writer().read(DocumentIndex::check); }

    // The documents a search for `word` in the document's business finds,
    // rejected ones included.
    std::vector<Search::Hit> search(const std::string& word, const std::string& documentId) {
        store_->setActiveEntity(document(documentId).entityId);
        const auto results =
            Search(*store_).run(SearchQuery::parse(word, StonebayOctober::today(), 1), true,
                                Search::Sort::relevance, Search::limit);
        store_->setActiveEntity(seeded_.entity.id);
        return results.hits;
    }

    // Whether the document's own index row holds the word.
    bool rowHolds(const std::string& documentId, const std::string& word) {
        const auto entry = store_->writer().read(
            [&](Connection& connection) { return DocumentIndex::read(connection, documentId); });
        if (!entry) {
            return false;
        }
        for (const auto* column : {&entry->vendor, &entry->counterparty, &entry->docNumber,
                                   &entry->subject, &entry->text, &entry->notes}) {
            if (*column && lowered(**column).find(lowered(word)) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    // Members are built in this order and destroyed in reverse: the store needs the folder's path,
    // and the seeding and the pipeline need the open store. Moving one of these lines would break
    // the constructor.
    testing::TemporaryFolder folder_;
    std::shared_ptr<Store> store_;
    StonebayOctober::Seeded seeded_;
    Pipeline pipeline_;
    std::optional<std::string> other_;
};

// What a step made: the documents that must be found by the word.
struct Made {
    std::vector<std::string> documents;
    std::string word;
};

// The number passed to run sets the times through at(). A step may use its number and the next
// one.
struct Step {
    std::string name;
    std::function<Made(World&, std::int64_t step)> run;
};

// After every step: each document has its one row under its rowid, the
// step's documents are found by their word, and every document found holds
// the word in its own row (a row under another document's rowid shows that
// document with the other's text).
void expectIndexed(World& world, const std::string& name, const Made& made) {
    SCOPED_TRACE(name);
    // Checked before the searches, since it covers the whole store and not only the documents of
    // this step.
    EXPECT_EQ(world.faults(), DocumentIndex::Faults{});
    for (const std::string& id : made.documents) {
        const auto hits = world.search(made.word, id);
        // Other documents may be found as well, because earlier steps can have left the same word
        // elsewhere. The loop below then checks each of those hits.
        const bool found = std::any_of(
            hits.begin(), hits.end(), [&](const Search::Hit& hit) { return hit.documentID == id; });
        EXPECT_TRUE(found) << made.word << " does not find " << id;
        for (const Search::Hit& hit : hits) {
            EXPECT_TRUE(world.rowHolds(hit.documentID, made.word))
                << made.word << " finds " << hit.documentID << " by another's row";
        }
    }
}

TEST(DocumentIndexWriters, every_way_of_making_or_copying_a_document_gives_it_its_own_row) {
    World world;
    // Filled in by early steps and read by later ones: the hand-recorded invoice is booked in part
    // and then gets a new PDF, and the first file taken in is later moved to another business. The
    // steps that set these must stay ahead of those that use them.
    std::optional<IssuedInvoiceRecord> invoice;
    std::string intake;

    const std::vector<Step> steps{
        {"the sample business seeded",
         [](World& w, std::int64_t) {
             return Made{{w.seeded(3)}, "Northwind"};
         }},
        {"a file taken in after documents the intake did not write",
         [&](World& w, std::int64_t step) {
             intake = w.takeIn("Zephyrine", step);
             return Made{{intake}, "Zephyrine"};
         }},
        {"an invoice recorded by hand",
         [&](World& w, std::int64_t step) {
             invoice = Income(w.store()).recordManual(
                 "QM-7", "Quillmoor Ateliers", *LocalDate::fromIso("2026-10-20"), std::nullopt,
                 Money{120000, Currency::eur()}, Money{20000, Currency::eur()},
                 StonebayOctober::today(), at(step));
             return Made{{*invoice->documentId}, "Quillmoor"};
         }},
        {"a part of that invoice booked on its own (cash basis)",
         [&](World& w, std::int64_t step) {
             // The part is booked inside one write, on the connection passed to bookPart. It
             // covers 30000 of the 120000 recorded, and both its document and the invoice's must
             // be found by the customer's name.
             const auto part = w.store().writer().write([&](Connection& connection) {
                 return Income(w.store()).bookPart(*invoice, 30000,
                                                   *LocalDate::fromIso("2026-10-28"), std::nullopt,
                                                   at(step), connection);
             });
             return Made{{part->id, *invoice->documentId}, "Quillmoor"};
         }},
        {"the invoice's PDF replaced by a file taken in",
         [&](World& w, std::int64_t step) {
             const std::string incoming = w.takeIn("Marjolaine", step);
             // The invoice's document held no such word before, so finding it by "Marjolaine"
             // shows that its index row was rewritten with the text of the new file.
             Income(w.store()).replacePDF(invoice->id, incoming, at(step));
             return Made{{*invoice->documentId, incoming}, "Marjolaine"};
         }},
        {"a numbered document moved to another date",
         [](World& w, std::int64_t step) {
             // The move leaves two documents, the one at the new date and the voided one, and both
             // must be found. This works because World::search includes rejected documents.
             const auto move = Edits(w.store()).move(w.seeded(3), *LocalDate::fromIso("2026-10-06"),
                                                     StonebayOctober::today(), at(step));
             return Made{{move.documentID, move.voided}, "Northwind"};
         }},
        {"a numbered document voided and booked again as a copy",
         [](World& w, std::int64_t step) {
             // The numbered document is fetched in the same write that voids and copies it, so
             // nothing can change it in between.
             const auto copy = w.store().writer().write([&](Connection& connection) {
                 const auto numbered = Record::fetchOne<DocumentRecord>(connection, {w.seeded(1)});
                 return DocumentRebooking::voidAndCopy(w.store(), *numbered, "October 2026",
                                                       connection, at(step));
             });
             return Made{{copy.id, w.seeded(1)}, "Atlasnet"};
         }},
        {"a numbered document moved to another business as a copy",
         [](World& w, std::int64_t step) {
             const std::string target = w.otherBusiness();
             // The copy and the original are in different businesses. expectIndexed still finds
             // both, as it searches each id in that document's own business.
             const std::string moved = Entities(w.store()).move(w.seeded(4), target, at(step));
             return Made{{moved, w.seeded(4)}, "Quillstack"};
         }},
        {"a document in review moved to another business",
         [&](World& w, std::int64_t step) {
             const std::string target = w.otherBusiness();
             // The file from the second step is used again, so "Zephyrine" must now be found
             // through the id that the move returns.
             return Made{{Entities(w.store()).move(intake, target, at(step))}, "Zephyrine"};
         }},
        {"two files taken in merged as duplicates",
         [](World& w, std::int64_t step) {
             const std::string first = w.takeIn("Ondine", step);
             const std::string second = w.takeIn("Sarabande", step);
             // The first file is the one to keep. A step reports a single word, so the merged
             // document and its word "Sarabande" are checked here, and the survivor with "Ondine"
             // after the step.
             const auto merged = Duplicates(w.store()).merge(first, second, first, {}, at(step));
             EXPECT_EQ(w.faults(), DocumentIndex::Faults{});
             const auto hits = w.search("Sarabande", second);
             EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const Search::Hit& hit) {
                 return hit.documentID == merged.merged;
             }));
             return Made{{merged.survivor}, "Ondine"};
         }},
        {"documents merged into a new PDF by the PDF tools",
         [](World& w, std::int64_t step) {
             const std::string first = w.takeIn("Tourmaline", step);
             const std::string second = w.takeIn("Verveine", step);
             // The new PDF holds the pages of both files, so the word of the first must find the
             // new document as well as the first file itself.
             const std::string merged =
                 PDFTools(w.store()).merge({first, second}, w.pipeline(), at(step));
             return Made{{merged, first}, "Tourmaline"};
         }},
        {"a document split into new documents by the PDF tools",
         [](World& w, std::int64_t step) {
             const std::string first = w.takeIn("Gentiane", step);
             const std::string second = w.takeIn("Brocatelle", step);
             const std::string joined =
                 PDFTools(w.store()).merge({first, second}, w.pipeline(), at(step));
             // Asking for "2" must give one document, the part with the second invoice.
             // "Brocatelle" then stands in three documents: the part, the second file and the
             // joined PDF. The split runs at step + 1, a minute after the merge.
             const auto parts =
                 PDFTools(w.store()).splitIntoDocuments(joined, "2", w.pipeline(), at(step + 1));
             EXPECT_EQ(parts.size(), 1u);
             return Made{{parts.at(0), second, joined}, "Brocatelle"};
         }},
        {"a payout statement taken in",
         [](World& w, std::int64_t step) {
             // The word appears only inside the id txn_halcyon, so the search must find it as a
             // part of that cell's text.
             const std::string csv =
                 "id,Type,Amount,Fee,Net,Currency,Created (UTC),reporting_category\n"
                 "txn_halcyon,charge,100.00,3.20,96.80,eur,2026-10-01 10:00,charge\n";
             IngestItem item(pipeline_fixture::bytesOf(csv), "payouts.csv",
                             DocumentRecord::OriginKind::manual);
             item.entityID = w.sample();
             return Made{{World::created(w.pipeline().ingest(item, at(step)))}, "halcyon"};
         }},
    };

    std::int64_t step = 1;
    for (const Step& each : steps) {
        Made made;
        try {
            made = each.run(world, step);
        } catch (const std::exception& error) {
            // An exception fails this step alone and the loop goes on with the next. The step
            // number is then not raised, so the next step uses the same times.
            ADD_FAILURE() << each.name << ": " << error.what();
            continue;
        }
        expectIndexed(world, each.name, made);
        // Raised by two because the split uses two moments. With no failures the steps run at 1,
        // 3, 5 and so on, and the split, the twelfth, at 23 and 24.
        step += 2;
    }
}

// What a store of the earlier version showed: with the sample's documents
// written without index rows, each file taken in afterwards had its row land
// under a sample document's rowid, so its own words found a sample document
// showing the new file's text.
TEST(DocumentIndexWriters, files_taken_in_after_the_sample_are_each_found_by_their_own_words) {
    World world;
    std::int64_t step = 1;
    for (const std::string word : {"Pimprenelle", "Capucine", "Mirabelle"}) {
        const std::string id = world.takeIn(word, step++);
        const auto hits = world.search(word, id);
        // No other document holds the word, so exactly one hit is right. A row under a sample
        // document's rowid would show that document here instead.
        ASSERT_EQ(hits.size(), 1u) << word;
        EXPECT_EQ(hits[0].documentID, id) << word;
        ASSERT_TRUE(hits[0].snippet) << word;
        // The snippet puts the matched word in square brackets, as in "[Capucine]", so this shows
        // that the match was made in the text displayed.
        EXPECT_NE(hits[0].snippet->find("[" + word + "]"), std::string::npos) << *hits[0].snippet;
        // A rule on the text reads the document's own.
        const DocumentRecord document = world.document(id);
        const auto facts = world.store().writer().read(
            [&](Connection& connection) { return RuleFacts::of(document, connection); });
        EXPECT_NE(facts.text().find(word), std::string::npos) << word;
    }
    EXPECT_EQ(world.faults(), DocumentIndex::Faults{});
    // The sample's own documents are found by their words too.
    const auto hits = world.search("Wolkenwerk", world.seeded(0));
    // Without this check an empty result would pass, as the loop below would have nothing to look
    // at.
    EXPECT_FALSE(hits.empty());
    for (const Search::Hit& hit : hits) {
        EXPECT_TRUE(world.rowHolds(hit.documentID, "Wolkenwerk")) << hit.documentID;
    }
}

} // namespace document_index_writers_test
} // namespace rz
