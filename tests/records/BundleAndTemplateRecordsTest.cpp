// The records of hand-over bundles and e-mail templates.
#include "MigratedStore.h"
#include "records/BundleRecord.h"
#include "records/EmailTemplateRecord.h"

#include <functional>

namespace rz {
namespace bundle_and_template_records_test {

using record_test::at;
using record_test::expectRawTexts;
using SentVia = BundleRecord::SentVia;
using Key = EmailTemplateRecord::Key;

using BundleAndTemplateRecordsTest = record_test::MigratedStore;

// Bundles made here differ only in id and supplement number. Two of them are stored side by side
// below, so the store accepts a shared period, path and digest. The repeated letter fills 64
// characters, the length of a SHA-256 in hexadecimal.
BundleRecord periodBundle(std::string id, std::optional<std::int64_t> supplementNo) {
    return BundleRecord::create(std::move(id), "e1", "p2", supplementNo, 1, "preset-standard",
                                at(2025, 1, 5, 10, 0, 0), "exports/Atelier-2024-12.zip",
                                std::string(64, 'e'), 14,
                                R"({"all_originals":false,"label":"2024-12","parts":[]})");
}

// The values follow the order of the record's members. The names in braces inside the texts stay
// as they are: storing a template does not fill them in.
EmailTemplateRecord reminder() {
    return {"t1",
            "e1",
            Key::reminder,
            "Payment reminder",
            "fr",
            "Rappel : facture {invoice.number}",
            "Bonjour,\nLa facture {invoice.number} reste due.\n{entity.name}",
            true,
            at(2025, 3, 1, 9, 30, 0)};
}

TEST_F(BundleAndTemplateRecordsTest, a_bundle_is_stored_unsent_and_later_gets_its_sending_fields) {
    const BundleRecord bundle = periodBundle("b1", std::nullopt);
    // None of these four is passed in when the bundle is created, so they have to start empty.
    EXPECT_FALSE(bundle.periodIdsJson.has_value());
    EXPECT_FALSE(bundle.sentToContactId.has_value());
    EXPECT_FALSE(bundle.sentAt.has_value());
    EXPECT_FALSE(bundle.sentVia.has_value());
    write([&](Connection& db) { Record::insert(db, bundle); });
    EXPECT_EQ(fetch(bundle), bundle);

    // The hand-off by mail: fetch by id, set the three sending fields, update the row.
    store_.run("INSERT INTO contact (id, entity_id, name, role) VALUES ('k1', 'e1', 'Cabinet', "
               "'accountant')");
    write([&](Connection& db) {
        // The dereference relies on b1 having been inserted above. Fetching and updating inside
        // one write keeps other writes from coming between the two.
        auto sent = *Record::fetchOne<BundleRecord>(db, {"b1"});
        sent.sentVia = SentVia::mail;
        sent.sentAt = at(2025, 1, 5, 10, 5, 0);
        sent.sentToContactId = "k1";
        Record::update(db, sent);
    });
    // In SQL, joining with || gives null as soon as one part is null, so this single comparison
    // also proves that all three columns were set. No WHERE is needed while b1 is the only bundle
    // in the table.
    EXPECT_EQ(valueOf("SELECT sent_via || sent_at || sent_to_contact_id FROM bundle"),
              DatabaseValue("mail2025-01-05T10:05:00Zk1"));

    // A supplement names its period and number; a span bundle lists its periods instead.
    const BundleRecord supplement = periodBundle("b2", 1);
    BundleRecord span = BundleRecord::create(
        "b3", "e1", std::nullopt, std::nullopt, 3, "preset-standard", at(2025, 4, 2, 9, 0, 0),
        "exports/Atelier-2025-Q1.zip", std::string(64, 'f'), 40, R"({"span":"quarter"})");
    // The list of periods is set afterwards because create does not take it.
    span.periodIdsJson = R"(["p1","p2"])";
    write([&](Connection& db) {
        Record::insert(db, supplement);
        Record::insert(db, span);
    });
    EXPECT_EQ(fetch(supplement), supplement);
    EXPECT_EQ(fetch(span), span);
    // The condition yields 1 only if the period is null and the JSON text was stored character for
    // character.
    EXPECT_EQ(valueOf("SELECT period_id IS NULL AND period_ids_json = '[\"p1\",\"p2\"]' "
                      "FROM bundle WHERE id = 'b3'"),
              DatabaseValue(1));

    // "saved" is accepted while "Mail" is refused for its capital. A creation time without a time
    // of day is refused too.
    EXPECT_EQ(readWithColumnValue(bundle, "sent_via", "saved")->sentVia, SentVia::saved);
    expectDecodingFailure(bundle, "sent_via", "Mail");
    expectDecodingFailure(bundle, "parts", DatabaseValue());
    expectDecodingFailure(bundle, "sha256", DatabaseValue());
    expectDecodingFailure(bundle, "created_at", "2025-01-05");
}

TEST_F(BundleAndTemplateRecordsTest, a_template_round_trips_and_reads_its_key_strictly) {
    const EmailTemplateRecord shipped = reminder();
    EmailTemplateRecord edited = shipped;
    edited.subject = "Rappel : facture {invoice.number} ({invoice.total})";
    edited.updatedAt = at(2025, 3, 2, 11, 0, 0);
    // Both values share the id t1, so the edited one is a change to the same template and not a
    // second one.
    expectRoundTrip(shipped, edited);

    EXPECT_EQ(readWithColumnValue(shipped, "key", "bundle")->key, Key::bundle);
    expectDecodingFailure(shipped, "key", "Bundle");
    expectDecodingFailure(shipped, "body", DatabaseValue());
    expectDecodingFailure(shipped, "is_default", DatabaseValue());
}

TEST(EmailTemplateRecordValues, differ_and_hash_differently_when_only_the_save_time_differs) {
    const EmailTemplateRecord shipped = reminder();
    EmailTemplateRecord saved = shipped;
    // One second is the smallest step tried here. Equality must see it, or a template saved again
    // with the same text would look unchanged.
    saved.updatedAt = at(2025, 3, 1, 9, 30, 1);
    EXPECT_NE(shipped, saved);
    const std::hash<EmailTemplateRecord> hash;
    // Two values built separately but equal must hash alike, or lookups in hashed containers would
    // miss them. Unequal values may collide in general, so the check after this one holds for
    // these two values and is no promise for every pair.
    EXPECT_EQ(hash(shipped), hash(reminder()));
    EXPECT_NE(hash(shipped), hash(saved));
}

TEST(BundleAndTemplateEnumerations, have_their_raw_texts_in_order) {
    expectRawTexts<SentVia>({{SentVia::mail, "mail"}, {SentVia::saved, "saved"}});
    // The texts are listed in the order of the enumerators, so inserting a new key in the middle
    // changes this list too.
    expectRawTexts<Key>({{Key::document, "document"},
                         {Key::bundle, "bundle"},
                         {Key::reminder, "reminder"},
                         {Key::support, "support"},
                         {Key::custom, "custom"}});
    EXPECT_FALSE(fromRaw<Key>("Bundle").has_value());
}

} // namespace bundle_and_template_records_test
} // namespace rz
