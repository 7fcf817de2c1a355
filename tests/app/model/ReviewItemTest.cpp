/*
 * Checks how a stored document becomes an item of the review queue, and how the queue is sorted,
 * filtered and stepped through. Most item tests write rows into their own books and call `build`,
 * which reads the document back and passes it to `reviewItem` with a context holding the language,
 * the sentence lookup and the known vendors. The queue tests need no database: `queued` makes
 * items from reason codes and times, and `ids` reduces a result to names that can be compared.
 */
#include "model/ReviewItem.h"

#include "ReviewBooks.h"
#include "extract/EInvoice.h"
#include "model/ReviewQueue.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace rz {
namespace review_item_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using namespace review_books;

// Reads the document and its business anew on every call, so a test can change rows between two
// calls and see the difference. The empty default context stands for English stored sentences and
// no loaded vendors.
ReviewItem build(Books& books, const std::string& id, const ReviewItemContext& context = {}) {
    const auto document = books.document(id);
    const auto business = *books.read([&](Connection& connection) {
        return Record::fetchOne<EntityRecord>(connection, {books.entity});
    });
    // The item is made inside the read because it needs more than the document: rates, extracted
    // fields and origins are looked up through this connection.
    return books.read([&](Connection& connection) {
        return reviewItem(document, business, connection, context);
    });
}

// An item in memory only: its reasons and its arrival.
ReviewItem queued(const std::string& id, std::vector<std::string> codes, std::int64_t receivedAt,
                  std::optional<std::int64_t> originAt = std::nullopt) {
    ReviewItem item;
    item.document =
        DocumentRecord::create(id, "business", DocumentRecord::Kind::receipt,
                               DocumentRecord::OriginKind::manual, now(receivedAt), now());
    if (originAt) {
        // Like `receivedAt`, an offset handed to `now`, where a larger number is later. Left out,
        // the item has its arrival time alone.
        item.document.originAt = now(*originAt);
    }
    for (auto& code : codes) {
        // Text and field stay empty, since the queue's order and its duplicate filter go by the
        // codes.
        item.reasons.push_back({std::move(code), "", std::nullopt});
    }
    return item;
}

std::vector<std::string> ids(const std::vector<ReviewItem>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) {
        result.push_back(item.id());
    }
    return result;
}

// Stored reasons are read leniently and never throw: what can't be used gives an empty list or an
// empty part.
TEST(ReviewItem, ReadsReasonsOnlyFromAnArrayOfObjects) {
    struct Case {
        std::string json;
        std::vector<ReviewItem::Reason> reasons;
    };
    // An object in place of an array and text that isn't JSON give nothing. One element that isn't
    // an object, the 3, drops the whole list with the good reason beside it. Inside an object a
    // wrong type costs just that part: the text 7 becomes empty and the field 1 becomes none,
    // while the code "X" is kept.
    const std::vector<Case> cases{
        {"[]", {}},
        {R"({"code":"VENDOR_UNKNOWN","text":"Who?"})", {}},
        {"not json", {}},
        {R"([{"code":"A","text":"a"}, 3])", {}},
        {R"([{"code":"LATE","field":"doc_date"},{"text":7,"code":"X","field":1}])",
         {{"LATE", "", "doc_date"}, {"X", "", std::nullopt}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reviewReasons(c.json, {}), c.reasons) << c.json;
    }
}

TEST(ReviewItem, OutsideEnglishAsksForTheSentenceWithTheArgumentsField) {
    // The first reason has two fields: its own, "total", and "net" among the arguments. The lookup
    // must be asked with "net", yet the finished reason keeps "total". The second has no
    // arguments, so its own "vat" is passed on.
    const std::string json =
        R"([{"code":"LOW","text":"Low total","field":"total","args":{"field":"net","n":"3"}},)"
        R"({"code":"NONE","text":"Kept as stored","field":"vat"}])";
    std::vector<std::optional<std::string>> askedFields;
    ReviewItemContext context;
    context.languageCode = "fr";
    context.sentence =
        [&](std::string_view code, const std::optional<std::string>& field,
            const std::map<std::string, std::string>& args) -> std::optional<std::string> {
        askedFields.push_back(field);
        if (code == "LOW") {
            return "Total bas (" + args.at("n") + ")";
        }
        // No sentence for a code means that the stored text is shown, so a reason without a
        // translation doesn't turn up blank.
        return std::nullopt;
    };
    const auto reasons = reviewReasons(json, context);
    EXPECT_EQ(reasons, (std::vector<ReviewItem::Reason>{{"LOW", "Total bas (3)", "total"},
                                                        {"NONE", "Kept as stored", "vat"}}));
    EXPECT_EQ(askedFields, (std::vector<std::optional<std::string>>{"net", "vat"}));

    // The lookup is still set, so this shows that English goes by the stored text and not by the
    // lookup.
    context.languageCode = "en";
    EXPECT_EQ(reviewReasons(json, context)[0].text, "Low total");
}

TEST(ReviewItem, NamesTheVendorFromTheModelsMapThenTheCounterparty) {
    Books books;
    const auto vendor = edit_books::vendor(books, "Papeterie Lumière");
    const auto known = books.add([&](DocumentRecord& d) { d.vendorId = vendor; });
    // This vendor has a row in the database but isn't in the map below. The name must come from
    // the map, so the document falls back to its counterparty, "Client SARL".
    const auto unloaded = edit_books::vendor(books, "Made since the last reload");
    const auto named = books.add([&](DocumentRecord& d) {
        d.vendorId = unloaded;
        d.counterpartyName = "Client SARL";
    });
    const auto nameless = books.add([](DocumentRecord&) {});
    const std::map<std::string, VendorRecord> vendors{
        {vendor, *edit_books::vendorRow(books, vendor)}};
    ReviewItemContext context;
    // The context holds a pointer, so the map has to outlive each `build` that uses it.
    context.vendors = &vendors;
    EXPECT_EQ(build(books, known, context).vendor, "Papeterie Lumière");
    EXPECT_EQ(build(books, named, context).vendor, "Client SARL");
    EXPECT_EQ(build(books, nameless, context).vendor, "Unknown sender");
}

TEST(ReviewItem, ConvertsAForeignTotalWithTheRateOfItsDay) {
    Books books; // the business keeps its books in euros
    // The rate is of 30 October and the documents are of 1 November: a day without a rate takes
    // one from shortly before, and the line shows the rate's own date.
    edit_books::rate(books, Currency::usd(), Currency::eur(), "2026-10-30", "0.9",
                     ExchangeRate::Source::ecbCross);
    auto foreign = [&](std::optional<ExchangeRate::Source> ownRate) {
        return books.add([&](DocumentRecord& d) {
            d.currency = Currency::usd();
            // In minor units: 120000 is 1,200.00 dollars, and times 0.9 that makes 1,080.00 euros.
            d.totalMinor = 120000;
            d.docDate = day("2026-11-01");
            d.rateSource = ownRate;
        });
    };
    const auto item = build(books, foreign(std::nullopt));
    EXPECT_EQ(item.convertedAmount, "€1,080.00");
    EXPECT_EQ(item.converted, "≈ €1,080.00 @ 0.9 · ECB, 30\u00A0Oct\u00A02026 · document date");
    // Naming the document as the source of the rate changes just the ending of the line; the
    // amount and the rate stay the same.
    EXPECT_EQ(build(books, foreign(ExchangeRate::Source::document)).converted,
              "≈ €1,080.00 @ 0.9 · ECB, 30\u00A0Oct\u00A02026 · this document's own rate");
    // A credit note counts against the totals: its converted total too.
    const auto credit = books.add([&](DocumentRecord& d) {
        d.kind = DocumentRecord::Kind::creditNote;
        d.currency = Currency::usd();
        d.totalMinor = 120000;
        d.docDate = day("2026-11-01");
    });
    // The credit note's total is stored as a positive 120000, so the minus sign comes from its
    // kind.
    EXPECT_EQ(build(books, credit).convertedAmount, "-€1,080.00");
    // An entry booked at its own rate shows that rate and the amount booked,
    // not the rate the book now has for the day.
    const auto booked = books.add([&](DocumentRecord& d) {
        d.currency = Currency::usd();
        d.totalMinor = 120000;
        d.docDate = day("2026-11-01");
        d.rateToBase = "0.95";
        d.rateSource = ExchangeRate::Source::bam;
        d.rateDate = day("2026-10-31");
        d.baseCurrency = Currency::eur();
        d.totalBaseMinor = 114000;
    });
    // 1,200.00 times 0.95 is the booked 1,140.00. The rate of 0.9 that the books hold would have
    // given 1,080.00 and named another source and day.
    EXPECT_EQ(build(books, booked).converted,
              "≈ €1,140.00 @ 0.95 · Bank Al-Maghrib, 31\u00A0Oct\u00A02026 · document date");

    // No line in the business's own currency, without a total or a date, or
    // without a rate near enough.
    const std::vector<std::string> without{
        books.receipt("2026-11-01", 5000, Currency::eur()),
        books.add([](DocumentRecord& d) {
            d.currency = Currency::usd();
            d.docDate = day("2026-11-01");
        }),
        books.add([](DocumentRecord& d) {
            d.currency = Currency::usd();
            d.totalMinor = 100;
        }),
        books.receipt("2026-12-31", 100, Currency::usd()),
    };
    // The last receipt is dated 31 December, 62 days after the one rate in the books, which is too
    // far away to be used.
    for (const auto& id : without) {
        const auto plain = build(books, id);
        EXPECT_FALSE(plain.converted) << id;
        EXPECT_FALSE(plain.convertedAmount) << id;
    }
}

TEST(ReviewItem, KeepsTheHighestCurrentConfidenceAndTheEInvoiceFields) {
    Books books;
    const auto id = books.add([](DocumentRecord&) {});
    edit_books::extractedField(books, id, "total", "12.00");
    // Runs before the second "total" is added, so it lowers the first row alone. Two current
    // values, 0.4 and 0.8, then compete, and the higher one counts.
    books.sql("UPDATE field SET confidence = 0.4 WHERE document_id = ?", {id});
    edit_books::extractedField(books, id, "total", "12.00"); // 0.8
    const auto old = edit_books::extractedField(books, id, "vat", "2.00");
    // Given the highest confidence of all and then superseded further down, so that 0.99 would
    // show up if replaced rows were still counted.
    books.sql("UPDATE field SET confidence = 0.99 WHERE id = ?", {old});
    const auto current = edit_books::extractedField(books, id, "vat", "2.00");
    books.sql("UPDATE field SET confidence = 0, method = 'rule', source_text = ? WHERE id = ?",
              {std::string(EInvoice::source), current});
    books.sql("UPDATE field SET superseded_by = ? WHERE id = ?", {current, old});
    // Made by a rule like the e-invoice's "vat", but without the e-invoice's source text: the
    // method alone must not put a field into `fromEInvoice`.
    const auto ruled = edit_books::extractedField(books, id, "doc_number", "F-1", std::nullopt,
                                                  FieldRecord::Method::rule);

    const auto item = build(books, id);
    // A confidence of 0 is a value of its own: "vat" stays in the map with 0.0 and isn't left out
    // as unknown.
    EXPECT_EQ(item.confidence,
              (std::map<std::string, double>{{"total", 0.8}, {"vat", 0.0}, {"doc_number", 0.8}}));
    EXPECT_EQ(item.fromEInvoice, (std::set<std::string>{"vat"}));
}

TEST(ReviewItem, SaysWhereTheDocumentCameFrom) {
    Books books;
    const auto gmail = source(books, SourceRecord::Kind::imap, "ana@example.org · Gmail", "gmail");
    // The source's name differs from the expected "Added by hand", which shows that the label
    // follows the document's origin kind.
    const auto byHand = source(books, SourceRecord::Kind::manual, "Added · Here");
    const auto fastmail =
        source(books, SourceRecord::Kind::imap, "ana@box.example", "generic", "imap.fastmail.com");
    // Holds "gmail.com" as the tail of a longer name, so it must not be taken for Gmail and is
    // shown as plain "Email".
    const auto other =
        source(books, SourceRecord::Kind::imap, "ana@ovh", "generic", "mail.notgmail.com");

    // Puts the message on the document itself. With nullopt the document names none, and a test
    // can add one through `origin` instead.
    auto arrived = [&](DocumentRecord::OriginKind kind, std::optional<std::string> message) {
        return books.add([&](DocumentRecord& d) {
            d.originKind = kind;
            d.messageId = std::move(message);
        });
    };
    using Origin = DocumentRecord::OriginKind;
    const auto mailed = arrived(Origin::attachment, message(books, gmail, "bills@shop.example"));
    const auto manual = arrived(Origin::manual, message(books, byHand));
    // Mail documents that name no message of their own: their origins do.
    const auto viaFastmail = arrived(Origin::attachment, std::nullopt);
    origin(books, viaFastmail, "attachment", message(books, fastmail));
    const auto viaOther = arrived(Origin::emailBody, std::nullopt);
    origin(books, viaOther, "email_body", message(books, other));
    const auto unknownMailbox = arrived(Origin::attachment, std::nullopt);

    struct Case {
        std::string id;
        std::string originShort;
        std::optional<std::string> sender;
    };
    const std::vector<Case> cases{
        {mailed, "Gmail", "bills@shop.example"},
        {manual, "Added by hand", std::nullopt},
        {viaFastmail, "Fastmail", std::nullopt},
        {viaOther, "Email", std::nullopt},
        {unknownMailbox, "Email", std::nullopt},
        {arrived(Origin::folder, std::nullopt), "Scans folder", std::nullopt},
        {arrived(Origin::iphone, std::nullopt), "iPhone", std::nullopt},
        {arrived(Origin::issued, std::nullopt), "Issued", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto item = build(books, c.id);
        EXPECT_EQ(item.originShort, c.originShort) << c.id;
        EXPECT_EQ(item.sender, c.sender) << c.id;
    }
    // The count goes by origin rows alone: this document names a message but has no such row, so
    // it is 0, while the Fastmail one has 1 and then 2 once a folder origin is added.
    EXPECT_EQ(build(books, mailed).originCount, 0);
    EXPECT_EQ(build(books, viaFastmail).originCount, 1);
    origin(books, viaFastmail, "folder");
    EXPECT_EQ(build(books, viaFastmail).originCount, 2);
}

TEST(ReviewItem, NamesAMailProviderFromItsIdOrItsServer) {
    struct Case {
        std::optional<std::string> provider;
        std::optional<std::string> host;
        std::optional<std::string> name;
    };
    // A known provider id wins over the server, as "outlook" does here. Otherwise the server
    // decides, whatever its case and with or without a final dot. The match has to cover whole
    // labels at the end of the name, so neither "imap.notgmail.com" nor a name that merely starts
    // with "gmail.com" counts as Gmail.
    const std::vector<Case> cases{
        {"icloud", std::nullopt, "iCloud"},
        {"outlook", "imap.example.org", "Outlook"},
        {"generic", "IMAP.GMAIL.COM.", "Gmail"},
        {std::nullopt, "outlook.office365.com", "Outlook"},
        {"generic", "imap.notgmail.com", std::nullopt},
        {"generic", "gmail.com.evil.example", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mailProviderName(c.provider, c.host), c.name) << c.host.value_or("-");
    }
}

TEST(ReviewItem, IsTheSameItemOnlyForTheSameVersionOfItsDocument) {
    auto a = queued("doc-a", {}, 0);
    auto b = a;
    b.vendor = "Other name";
    b.originShort = "Elsewhere";
    // Vendor and origin label are derived for display and don't take part in the comparison, so
    // renaming a vendor doesn't make a different item.
    EXPECT_EQ(a, b);
    b.document.updatedAt = now(1);
    EXPECT_NE(a, b);
    // The hash leaves the version out. That is allowed, since equal items still hash alike and
    // unequal ones may share a hash.
    EXPECT_EQ(std::hash<ReviewItem>{}(a), std::hash<ReviewItem>{}(b));
    EXPECT_FALSE(a.isPossibleDuplicate());
    // The duplicate code counts wherever it stands in the list, not just in first place.
    EXPECT_TRUE(queued("doc-d", {"LATE", "POSSIBLE_DUPLICATE"}, 0).isPossibleDuplicate());
}

TEST(ReviewQueue, PutsUrgentFirstDoubtfulLastAndNewestFirstWithinAGroup) {
    // The groups come first: "mixed" is one of the oldest, yet it goes before "plain-new" because
    // one urgent code is enough, and "doubt" is last although it arrived at 90. Within a group the
    // origin time, where there is one, replaces the arrival: "origin-old" counts as 8 and not 100,
    // so it follows "plain-old" at 10. The two ties keep the order they had.
    std::vector<ReviewItem> items{
        queued("plain-old", {}, 10),
        queued("doubt", {"NEEDS_PDF"}, 90),
        queued("plain-new", {"LATE_DOCUMENT"}, 50),
        queued("urgent-old", {"TOTALS_DONT_ADD_UP"}, 5),
        queued("mixed", {"KIND_UNSURE", "VENDOR_UNKNOWN"}, 1),
        // Arrived late, but its own date is older than plain-old's.
        queued("origin-old", {}, 100, 8),
        queued("tie-1", {}, 30),
        queued("tie-2", {}, 30),
    };
    sortIntoQueueOrder(items);
    EXPECT_EQ(ids(items), (std::vector<std::string>{"urgent-old", "mixed", "plain-new", "tie-1",
                                                    "tie-2", "plain-old", "origin-old", "doubt"}));
    // Groups are numbered in queue order: 0 is urgent, 1 is ordinary and 2 is doubtful.
    EXPECT_EQ(queueGroup(queued("e", {"E_INVOICE_MISMATCH"}, 0)), 0);
    // A code the grouping doesn't treat as urgent doesn't lift an item out of the doubtful group.
    EXPECT_EQ(queueGroup(queued("p", {"PDF_ENCRYPTED", "OTHER"}, 0)), 2);
}

TEST(ReviewQueue, MovesTheSelectionWithinTheVisibleQueueWithoutWrapping) {
    const std::vector<ReviewItem> queue{queued("a", {}, 3), queued("b", {"POSSIBLE_DUPLICATE"}, 2),
                                        queued("c", {}, 1), queued("d", {"POSSIBLE_DUPLICATE"}, 0)};
    const auto duplicates = visibleQueue(queue, true);
    EXPECT_EQ(ids(duplicates), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(ids(visibleQueue(queue, false)), ids(queue));

    struct Case {
        bool duplicatesOnly;
        std::optional<std::string> selected;
        int offset;
        std::optional<std::string> moved;
    };
    // With nothing selected, a step down starts at the first item and a step up at the last. At
    // either end the selection stays put, and +10 from "a" stops at "d". A selected item that
    // isn't in the visible list counts as none: with duplicates only, "c" is hidden, so +1 gives
    // "b", the first one shown, and not "d", which follows "c" in the full queue.
    const std::vector<Case> cases{
        {false, std::nullopt, +1, "a"}, {false, std::nullopt, -1, "d"}, {false, "a", -1, "a"},
        {false, "d", +1, "d"},          {false, "b", +1, "c"},          {false, "c", -1, "b"},
        {false, "gone", +1, "a"},       {true, "c", +1, "b"},           {true, "c", -1, "d"},
        {true, "b", +1, "d"},           {false, "a", +10, "d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(movedSelection(visibleQueue(queue, c.duplicatesOnly), c.selected, c.offset),
                  c.moved)
            << c.selected.value_or("none") << " " << c.offset;
    }
    // An empty queue gives nothing, even with an item still selected, so a caller has to handle a
    // missing result.
    EXPECT_EQ(movedSelection({}, "a", +1), std::nullopt);
}

} // namespace review_item_test
} // namespace rz
