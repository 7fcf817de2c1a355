/*
 * Checks the choices a reviewer makes on a document: its vendor, kind, category and VAT treatment.
 * A test fills its own Books with rows, makes the choice through an Edits over that store, then
 * reads back the document and the traces of the edit: field history, events, vendor aliases,
 * review reasons and correction counters. Times are passed in as now(n), so a stored stamp can be
 * tied to the call that wrote it. Refused choices are checked by the failure they throw and by
 * tables that stay as they were.
 */
#include "EditBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace edits_choices_test {

using edit_books::approve;
using edit_books::category;
using edit_books::failureOf;
using edit_books::history;
using edit_books::rows;
using edit_books::vendor;
using edit_books::vendorRow;
using ledger_books::Books;
using ledger_books::now;

// Holds no test data of its own: a new Edits per call and one kept for several calls see the same
// books, because both work on the same store.
Edits edits(Books& books) {
    return Edits(books.store());
}

// Gives each alias as alias/source, for instance "ACME Cloud/user", sorted by alias so that the
// order of insertion does not matter.
std::vector<std::string> aliases(Books& books, const std::string& vendorId) {
    return books.read([&](Connection& connection) {
        std::vector<std::string> found;
        connection.forEachRow(
            "SELECT alias || '/' || source FROM vendor_alias WHERE vendor_id = ? ORDER BY alias",
            {vendorId}, [&](const Row& row) { found.push_back(row.get<std::string>(0)); });
        return found;
    });
}

// Shows the review reasons left on a document as code/field, in stored order. A member that is
// absent or not a string becomes "-", so a reason with code 7 and a list as its field reads "-/-",
// just like one with neither.
std::vector<std::string> codes(Books& books, const std::string& id) {
    const auto text = [](const nlohmann::json& reason, const char* key) {
        const auto member = reason.find(key);
        return member != reason.end() && member->is_string() ? member->get<std::string>()
                                                             : std::string("-");
    };
    std::vector<std::string> found;
    for (const auto& reason : nlohmann::json::parse(books.document(id).reviewReasonsJson)) {
        found.push_back(text(reason, "code") + "/" + text(reason, "field"));
    }
    return found;
}

// The correction counters as "scope key attribute value count".
std::vector<std::string> counters(Books& books) {
    return books.read([&](Connection& connection) {
        std::vector<std::string> found;
        // Sorting by the first column means sorting by the joined text, which puts sender_domain
        // lines ahead of vendor lines.
        connection.forEachRow("SELECT scope || ' ' || key || ' ' || attribute || ' ' || value || "
                              "' ' || count FROM correction_counter ORDER BY 1",
                              {},
                              [&](const Row& row) { found.push_back(row.get<std::string>(0)); });
        return found;
    });
}

// One list for two tests. A vendor choice must drop the first three, the third because its field
// is "vendor" and not for its code; a kind choice must drop only KIND_UNSURE. The last two have no
// usable code or field and must outlive both edits without upsetting the parsing.
constexpr std::string_view vendorReasons =
    R"([{"code":"VENDOR_NEW","text":"a"},{"code":"VENDOR_UNKNOWN","text":"b"},)"
    R"({"code":"LOW_CONFIDENCE","field":"vendor","text":"c"},{"code":"KIND_UNSURE","text":"d"},)"
    R"({"text":"no code"},{"code":7,"field":["vendor"]}])";

TEST(VendorChoice, a_document_in_review_takes_the_chosen_vendor_and_its_defaults) {
    Books books;
    const auto hosting = category(books, "Hosting");
    const auto old = vendor(books, "ACME Cloud", 2);
    const auto chosen = vendor(books, "Acme Hosting", 5, hosting, VATTreatment::reverseCharge);
    // Starting with a vendor and a treatment shows that the chosen vendor's default replaces a
    // value already there: standard becomes reverse charge.
    const auto id = books.add([&](DocumentRecord& d) {
        d.vendorId = old;
        d.vatTreatment = VATTreatment::standard;
        d.reviewReasonsJson = vendorReasons;
    });

    const auto target = edits(books).setVendor(id, chosen, std::nullopt, now(5));
    EXPECT_EQ(target.id, chosen);
    const auto document = books.document(id);
    EXPECT_EQ(document.vendorId, chosen);
    EXPECT_EQ(document.categoryId, hosting);
    EXPECT_EQ(document.vatTreatment, VATTreatment::reverseCharge);
    EXPECT_EQ(document.updatedAt, now(5));
    EXPECT_EQ(codes(books, id), (std::vector<std::string>{"KIND_UNSURE/-", "-/-", "-/-"}));
    // The name of the vendor being replaced is kept as an alias of the chosen one, with the user
    // as its source.
    EXPECT_EQ(aliases(books, chosen), std::vector<std::string>{"ACME Cloud/user"});
    EXPECT_TRUE(vendorRow(books, old)); // seen before: never removed here
    // This local hides the helper rows() for the rest of the test. The first vendor was put on the
    // document directly, so the single row comes from the edit.
    const auto rows = history(books, id, "vendor");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].valueText, "Acme Hosting");
    EXPECT_EQ(books.events().back().summary, "Vendor changed from ACME Cloud to Acme Hosting");
    EXPECT_EQ(books.events().back().detailsJson, std::nullopt);
}

TEST(VendorChoice, an_approved_document_keeps_its_category_and_treatment) {
    Books books;
    const auto hosting = category(books, "Hosting");
    // The vendor carries both defaults, so the empty category and treatment below show that
    // approval held them back, not that there was nothing to copy.
    const auto chosen = vendor(books, "Acme", 1, hosting, VATTreatment::exempt);
    const auto id = books.receipt("2026-10-03", 100);
    approve(books, id);
    edits(books).setVendor(id, chosen, std::nullopt, now(5));
    const auto document = books.document(id);
    EXPECT_EQ(document.vendorId, chosen);
    EXPECT_EQ(document.categoryId, std::nullopt);
    EXPECT_EQ(document.vatTreatment, std::nullopt);
}

TEST(VendorChoice, a_typed_name_finds_the_business_vendor_or_makes_one) {
    Books books;
    const auto other = books.addBusiness("Second", Currency::eur(), 1);
    const auto known = vendor(books, "Café Noir", 3);
    const auto foreign = vendor(books, "Papeterie", 3, std::nullopt, std::nullopt, other);
    // Neither document has a vendorId. The name printed on the document then stands in as the old
    // vendor, both in the event and when an alias is made.
    const auto first = books.add([](DocumentRecord& d) { d.counterpartyName = "café  noir"; });
    const auto second = books.add([](DocumentRecord& d) { d.counterpartyName = "Papier"; });
    // Counted after the three vendors are in place, so a later difference can only come from the
    // edits.
    const auto vendors = rows(books, "vendor");

    // The same name once normalized: linked, no alias, nothing made.
    EXPECT_EQ(edits(books).setVendor(first, std::nullopt, "  CAFE noir\t", now(1)).id, known);
    EXPECT_EQ(rows(books, "vendor"), vendors);
    EXPECT_TRUE(aliases(books, known).empty());
    EXPECT_EQ(books.events().back().summary, "Vendor changed from café  noir to Café Noir");

    // Another business's vendor of that name is not this document's: a new one is made.
    const auto made = edits(books).setVendor(second, std::nullopt, " Papeterie ", now(2));
    EXPECT_NE(made.id, foreign);
    EXPECT_EQ(made.entityId, books.entity);
    EXPECT_EQ(made.name, "Papeterie");
    // A vendor made from a typed name starts unseen, which is what later allows it to be removed
    // again.
    EXPECT_EQ(made.seenCount, 0);
    EXPECT_EQ(made.defaultCategoryId, std::nullopt);
    EXPECT_EQ(rows(books, "vendor"), vendors + 1);
    EXPECT_EQ(aliases(books, made.id), std::vector<std::string>{"Papier/user"});
}

// Follows one document through several vendors. The vendor it leaves is deleted only if it has no
// sightings and no other document uses it; the steps below break one condition at a time.
TEST(VendorChoice, a_vendor_made_by_an_earlier_choice_goes_once_unused) {
    Books books;
    const auto seen = vendor(books, "Seen Ltd", 1);
    const auto id = books.add([](DocumentRecord& d) { d.counterpartyName = "Typo Co"; });
    const auto made = edits(books).setVendor(id, std::nullopt, "Tpyo Co", now(1));
    EXPECT_EQ(aliases(books, made.id), std::vector<std::string>{"Typo Co/user"});

    edits(books).setVendor(id, seen, std::nullopt, now(2));
    EXPECT_FALSE(vendorRow(books, made.id));
    // The aliases must go with their vendor; a leftover "Typo Co" would still point at a deleted
    // row.
    EXPECT_EQ(*books.value<std::int64_t>("SELECT count(*) FROM vendor_alias WHERE vendor_id = ?",
                                         {made.id}),
              0);
    // The alias comes from the vendor just left, "Tpyo Co", and not from the document's
    // counterparty name "Typo Co".
    EXPECT_EQ(aliases(books, seen), std::vector<std::string>{"Tpyo Co/user"});

    // A vendor with sightings stays even when no document points at it.
    const auto other = vendor(books, "Other", 0);
    edits(books).setVendor(id, other, std::nullopt, now(3));
    EXPECT_TRUE(vendorRow(books, seen));
    // Still used by another document: stays.
    const auto sharing = books.add([&](DocumentRecord& d) { d.vendorId = other; });
    // The vendor being left has a count of 0, so only the second document keeps it alive.
    edits(books).setVendor(id, seen, std::nullopt, now(4));
    EXPECT_TRUE(vendorRow(books, other));
    EXPECT_EQ(books.document(sharing).vendorId, other);

    // Choosing the vendor it already has still records the choice.
    const auto fields = history(books, id, "vendor").size();
    edits(books).setVendor(id, seen, std::nullopt, now(5));
    EXPECT_EQ(history(books, id, "vendor").size(), fields + 1);
    EXPECT_EQ(books.events().back().summary, "Vendor changed from Seen Ltd to Seen Ltd");
}

// A name that is blank once trimmed, an unknown vendor id, a vendor of another business and an
// unknown document give the same notFound failure. The counts are taken after the setup, so
// equality afterwards means that the refused calls wrote no vendor and no event.
TEST(VendorChoice, refusals_change_nothing) {
    Books books;
    const auto other = books.addBusiness("Second", Currency::eur(), 1);
    const auto foreign = vendor(books, "Elsewhere", 0, std::nullopt, std::nullopt, other);
    const auto id = books.add([](DocumentRecord& d) { d.counterpartyName = "X"; });
    const auto vendors = rows(books, "vendor");
    const auto events = rows(books, "event");
    EXPECT_EQ(failureOf([&] { edits(books).setVendor(id, std::nullopt, " \t ", now()); }),
              Edits::Failure::notFound());
    EXPECT_EQ(failureOf([&] { edits(books).setVendor(id, "no-such-vendor", std::nullopt, now()); }),
              Edits::Failure::notFound());
    EXPECT_EQ(failureOf([&] { edits(books).setVendor(id, foreign, std::nullopt, now()); }),
              Edits::Failure::notFound());
    // Here both a vendor id and a name are given, but the document does not exist, so neither can
    // help.
    EXPECT_EQ(failureOf([&] { edits(books).setVendor("nobody", foreign, "Y", now()); }),
              Edits::Failure::notFound());
    EXPECT_EQ(books.document(id).vendorId, std::nullopt);
    EXPECT_EQ(rows(books, "vendor"), vendors);
    EXPECT_EQ(rows(books, "event"), events);
    EXPECT_EQ(rows(books, "field"), 0);
}

TEST(KindChoice, changes_once_and_drops_the_kind_reasons) {
    Books books;
    const auto id = books.add([](DocumentRecord& d) { d.reviewReasonsJson = vendorReasons; });
    // The document is already a receipt. Unlike a repeated vendor choice, this leaves no event and
    // no field row.
    edits(books).setKind(id, DocumentRecord::Kind::receipt, now(1));
    EXPECT_EQ(rows(books, "event"), 0);
    EXPECT_EQ(rows(books, "field"), 0);

    edits(books).setKind(id, DocumentRecord::Kind::creditNote, now(2));
    EXPECT_EQ(books.document(id).kind, DocumentRecord::Kind::creditNote);
    EXPECT_EQ(codes(books, id), (std::vector<std::string>{"VENDOR_NEW/-", "VENDOR_UNKNOWN/-",
                                                          "LOW_CONFIDENCE/vendor", "-/-", "-/-"}));
    // The history keeps the stored form, credit_note, while the event below uses words for the
    // reader.
    EXPECT_EQ(history(books, id, "kind").back().valueText, "credit_note");
    EXPECT_EQ(books.events().back().summary, "Kind changed from receipt to credit note");
}

TEST(CategoryChoice, is_recorded_and_counted_as_a_correction) {
    Books books;
    const auto hosting = category(books, "Hosting");
    const auto acme = vendor(books, "Acme", 1);
    // The sender counter needs a chain of rows: the document names a message, the message holds
    // from_addr and belongs to a source. The source is inserted first because the message refers
    // to it.
    books.sql("INSERT INTO source (id, entity_id, kind, display_name, created_at) VALUES ('s', ?, "
              "'imap', 'Box', '2026-01-01T00:00:00Z')",
              {books.entity});
    books.sql("INSERT INTO message (id, source_id, folder, uid, from_addr) VALUES ('m', 's', "
              "'INBOX', 1, 'Bills@Mail.ACME.example')");
    const auto id = books.add([&](DocumentRecord& d) {
        d.vendorId = acme;
        d.messageId = "m";
    });
    auto edit = edits(books);

    // The result tells whether anything changed. The repeat returns false and must not count, so
    // both counters below stand at 1, one for the vendor and one for the sender's domain, which is
    // put in lower case: Mail.ACME.example becomes mail.acme.example.
    EXPECT_TRUE(edit.setCategory(id, hosting, now(1)));
    EXPECT_FALSE(edit.setCategory(id, hosting, now(2)));
    EXPECT_EQ(books.events().back().summary, "Category set to Hosting");
    EXPECT_EQ(counters(books), (std::vector<std::string>{
                                   "sender_domain mail.acme.example category " + hosting + " 1",
                                   "vendor " + acme + " category " + hosting + " 1"}));

    // Clearing the category is a change too: it gets a field row without a value and an event.
    EXPECT_TRUE(edit.setCategory(id, std::nullopt, now(3)));
    EXPECT_EQ(books.document(id).categoryId, std::nullopt);
    EXPECT_EQ(history(books, id, "category").back().valueText, std::nullopt);
    EXPECT_EQ(books.events().back().summary, "Category set to Uncategorised");
    EXPECT_FALSE(edit.setCategory(id, std::nullopt, now(4)));

    EXPECT_TRUE(edit.setCategory(id, hosting, now(5)));
    // The counters go from 1 to 2 and no third line appears, so clearing the category in between
    // neither counted nor took anything back.
    EXPECT_EQ(counters(books), (std::vector<std::string>{
                                   "sender_domain mail.acme.example category " + hosting + " 2",
                                   "vendor " + acme + " category " + hosting + " 2"}));
    // Set, cleared and set again make three rows; the two calls that returned false added none.
    EXPECT_EQ(history(books, id, "category").size(), 3u);
}

TEST(CategoryChoice, a_category_of_another_business_is_refused) {
    Books books;
    const auto other = books.addBusiness("Second", Currency::eur(), 1);
    const auto foreign = category(books, "Travel", other);
    const auto id = books.receipt("2026-10-03", 100);
    // A category that exists in another business is answered exactly like an id that does not
    // exist.
    EXPECT_EQ(failureOf([&] { edits(books).setCategory(id, foreign, now()); }),
              Edits::Failure::notFound());
    EXPECT_EQ(failureOf([&] { edits(books).setCategory(id, "gone", now()); }),
              Edits::Failure::notFound());
    EXPECT_EQ(books.document(id).categoryId, std::nullopt);
    EXPECT_EQ(rows(books, "event"), 0);
}

TEST(CategoryChoice, a_dismissed_vendor_stays_dismissed_for_new_values) {
    Books books;
    const auto acme = vendor(books, "Acme", 1);
    const auto first = category(books, "Hosting");
    const auto second = category(books, "Software");
    // Puts in a counter the user has already dismissed, for the first category. Choosing the
    // second makes a row of its own, and that row must start out dismissed as well.
    books.sql("INSERT INTO correction_counter (entity_id, scope, key, attribute, value, count, "
              "last_at, dismissed) VALUES (?, 'vendor', ?, 'category', ?, 4, 'x', 1)",
              {books.entity, acme, first});
    const auto id = books.add([&](DocumentRecord& d) { d.vendorId = acme; });
    edits(books).setCategory(id, second, now());
    EXPECT_EQ(*books.value<std::int64_t>("SELECT dismissed FROM correction_counter WHERE value = ?",
                                         {second}),
              1);
    // The new row takes its stamp from the now() passed in, not the 'x' of the row that was there.
    EXPECT_EQ(*books.value<std::string>("SELECT last_at FROM correction_counter WHERE value = ?",
                                        {second}),
              "2026-11-02T09:15:00Z");
}

// The first choice of unknown is a change because the document had no treatment at all; the same
// choice again is not. With no message on the document, the later count for not_recoverable
// appears under the vendor alone.
TEST(TreatmentChoice, unknown_is_recorded_but_never_counted) {
    Books books;
    const auto acme = vendor(books, "Acme", 1);
    const auto id = books.add([&](DocumentRecord& d) { d.vendorId = acme; });
    auto edit = edits(books);
    EXPECT_TRUE(edit.setVatTreatment(id, VATTreatment::unknown, now(1)));
    EXPECT_TRUE(counters(books).empty());
    EXPECT_FALSE(edit.setVatTreatment(id, VATTreatment::unknown, now(2)));
    EXPECT_TRUE(edit.setVatTreatment(id, VATTreatment::notRecoverable, now(3)));
    EXPECT_EQ(books.events().back().summary, "VAT treatment set to not recoverable");
    EXPECT_EQ(counters(books),
              std::vector<std::string>{"vendor " + acme + " vat_treatment not_recoverable 1"});
    EXPECT_EQ(history(books, id, "vat_treatment").back().valueText, "not_recoverable");
    // The rows form a chain: the one for unknown names the one for not_recoverable as its
    // successor.
    EXPECT_EQ(history(books, id, "vat_treatment").front().supersededBy,
              history(books, id, "vat_treatment").back().id);
}

TEST(Choices, closed_documents_take_none) {
    Books books;
    const auto hosting = category(books, "Hosting");
    const auto acme = vendor(books, "Acme", 1);
    const auto id = books.receipt("2026-10-03", 100);
    approve(books, id);
    // Sets the flag directly instead of closing a period. Approval came first so that the document
    // has a period, which the failure can name as October 2026.
    books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {id});
    auto edit = edits(books);
    const auto closed = Edits::Failure::closed("October 2026");
    EXPECT_EQ(failureOf([&] { edit.setVendor(id, acme, std::nullopt, now()); }), closed);
    EXPECT_EQ(failureOf([&] { edit.setKind(id, DocumentRecord::Kind::invoice, now()); }), closed);
    EXPECT_EQ(failureOf([&] { edit.setCategory(id, hosting, now()); }), closed);
    EXPECT_EQ(failureOf([&] { edit.setVatTreatment(id, VATTreatment::exempt, now()); }), closed);
    // The books hold no USD rate either, so the closed period has to be noticed before the missing
    // rate, which would give a different failure.
    EXPECT_EQ(failureOf([&] { edit.setCurrency(id, Currency::usd(), now()); }), closed);
    EXPECT_EQ(rows(books, "field"), 0);
}

} // namespace edits_choices_test
} // namespace rz
