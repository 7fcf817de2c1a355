/*
 * Exercises the edits a user makes to a document through AppModel's facets, over a store filled
 * with sample books. An edit passes the gate, is written to the store and makes the model read
 * again, which raises its revision by one. A refused or failed edit leaves the revision alone and
 * shows up in blocked() or errorMessage(). The tests compare revisions, reports and rows read
 * directly from the store, and also cover the model's lookups and the condition for letter keys.
 */
#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "ModelOverStore.h"
#include "Review/ReviewFacet.h"
#include "ledger/Edits.h"

#include <QSet>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace app_model_edits_test {

using model_over_store::ModelOverStore;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Finds the first review item in group 2, whose kind is in doubt. The sample must contain one, as
// the result is dereferenced unchecked. The reference points into the model's own list, so callers
// copy the id at once and do not hold the item across an edit that reloads.
const ReviewItem& unsure(const AppModel& model) {
    const auto& review = model.review();
    return *std::find_if(review.begin(), review.end(),
                         [](const auto& item) { return queueGroup(item) == 2; });
}

// Reads the document from the store, so a check does not depend on the model having reloaded. The
// id must exist, because an empty result is dereferenced.
DocumentRecord stored(ModelOverStore& sample, const std::string& id) {
    return *sample.store().writer().read(
        [&](Connection& connection) { return Record::fetchOne<DocumentRecord>(connection, {id}); });
}

TEST(AppModelEdits, EditThroughTheGateAndReloadAfterwards) {
    ModelOverStore sample;
    auto& model = sample.model;
    const auto id = unsure(model).id();
    // The starting point for counting: kind, vendor and currency are three edits that take, so the
    // revision ends at this value plus 3.
    const auto revision = model.revision();

    model.detail().setKind(q(id), DocumentRecord::Kind::receipt);
    EXPECT_EQ(model.revision(), revision + 1);
    // Looked up again by id, since the reload may have moved the item to another place in the
    // queue.
    const auto& edited = *std::find_if(model.review().begin(), model.review().end(),
                                       [&](const auto& item) { return item.id() == id; });
    EXPECT_EQ(edited.document.kind, DocumentRecord::Kind::receipt);
    EXPECT_EQ(queueGroup(edited), 1) << "its kind is no longer in doubt";
    EXPECT_TRUE(model.toast().isEmpty());

    // No vendor id is given, just a name; the document must end up linked to a vendor of that
    // name.
    model.detail().setVendor(q(id), std::nullopt, QStringLiteral("Atelier Lumière"));
    EXPECT_EQ(model.toast(), QStringLiteral("Vendor set to Atelier Lumière. Rizozazez Zudur will "
                                            "recognise it next time."));
    EXPECT_EQ(model.vendorName(stored(sample, id)), QStringLiteral("Atelier Lumière"));

    model.detail().setCurrency(q(id), QStringLiteral("EUR"));
    EXPECT_EQ(stored(sample, id).currency, Currency::eur());
    EXPECT_EQ(model.revision(), revision + 3);

    // A code outside the currency table changes nothing and says nothing.
    model.detail().setCurrency(q(id), QStringLiteral("XYZ"));
    EXPECT_EQ(model.revision(), revision + 3);
    EXPECT_FALSE(model.blocked());
}

TEST(AppModelEdits, AreRefusedInAReceivedBundlesCopy) {
    ModelOverStore sample;
    auto& model = sample.model;
    const auto id = unsure(model).id();
    const auto before = stored(sample, id);
    model.setBundleCopy(
        BundleCopyInfo{"bundle.zip", "ab", ledger_books::now(), "Stone Bay", "Oct"});
    // Taken after the bundle copy is set, so that just the edits below could move it.
    const auto revision = model.revision();

    const std::vector<std::function<void()>> edits{
        [&] { model.detail().setKind(q(id), DocumentRecord::Kind::receipt); },
        [&] { model.detail().setVendor(q(id), std::nullopt, QStringLiteral("Someone")); },
        [&] { model.detail().setCurrency(q(id), QStringLiteral("EUR")); },
        [&] { model.detail().setCategory(q(id), std::nullopt); },
        [&] { model.detail().setVATTreatment(q(id), VATTreatment::exempt); },
        [&] {
            model.detail().rememberForVendor({id, "Someone", std::string("Travel"), std::nullopt});
        },
    };
    // The same refusal each time, each its own report.
    QSet<QString> reports;
    // The report is cleared before each edit. Otherwise one left by the edit before would satisfy
    // the check even if this edit had slipped past the gate.
    for (const auto& edit : edits) {
        model.setBlocked(std::nullopt);
        edit();
        ASSERT_TRUE(model.blocked());
        EXPECT_EQ(
            model.blocked()->message,
            QStringLiteral(
                "A read-only copy of the bundle you were sent. You can read, search, leave notes "
                "for the owner, set category codes and hand it over again."));
        reports.insert(model.blocked()->id);
    }
    // Six edits must give six different report ids. The same message with a reused id would make
    // this set smaller.
    EXPECT_EQ(reports.size(), static_cast<qsizetype>(edits.size()));
    // Compares the whole record, so a change to any of its fields by one of the six edits would
    // show.
    EXPECT_EQ(stored(sample, id), before);
    EXPECT_EQ(model.revision(), revision);
    EXPECT_TRUE(model.toast().isEmpty());
}

TEST(AppModelEdits, ReportFailuresWithTheDocumentAndKeepTheListsAsTheyWere) {
    ModelOverStore sample;
    auto& model = sample.model;
    const auto id = unsure(model).id();
    const auto revision = model.revision();

    // The gate lets this edit through, but the category does not exist, so the write itself fails.
    // The failure is reported in blocked(), while the failed offer below uses errorMessage().
    model.detail().setCategory(q(id), QStringLiteral("no-such-category"));
    ASSERT_TRUE(model.blocked());
    // Every report has an id of its own, not the document's.
    EXPECT_NE(model.blocked()->id, q(id));
    EXPECT_FALSE(model.blocked()->message.isEmpty());
    EXPECT_EQ(model.revision(), revision);

    // Accepting an offer that cannot be kept says why in the plain message
    // and keeps the offer.
    const auto vendorDocument =
        *sample.value<std::string>("SELECT id FROM document WHERE vendor_id IS NOT NULL LIMIT 1");
    // Makes updates of a vendor fail, so the remembered category cannot be stored.
    sample.sql("CREATE TRIGGER vendor_kept BEFORE UPDATE ON vendor BEGIN SELECT RAISE(ABORT, "
               "'the vendor cannot change now'); END");
    const Edits::MemoryOffer offer{vendorDocument, "Vendor", std::string("Travel"), std::nullopt};
    model.reviewing().setMemoryOffer(offer);
    model.detail().rememberForVendor(offer);
    EXPECT_TRUE(model.errorMessage().contains(QStringLiteral("the vendor cannot change now")))
        << model.errorMessage().toStdString();
    // The offer stays, so the user can accept it again once the cause is gone.
    EXPECT_EQ(model.reviewing().memoryOffer(), offer);
    EXPECT_EQ(model.revision(), revision);
    sample.sql("DROP TRIGGER vendor_kept");
    // The same offer now goes through: it is cleared, and the revision rises by one in all because
    // the failed attempt added nothing.
    model.detail().rememberForVendor(offer);
    EXPECT_FALSE(model.reviewing().memoryOffer());
    EXPECT_EQ(model.revision(), revision + 1);
}

TEST(AppModelEdits, OfferARuleOnlyAfterChangesThatTook) {
    ModelOverStore sample;
    auto& model = sample.model;
    model.reload(); // the vendors are loaded
    const auto vendorID = *sample.value<std::string>(
        "SELECT vendor_id FROM document WHERE vendor_id IS NOT NULL AND status = 'approved' "
        "LIMIT 1");
    // Picks a category that none of this vendor's documents has, so earlier documents cannot count
    // towards the rule and exactly three corrections are needed. The IS NOT NULL matters: in SQL,
    // NOT IN over a list that contains a NULL matches no row, and a single uncategorised document
    // would leave nothing to pick.
    const auto category = *sample.value<std::string>(
        "SELECT id FROM category WHERE entity_id = ? AND id NOT IN (SELECT category_id FROM "
        "document WHERE vendor_id = ? AND category_id IS NOT NULL) ORDER BY sort_order LIMIT 1",
        {model.entity()->id, vendorID});
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        // Three new documents without a category, all from the chosen vendor, so that each
        // setCategory below is a real correction.
        auto document = DocumentRecord::create(
            "same-vendor-" + std::to_string(i), model.entity()->id, DocumentRecord::Kind::receipt,
            DocumentRecord::OriginKind::manual, ledger_books::now(i), ledger_books::now());
        document.vendorId = vendorID;
        sample.store().writer().write(
            [&](Connection& connection) { Record::insert(connection, document); });
        ids.push_back(document.id);
    }
    model.detail().setCategory(q(ids[0]), q(category));
    model.detail().setCategory(q(ids[1]), q(category));
    // Two like corrections are not enough; the third brings the suggestion.
    EXPECT_FALSE(model.reviewing().ruleSuggestion());
    model.detail().setCategory(q(ids[2]), q(category));
    ASSERT_TRUE(model.reviewing().ruleSuggestion())
        << "the third like correction is offered as a rule";
    // Kept as a copy, to compare with what the model holds after the later edits.
    const auto offered = *model.reviewing().ruleSuggestion();

    model.detail().setVATTreatment(q(ids[0]), VATTreatment::exempt); // no suggestion for this
    EXPECT_EQ(model.reviewing().ruleSuggestion(), offered);
    model.detail().setCategory(q(ids[2]), q(category)); // already so: nothing asked
    EXPECT_EQ(model.reviewing().ruleSuggestion(), offered);
}

TEST(AppModelEdits, LookUpNamesRelatedDocumentsOriginalsAndCurrencies) {
    ModelOverStore sample;
    auto& model = sample.model;
    model.reload();
    const auto business = *model.entity();
    // The currency of the business comes first in the choices.
    EXPECT_EQ(model.currencyChoices().front(), q(business.baseCurrency.code()));

    const auto& library = model.documents().library();
    const auto uncategorised = std::find_if(
        library.begin(), library.end(), [](const auto& item) { return !item.document.categoryId; });
    ASSERT_NE(uncategorised, library.end());
    EXPECT_EQ(model.categoryName(uncategorised->document), QStringLiteral("Uncategorised"));
    // Looks for a document with a vendor and a ledger number that shares its vendor with another
    // numbered document. The count includes the document itself, hence more than 1; with exactly 1
    // there would be no relative to find.
    const auto numbered = std::find_if(library.begin(), library.end(), [&](const auto& item) {
        return item.document.vendorId && item.document.ledgerNo &&
               std::count_if(library.begin(), library.end(), [&](const auto& other) {
                   return other.document.vendorId == item.document.vendorId &&
                          other.document.ledgerNo;
               }) > 1;
    });
    ASSERT_NE(numbered, library.end());
    const auto related = model.related(numbered->document);
    ASSERT_TRUE(related);
    // The result must be another document, not the one asked about, with the same vendor and a
    // ledger number of its own.
    EXPECT_NE(related->id, numbered->id());
    EXPECT_EQ(related->vendorId, numbered->document.vendorId);
    EXPECT_TRUE(related->ledgerNo);

    // The last four originals read stay, newest first; a cached one keeps its place.
    std::vector<QString> read;
    for (const auto& item : library) {
        // Five originals are one more than the cache holds, so the first one read has to drop out.
        if (read.size() == 5) {
            break;
        }
        // Documents without a readable original are passed over and do not count towards the five.
        if (const auto file = model.original(item.document)) {
            EXPECT_FALSE(file->data.isEmpty());
            EXPECT_EQ(file->fileExtension, file->fileExtension.toLower());
            read.push_back(file->id);
        }
    }
    ASSERT_EQ(read.size(), 5U);
    std::vector<QString> cached;
    for (const auto& file : model.originalCache) {
        cached.push_back(file.id);
    }
    // With five read, the cache holds read[4], read[3], read[2] and read[1], and read[0] is gone.
    EXPECT_EQ(cached, (std::vector<QString>{read[4], read[3], read[2], read[1]}));
    const auto again = std::find_if(library.begin(), library.end(),
                                    [&](const auto& item) { return q(item.id()) == read[2]; });
    EXPECT_TRUE(model.original(again->document));
    // Asking for read[2] again finds it in the cache and leaves it at index 2. The order is that
    // of reading, not of last use, so a repeated look does not protect a file from dropping out.
    EXPECT_EQ(model.originalCache[2].id, read[2]);
}

TEST(AppModelEdits, LetLetterKeysActOnlyWhileNothingElseHasTheKeyboard) {
    ModelOverStore sample;
    auto& model = sample.model;
    EXPECT_TRUE(model.lettersActive());
    // Pairs of a step that takes the keyboard and the step that gives it back. An empty id closes
    // the quick look, and nullopt closes the picker and the reject prompt.
    const std::vector<std::pair<std::function<void()>, std::function<void()>>> takers{
        {[&] { model.setEditing(true); }, [&] { model.setEditing(false); }},
        {[&] { model.setSearchFocused(true); }, [&] { model.setSearchFocused(false); }},
        {[&] { model.setPicking(ReviewPicker{}); }, [&] { model.setPicking(std::nullopt); }},
        {[&] { model.reviewing().setRejecting(RejectPrompt{}); },
         [&] { model.reviewing().setRejecting(std::nullopt); }},
        {[&] { model.setQuickLookID(QStringLiteral("doc")); }, [&] { model.setQuickLookID({}); }},
    };
    // One taker at a time, each released before the next, so the loop shows that any one of them
    // is enough to silence the letter keys and that its release brings them back.
    for (const auto& [take, giveBack] : takers) {
        take();
        EXPECT_FALSE(model.lettersActive());
        giveBack();
        EXPECT_TRUE(model.lettersActive());
    }
}

} // namespace app_model_edits_test
} // namespace rz
