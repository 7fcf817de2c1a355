/*
 * Checks how Search decodes stored messages, finds the mail behind a document and lists a sender's
 * mails that gave no document. The fixture inserts the rows with SQL, starting from the defaults
 * in `Mail`, and `read` decodes a row by id to serve as the expected value. The `SearchMailEmail`
 * tests need no store: they fill an Email by hand and check the sender line, link and fallback
 * sentence built from it. Locale and default time zone are shared by the process, so the tests
 * that change them put them back.
 */
#include "core/Localized.h"
#include "ledger/LedgerBooks.h"
#include "records/Row.h"
#include "search/Search.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>

namespace search_mail_test {

using rz::Connection;
using rz::DatabaseValue;
using rz::DocumentRecord;
using rz::Search;
using rz::SearchQuery;
using rz::ledger_books::Books;
using rz::ledger_books::day;

// A stored message's columns; absent ones are stored as NULL.
struct Mail {
    std::string id;
    std::string source = "src-1";
    std::optional<std::string> date = "2026-03-05T09:14:00Z";
    std::optional<std::string> fromAddress = "billing@acme.example";
    std::optional<std::string> fromName = "Acme Billing";
    // Raw JSON text, so that a test can also store something that is not a list of addresses.
    std::optional<std::string> to = R"(["me@atelier.example"])";
    std::optional<std::string> subject = "Your invoice";
    std::optional<std::string> messageID;
    std::optional<std::int64_t> attachments = 1;
    std::string folder = "INBOX";
    std::string triage = "kept";
};

// Each test starts with its own store, an active business and the mailbox `src-1` that `Mail`
// refers to. A message row carries no business of its own; it belongs to one through its source,
// so a mail of another business needs another source.
class SearchMail : public ::testing::Test {
protected:
    void SetUp() override {
        books.store().setActiveEntity(books.entity);
        source("src-1", books.entity, "Work mailbox");
    }

    void source(const std::string& id, const std::string& business, const std::string& name) {
        books.sql("INSERT INTO source (id, entity_id, kind, display_name, created_at) "
                  "VALUES (?, ?, 'imap', ?, '2026-01-01T00:00:00Z')",
                  {id, business, name});
    }

    // A mail from Acme's billing address, shaped by `shape`.
    void mail(const std::string& id, const std::function<void(Mail&)>& shape = {}) {
        Mail m;
        m.id = id;
        // An empty std::function throws when called, so a mail without a shape keeps the defaults.
        if (shape) {
            shape(m);
        }
        // Incrementing `uid` in the argument list numbers the mails 1, 2, 3 and so on, so that no
        // two in a folder share a uid.
        books.sql("INSERT INTO message (id, source_id, folder, uid, message_id_header, date, "
                  "from_addr, from_name, to_json, subject, attachment_count, triage) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {m.id, m.source, m.folder, ++uid, m.messageID, m.date, m.fromAddress, m.fromName,
                   m.to, m.subject, m.attachments, m.triage});
    }

    // A document of the business, made from `message` when one is given.
    std::string document(std::optional<std::string> message = {}) {
        return books.add([&](DocumentRecord& d) { d.messageId = message; });
    }

    void origin(const std::string& document, const std::string& message, bool primary,
                const std::string& received) {
        // The origins added here share one hash and kind, which leaves `is_primary` and
        // `received_at` to decide between them.
        books.sql("INSERT INTO document_origin (document_id, origin_kind, message_id, "
                  "received_at, sha256, is_primary) VALUES (?, 'attachment', ?, ?, 'ab', ?)",
                  {document, message, received, primary ? 1 : 0});
    }

    Search::Email read(const std::string& id) {
        // Decodes the row by id, without the lookups under test. The result is dereferenced
        // unchecked, so the mail must have been inserted before. The left join keeps a mail even
        // if its source row is absent.
        return Search::email(*books.read([&](Connection& connection) {
            return connection.fetchOne("SELECT " + std::string(Search::emailColumns) +
                                           " FROM message m LEFT JOIN source s ON s.id = "
                                           "m.source_id WHERE m.id = ?",
                                       {id});
        }));
    }

    Search::EmailsFound without(std::string_view line, std::int64_t limit = 50) {
        // A new Search for each call lets a test switch the active business in between. The day is
        // fixed, so relative dates in a line would not depend on the clock.
        return Search(books.store())
            .emailsWithoutDocuments(SearchQuery::parse(line, day("2026-03-10"), 1), limit);
    }

    static std::vector<std::string> ids(const Search::EmailsFound& found) {
        std::vector<std::string> result;
        for (const auto& email : found.emails) {
            result.push_back(email.id);
        }
        return result;
    }

    Books books;
    std::int64_t uid = 0;
};

TEST_F(SearchMail, a_stored_row_reads_as_the_mail_with_its_source) {
    mail("m-1", [](Mail& m) { m.messageID = "<a1@acme.example>"; });
    const auto email = read("m-1");
    EXPECT_EQ(email.id, "m-1");
    EXPECT_EQ(email.fromName, "Acme Billing");
    EXPECT_EQ(email.fromAddress, "billing@acme.example");
    EXPECT_EQ(email.subject, "Your invoice");
    EXPECT_EQ(email.date, rz::DatabaseTimestamp::fromRecordText("2026-03-05T09:14:00Z"));
    EXPECT_EQ(email.to, std::vector<std::string>{"me@atelier.example"});
    // The source is the display name from the joined row, not the id `src-1`.
    EXPECT_EQ(email.source, "Work mailbox");
    EXPECT_EQ(email.folder, "INBOX");
    EXPECT_EQ(email.attachmentCount, 1);
    EXPECT_EQ(email.messageIDHeader, "<a1@acme.example>");
    EXPECT_EQ(email.triage, "kept");
}

TEST_F(SearchMail, dates_and_recipients_that_do_not_read_are_left_out) {
    struct Case {
        // One text is stored both as the date and as the recipient list, so each case checks two
        // readings at once: a valid date is no list, and a valid list is no date.
        std::optional<std::string> stored;
        bool readsAsDate;
        std::vector<std::string> recipients;
    };
    // A date needs the `T`, the `Z`, whole seconds and a day that exists, so 30 February gives
    // none. Recipients need a JSON array of strings; numbers, an object or broken JSON give an
    // empty list instead of an error.
    const std::vector<Case> cases = {
        {std::nullopt, false, {}},
        {"2026-03-05T09:14:00Z", true, {}},
        {"2026-03-05 09:14:00", false, {}},
        {"2026-03-05T09:14:00.250Z", false, {}},
        {"2026-02-30T09:14:00Z", false, {}},
        {"not a date", false, {}},
        {R"(["a@x.example", "b@y.example"])", false, {"a@x.example", "b@y.example"}},
        {"[]", false, {}},
        {"[1, 2]", false, {}},
        {R"({"to": "a@x.example"})", false, {}},
        {"[\"unterminated", false, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("NULL"));
        // The rows of earlier cases stay in the store, so each case takes its own id: m-1, m-2 and
        // so on.
        const std::string id = "m-" + std::to_string(++n);
        mail(id, [&](Mail& m) {
            m.date = c.stored;
            m.to = c.stored;
        });
        const auto email = read(id);
        EXPECT_EQ(email.date.has_value(), c.readsAsDate);
        EXPECT_EQ(email.to, c.recipients);
    }
}

TEST_F(SearchMail, a_document_finds_its_own_mail_else_the_mail_of_its_first_origin) {
    for (const auto* id : {"m-own", "m-early", "m-primary", "m-late"}) {
        mail(id);
    }
    // The message named by the document itself wins, even over a primary origin that names another
    // mail.
    const auto own = document("m-own");
    origin(own, "m-primary", true, "2026-03-01T08:00:00Z");

    // The primary origin wins although the other one was received a day earlier.
    const auto withPrimary = document();
    origin(withPrimary, "m-early", false, "2026-03-01T08:00:00Z");
    origin(withPrimary, "m-primary", true, "2026-03-02T08:00:00Z");

    // Without a primary origin the earliest received one counts. It is inserted second, so taking
    // the first row inserted would give m-late.
    const auto withoutPrimary = document();
    origin(withoutPrimary, "m-late", false, "2026-03-03T08:00:00Z");
    origin(withoutPrimary, "m-early", false, "2026-03-01T08:00:00Z");

    // An origin from a folder names no message, so there is a document with an origin but no mail
    // to find.
    const auto withoutMail = document();
    books.sql("INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
              "is_primary) VALUES (?, 'folder', '2026-03-01T08:00:00Z', 'ab', 1)",
              {withoutMail});

    const Search search(books.store());
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {own, "m-own"},
        {withPrimary, "m-primary"},
        {withoutPrimary, "m-early"},
        {withoutMail, std::nullopt},
        {"no-such-document", std::nullopt},
    };
    for (const auto& [document, expected] : cases) {
        SCOPED_TRACE(document);
        const auto email = search.emailForDocument(document);
        ASSERT_EQ(email.has_value(), expected.has_value());
        if (email) {
            EXPECT_EQ(email->id, *expected);
            // Comparing with `read` covers every field that Email's equality looks at, not just
            // the id.
            EXPECT_EQ(*email, read(*expected));
        }
    }
}

TEST_F(SearchMail, a_document_whose_mail_row_is_gone_has_no_mail) {
    const auto orphan = document();
    // A row that names a message the store no longer has, as an older store
    // without enforced references could leave it.
    books.store().writer().writeWithoutTransaction([&](Connection& connection) {
        connection.execute("PRAGMA foreign_keys = OFF");
        connection.execute("UPDATE document SET message_id = 'm-gone' WHERE id = ?", {orphan});
        connection.execute("PRAGMA foreign_keys = ON");
    });
    EXPECT_EQ(Search(books.store()).emailForDocument(orphan), std::nullopt);
}

TEST_F(SearchMail, only_mails_of_the_searched_sender_that_gave_no_document_are_listed) {
    books.addBusiness("Studio Sud", rz::Currency::eur(), 1);
    source("src-other", "Studio Sud-id", "Other mailbox");
    mail("m-lone", [](Mail& m) { m.date = "2026-03-01T08:00:00Z"; });
    // With an empty sender name, `acme` can match by the address alone.
    mail("m-newer", [](Mail& m) {
        m.date = "2026-03-04T08:00:00Z";
        m.fromName = "";
    });
    mail("m-undated", [](Mail& m) { m.date = std::nullopt; });
    mail("m-document");
    mail("m-origin");
    mail("m-other-business", [](Mail& m) { m.source = "src-other"; });
    mail("m-other-sender", [](Mail& m) {
        m.fromAddress = "hello@zeta.example";
        m.fromName = "Zeta";
    });
    // A mail counts as having given a document in two ways: the document names it, or one of the
    // document's origins does, even an origin that is not primary.
    document("m-document");
    origin(document(), "m-origin", false, "2026-03-01T08:00:00Z");

    const auto found = without("from:acme");
    // Of the seven mails, two have documents, one belongs to the other business and one comes from
    // Zeta, which leaves 3. They are listed newest first, with the undated one last.
    EXPECT_EQ(found.count, 3);
    EXPECT_EQ(ids(found), (std::vector<std::string>{"m-newer", "m-lone", "m-undated"}));
    EXPECT_EQ(found.emails.front(), read("m-newer"));

    EXPECT_EQ(ids(without("from:zeta")), std::vector<std::string>{"m-other-sender"});
    // Values separated by a comma are alternatives: the 3 mails from Acme plus the 1 from Zeta.
    EXPECT_EQ(without("from:acme,zeta").count, 4);

    const Search::EmailsFound nothing;
    // Listing needs a sender filter that is not negated. A free word or a vendor filter does not
    // name a sender, and an unknown sender gives the same empty result.
    for (const auto* line : {"acme", "vendor:acme", "-from:acme", "from:nobody"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(without(line), nothing);
    }

    // The same line now finds the mail that was left out above, and none of the first business's.
    books.store().setActiveEntity("Studio Sud-id");
    EXPECT_EQ(ids(without("from:acme")), std::vector<std::string>{"m-other-business"});
}

TEST_F(SearchMail, the_count_is_not_limited_and_the_newest_mails_are_listed) {
    for (int i = 0; i < 120; ++i) {
        mail(fmt::format("m-{:03}", i), [i](Mail& m) {
            // Dates rise with i: 0 to 59 are the minutes from 00:00 on 1 March, 60 to 119 those
            // from 02:00 on 2 March. For example, 119 gives 2026-03-02T02:59:00Z, the newest.
            m.date = fmt::format("2026-03-{:02}T{:02}:{:02}:00Z", 1 + i / 60, i / 60 * 2, i % 60);
        });
    }
    const auto found = without("from:billing@acme.example");
    EXPECT_EQ(found.count, 120);
    ASSERT_EQ(found.emails.size(), 50U);
    EXPECT_EQ(found.emails.front().id, "m-119");
    // Fifty mails counted down from m-119 end at m-070.
    EXPECT_EQ(found.emails.back().id, "m-070");
    EXPECT_EQ(without("from:acme", 0).emails.size(), 0U);
    // The count ignores the limit, even a negative one.
    EXPECT_EQ(without("from:acme", -5).count, 120);
}

TEST(SearchMailEmail, the_sender_line_leaves_out_empty_names_and_addresses) {
    struct Case {
        std::optional<std::string> name, address;
        std::string line;
    };
    // A part is left out when it is absent or empty, but not when it is blank: the name of one
    // space is kept, and the space before the bracket makes two.
    const std::vector<Case> cases = {
        {"Acme", "a@acme.example", "Acme <a@acme.example>"},
        {"Acme", std::nullopt, "Acme"},
        {"Acme", "", "Acme"},
        {std::nullopt, "a@acme.example", "a@acme.example"},
        {"", "a@acme.example", "a@acme.example"},
        {" ", "a@acme.example", "  <a@acme.example>"},
        {"", "", "Unknown sender"},
        {std::nullopt, std::nullopt, "Unknown sender"},
    };
    for (const auto& c : cases) {
        Search::Email email;
        email.fromName = c.name;
        email.fromAddress = c.address;
        EXPECT_EQ(email.from(), c.line) << c.name.value_or("(none)");
    }
}

TEST(SearchMailEmail, the_link_holds_the_message_id_in_angle_brackets_percent_encoded) {
    // Outer whitespace is trimmed, and brackets are added unless the id already has its pair, so
    // `abc>` keeps its own and ends in two. Characters such as `/`, `%` and `?` are encoded, `é`
    // as its two UTF-8 bytes, while `+`, `=`, `~` and `@` stay. An id that is blank after trimming
    // gives no link.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {"abc123", "message://%3Cabc123%3E"},
        {"<abc123>", "message://%3Cabc123%3E"},
        {"  \t<abc123>\t ", "message://%3Cabc123%3E"},
        {" abc123", "message://%3Cabc123%3E"},
        {"<CA+x=y_z~1@mail.example.com>", "message://%3CCA+x=y_z~1@mail.example.com%3E"},
        {"<a/b%c d\"e?#f>", "message://%3Ca%2Fb%25c%20d%22e%3F%23f%3E"},
        {"<é@x>", "message://%3C%C3%A9@x%3E"},
        {"abc>", "message://%3Cabc%3E%3E"},
        {"a\nb", "message://%3Ca%0Ab%3E"},
        {" \t ", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [header, link] : cases) {
        Search::Email email;
        email.messageIDHeader = header;
        EXPECT_EQ(email.mailURL(), link) << header.value_or("(none)");
    }
}

// Runs the test with this computer's clock in the named time zone.
class InTimeZone {
public:
    // ICU's createDefault returns a copy that the caller owns, kept here to be restored later.
    explicit InTimeZone(const char* zone) : saved_(icu::TimeZone::createDefault()) {
        // ICU takes ownership of the new zone, so it must not be deleted here. An unknown name
        // raises no error but gives a zone that behaves like GMT, so a misspelt one would shift
        // the expected days.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }
    // Ownership of the saved zone passes back to ICU; without release() the unique_ptr would
    // delete the zone that has just become the default.
    ~InTimeZone() { icu::TimeZone::adoptDefault(saved_.release()); }

private:
    std::unique_ptr<icu::TimeZone> saved_;
};

TEST(SearchMailEmail, the_fallback_names_the_mailbox_folder_subject_and_local_day) {
    // Auckland is 13 hours ahead of UTC in October, so 12:30 UTC on the 21st is 01:30 on the 22nd.
    const InTimeZone zone("Pacific/Auckland");
    Search::Email email;
    email.source = "Work mailbox";
    email.folder = "Receipts/2026";
    email.subject = "Your invoice";
    email.date = rz::DatabaseTimestamp::fromRecordText("2026-10-21T12:30:00Z");
    EXPECT_EQ(email.fallback(),
              "Your mail app couldn't open it directly. In Work mailbox, folder Receipts/2026, "
              "look for “Your invoice” dated 22\u00A0Oct\u00A02026.");

    email.source.reset();
    email.subject.reset();
    email.date.reset();
    EXPECT_EQ(email.fallback(),
              "Your mail app couldn't open it directly. In your mailbox, folder Receipts/2026, "
              "look for “” dated —.");
}

TEST(SearchMailEmail, the_day_is_the_local_one_in_the_interface_language) {
    const auto instant = *rz::DatabaseTimestamp::fromRecordText("2026-10-21T12:30:00Z");
    {
        // Honolulu is 10 hours behind UTC, so the same instant is 02:30 on the 21st.
        const InTimeZone zone("Pacific/Honolulu");
        EXPECT_EQ(Search::Email::day(instant), "21\u00A0Oct\u00A02026");
    }
    {
        // Kiritimati is 14 hours ahead, which makes it 02:30 on the 22nd.
        const InTimeZone zone("Pacific/Kiritimati");
        EXPECT_EQ(Search::Email::day(instant), "22\u00A0Oct\u00A02026");
        rz::Interface::setLocale([] { return std::string("fr"); });
        Search::Email email;
        email.folder = "INBOX";
        email.subject = "Facture";
        email.date = instant;
        // The sentence is built while French is set and compared after English is back, as no
        // fixture restores the locale here.
        const auto sentence = email.fallback();
        rz::Interface::setLocale([] { return std::string("en"); });
        EXPECT_EQ(sentence, "Votre logiciel de messagerie n’a pas pu l’ouvrir directement. Dans "
                            "votre boîte mail, dossier INBOX, cherchez «\u00A0Facture\u00A0» daté "
                            "du 22\u00A0oct.\u00A02026.");
    }
}

} // namespace search_mail_test
