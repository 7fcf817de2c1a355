#include "bundle/Outbox.h"

#include "bundle/OutboxDay.h"
#include "core/EngineLog.h"
#include "ledger/LedgerBooks.h"
#include "records/BundleRecord.h"
#include "records/ContactRecord.h"
#include "records/DerivedFileRecord.h"
#include "records/Record.h"
#include "records/SignatureEventRecord.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rz {
namespace outbox_test {

namespace fs = std::filesystem;
using ledger_books::Books;
using ledger_books::day;
using namespace std::chrono;

// 2026-11-02 10:00 UTC.
const Instant sendNow = sys_days{2026y / November / 2} + 10h;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string contentOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

unsigned modeOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

struct Fixture {
    testing::TemporaryFolder folder;
    Books books{Currency::eur(), 1,
                Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())};
    Outbox outbox{books.store(), "UTC"};
    int stored = 0;

    fs::path outboxFolder() const { return folder.path() / "exports/outbox"; }
    fs::path today() const { return outboxFolder() / "2026-11-02"; }

    // A sealed original holding `content`, at a path ending in `extension`
    // (none when empty).
    std::string save(std::string_view content, std::string_view extension = "pdf") {
        const std::string path = "originals/2026/o" + std::to_string(++stored) +
                                 (extension.empty() ? "" : "." + std::string(extension));
        books.store().writeFile(bytesOf(content), path);
        return path;
    }

    std::string document(std::string_view content,
                         const std::function<void(DocumentRecord&)>& shape = {},
                         DocumentRecord::Kind kind = DocumentRecord::Kind::invoice) {
        const std::string path = save(content);
        return books.add(
            [&](DocumentRecord& d) {
                d.originalPath = path;
                d.counterpartyName = "Acme SARL";
                if (shape)
                    shape(d);
            },
            kind);
    }

    std::vector<std::string> names(const Outbox::Prepared& prepared) const {
        std::vector<std::string> found;
        for (const auto& file : prepared.files) {
            EXPECT_EQ(file.parent_path(), today());
            found.push_back(file.filename().string());
        }
        return found;
    }

    std::vector<std::string> onDisk() const {
        std::vector<std::string> found;
        if (fs::exists(today())) {
            for (const auto& entry : fs::directory_iterator(today())) {
                found.push_back(entry.path().filename().string());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

template <class Call>
Outbox::Failure outboxFailureOf(Call&& call) {
    try {
        call();
    } catch (const Outbox::Failure& failure) {
        return failure;
    }
    throw std::runtime_error("expected an outbox failure");
}

TEST(Outbox, copies_are_named_for_what_they_are) {
    Fixture f;
    const auto numbered = f.document("numbered", [](DocumentRecord& d) {
        d.ledgerNo = "2026-10-0007";
        d.docDate = day("2026-10-03");
    });
    const auto voided = f.document("voided", [](DocumentRecord& d) {
        d.ledgerNo = "2026-10-0008";
        d.docDate = day("2026-10-04");
        d.status = DocumentRecord::Status::rejected;
    });
    const auto arrived = f.document("arrived", [](DocumentRecord& d) {
        d.originPath = "Mail/inbox/Facture 12.PDF";
        d.docDate = day("2026-10-05");
    });
    const auto undated =
        f.document("undated", [](DocumentRecord& d) { d.counterpartyName = "Ünicode & Co"; });
    const std::string bare = f.save("no extension", "");
    const auto extensionless = f.books.add([&](DocumentRecord& d) {
        d.originalPath = bare;
        d.counterpartyName = "Bolt";
        d.docDate = day("2026-09-30");
    });
    const std::string signedPath = f.save("signed");
    const std::string redactedPath = f.save("redacted");
    const std::string rotatedPath = f.save("rotated");
    f.books.write([&](Connection& c) {
        Record::insert(c, SignatureEventRecord::create("sig", numbered, signedPath, true, sendNow));
        Record::insert(c, DerivedFileRecord::create("red", arrived, "redact", redactedPath, "x", 8,
                                                    std::nullopt, sendNow, std::nullopt));
        Record::insert(c, DerivedFileRecord::create("rot", arrived, "rotate", rotatedPath, "x", 7,
                                                    std::nullopt, sendNow, std::nullopt));
    });

    const auto prepared = f.outbox.prepare({{numbered},
                                            {voided},
                                            {arrived},
                                            {undated},
                                            {extensionless},
                                            {numbered, Outbox::Copy::signedBy("sig")},
                                            {arrived, Outbox::Copy::derivedFrom("red")},
                                            {arrived, Outbox::Copy::derivedFrom("rot")},
                                            {"no-such-document"}},
                                           sendNow);
    EXPECT_EQ(f.names(prepared), (std::vector<std::string>{
                                     "2026-10-0007_Acme_2026-10-03.pdf",
                                     "VOID_2026-10-0008_Acme_2026-10-04.pdf",
                                     "Facture 12.PDF",
                                     "Unicode-Co_2026-11-02.pdf",
                                     "Bolt_2026-09-30.pdf",
                                     "2026-10-0007_Acme_2026-10-03_signed.pdf",
                                     "Facture 12_redacted.pdf",
                                     "Facture 12_rotate.pdf",
                                 }));
    // Plain content, not the sealed bytes of the store.
    const std::vector<std::string> contents{"numbered",     "voided", "arrived",  "undated",
                                            "no extension", "signed", "redacted", "rotated"};
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        EXPECT_EQ(contentOf(prepared.files[i]), contents[i]) << i;
        bytes += static_cast<std::int64_t>(contents[i].size());
    }
    EXPECT_EQ(prepared.bytes, bytes);
    EXPECT_EQ(prepared.subject, "8 documents: Invoice Acme 2026-10-0007, Invoice Acme "
                                "2026-10-0008, Invoice Acme…");
    EXPECT_TRUE(prepared.recipients.empty());
}

TEST(Outbox, copies_are_readable_by_this_user_alone) {
    Fixture f;
    // A store made before the outbox kept its folder private.
    fs::create_directories(f.outboxFolder());
    fs::permissions(f.outboxFolder(), fs::perms(0755));
    const auto prepared = f.outbox.prepare({{f.document("secret")}}, sendNow);
    EXPECT_EQ(modeOf(f.outboxFolder()), 0700u);
    EXPECT_EQ(modeOf(f.today()), 0700u);
    ASSERT_EQ(prepared.files.size(), 1u);
    EXPECT_EQ(modeOf(prepared.files[0]), 0600u);
    // No temporary file is left beside the copy.
    EXPECT_EQ(f.onDisk(), (std::vector<std::string>{"Acme_2026-11-02.pdf"}));
}

TEST(Outbox, no_copy_takes_the_name_of_another) {
    Fixture f;
    const auto same = [&](std::string_view content, std::string_view origin) {
        return f.document(content, [&](DocumentRecord& d) { d.originPath = std::string(origin); });
    };
    const auto first = same("first", "in/scan.pdf");
    const auto second = same("second", "other/scan.pdf");
    const auto third = same("third", "x/SCAN.pdf");
    const auto prepared = f.outbox.prepare({{first}, {second}, {third}}, sendNow);
    EXPECT_EQ(f.names(prepared),
              (std::vector<std::string>{"scan.pdf", "scan (2).pdf", "SCAN (3).pdf"}));
    EXPECT_EQ(contentOf(prepared.files[1]), "second");

    // A later preparation never overwrites a copy an open message may attach.
    const auto later = f.outbox.prepare({{second}}, sendNow);
    EXPECT_EQ(f.names(later), (std::vector<std::string>{"scan (3).pdf"}));
    EXPECT_EQ(contentOf(prepared.files[0]), "first");

    // Names from outside stay one harmless file in the day folder.
    const auto dotted = same("dots", "..");
    const auto hidden = same("hidden", "in/.profile");
    const auto control = same("control", "in/a\x01\rb.pdf");
    const auto odd = f.outbox.prepare({{dotted}, {hidden}, {control}}, sendNow);
    EXPECT_EQ(f.names(odd),
              (std::vector<std::string>{"Acme_2026-11-02.pdf", "_profile", "a__b.pdf"}));
}

TEST(Outbox, refusals_and_failures_leave_no_copy) {
    Fixture f;
    std::vector<Outbox::Item> twenty;
    for (int i = 0; i < 20; ++i) {
        twenty.push_back({f.document("doc " + std::to_string(i))});
    }
    auto tooMany = twenty;
    tooMany.push_back({f.document("one more")});
    EXPECT_EQ(outboxFailureOf([&] { f.outbox.prepare(tooMany, sendNow); }),
              Outbox::Failure::tooMany());
    EXPECT_FALSE(fs::exists(f.today()));
    EXPECT_EQ(f.outbox.prepare(twenty, sendNow).files.size(), 20u);
    for (const auto& name : f.onDisk())
        fs::remove(f.today() / name);

    // A failure part way removes the copies already written.
    const auto good = f.document("good");
    const auto lost = f.books.add([](DocumentRecord& d) {
        d.ledgerNo = "2026-10-0009";
        d.counterpartyName = "Lost";
    });
    const auto gone = f.document("gone", [](DocumentRecord& d) { d.docNumber = "F-77"; });
    fs::remove(f.folder.path() / f.books.document(gone).originalPath.value());
    const auto other = f.document("other");
    f.books.write([&](Connection& c) {
        Record::insert(c,
                       SignatureEventRecord::create("foreign", other, f.save("x"), true, sendNow));
    });
    const std::vector<std::pair<Outbox::Item, std::string>> cases{
        {{lost}, "2026-10-0009"},
        {{gone}, "F-77"},
        {{good, Outbox::Copy::signedBy("foreign")}, "Acme SARL"},
        {{good, Outbox::Copy::derivedFrom("none")}, "Acme SARL"},
    };
    for (const auto& [item, reference] : cases) {
        const auto failure =
            outboxFailureOf([&, &missing = item] { f.outbox.prepare({{good}, missing}, sendNow); });
        EXPECT_EQ(failure, Outbox::Failure::missing(reference));
        EXPECT_TRUE(f.onDisk().empty()) << reference;
    }
    EXPECT_EQ(Outbox::Failure::missing("F-77").description(),
              "The original of F-77 is missing from the store. Run Verify store (Settings › "
              "Storage).");

    Books memory;
    Outbox inMemory(memory.store());
    EXPECT_EQ(outboxFailureOf([&] { inMemory.prepare({}, sendNow); }), Outbox::Failure::noFolder());
    EXPECT_EQ(inMemory.purge(30, sendNow), 0);
}

TEST(Outbox, labels_subject_and_recipients) {
    Fixture f;
    f.books.sql("INSERT INTO vendor (id, entity_id, name, normalized_name) VALUES "
                "('v1', ?, 'Bolt GmbH,', 'bolt gmbh')",
                {f.books.entity});
    const auto contact =
        ContactRecord::create("client", f.books.entity, "Client", "pay@client.example",
                              ContactRecord::Role::client, std::nullopt, std::nullopt);
    f.books.write([&](Connection& c) { Record::insert(c, contact); });
    const auto issue = [&](const std::string& number) {
        const auto id = f.document("issued " + number, [&](DocumentRecord& d) {
            d.originKind = DocumentRecord::OriginKind::issued;
            d.docNumber = number;
        });
        f.books.sql("INSERT INTO issued_invoice (id, entity_id, number, client_contact_id, status, "
                    "document_id) VALUES (?, ?, ?, 'client', 'sent', ?)",
                    {"ii-" + number, f.books.entity, number, id});
        return id;
    };
    const auto vendorDoc = f.document(
        "v", [](DocumentRecord& d) { d.vendorId = "v1"; }, DocumentRecord::Kind::creditNote);
    const auto one = f.outbox.prepare({{vendorDoc}}, sendNow);
    EXPECT_EQ(one.subject, "Credit note Bolt");

    const auto receipt = f.document(
        "r", [](DocumentRecord& d) { d.counterpartyName.reset(); }, DocumentRecord::Kind::receipt);
    const auto prepared = f.outbox.prepare({{issue("F-1")}, {issue("F-2")}, {receipt}}, sendNow);
    EXPECT_EQ(prepared.subject,
              "3 documents: Invoice Acme F-1, Invoice Acme F-2, Receipt Document");
    EXPECT_EQ(prepared.recipients, std::vector<std::string>{"pay@client.example"});

    const std::vector<std::pair<std::string, std::string>> shortened{
        {"Acme SARL", "Acme"},
        {"Acme, Inc.", "Acme,"},
        {"Bolt Ltd, Limited", "Bolt"},
        {"SARL", "SARL"},
        {"  Nord   Sud  sa ", "Nord Sud"},
        {"Studio Corp. Lab", "Studio Corp. Lab"},
        {"Bolt Corp.", "Bolt"},
        {"Bolt, Corp.,", "Bolt,"},
        {"", ""}};
    for (const auto& [name, expected] : shortened) {
        EXPECT_EQ(Outbox::shortVendor(name), expected) << name;
    }
}

TEST(Outbox, attachments_are_grouped_into_messages_by_size) {
    using Groups = std::vector<std::vector<std::size_t>>;
    const std::vector<std::pair<std::vector<std::int64_t>, Groups>> cases{
        {{12'000'000, 8'000'000, 1}, {{0, 1}, {2}}},
        {{25'000'000}, {{0}}},
        {{1, 25'000'000, 1}, {{0}, {1}, {2}}},
        {{20'000'000, 0}, {{0, 1}}},
        {{}, {}},
    };
    for (const auto& [sizes, groups] : cases) {
        EXPECT_EQ(Outbox::messages(sizes, Outbox::messageLimit), groups);
    }
}

TEST(Outbox, the_sender_of_a_document_that_came_by_mail) {
    Fixture f;
    f.books.sql("INSERT INTO source (id, entity_id, kind, display_name, created_at) VALUES "
                "('s', ?, 'imap', 'Mail', '2026-01-01T00:00:00Z')",
                {f.books.entity});
    const auto message = [&](const std::string& id, std::optional<std::string> from,
                             std::optional<std::string> date) {
        f.books.sql("INSERT INTO message (id, source_id, folder, uid, from_addr, date) VALUES "
                    "(?, 's', 'INBOX', ?, ?, ?)",
                    {id, static_cast<std::int64_t>(f.stored++), from, date});
    };
    const Instant arrived = sys_days{2026y / October / 1} + 8h;
    const auto mailed = [&](const std::string& messageID, bool withOriginTime) {
        return f.books.add([&](DocumentRecord& d) {
            d.messageId = messageID;
            if (withOriginTime)
                d.originAt = arrived;
        });
    };
    message("dated", "billing@acme.example", "2026-10-02T09:30:00+02:00");
    message("zulu", "billing@acme.example", "2026-10-02T07:30:00.250Z");
    message("garbled", "billing@acme.example", "yesterday");
    message("anonymous", "", "2026-10-02T07:30:00Z");
    const std::vector<std::pair<std::string, std::optional<Outbox::Sender>>> cases{
        {mailed("dated", false),
         Outbox::Sender{"billing@acme.example", sys_days{2026y / October / 2} + 7h + 30min}},
        {mailed("zulu", false), Outbox::Sender{"billing@acme.example",
                                               sys_days{2026y / October / 2} + 7h + 30min + 250ms}},
        {mailed("garbled", true), Outbox::Sender{"billing@acme.example", arrived}},
        {mailed("garbled", false), Outbox::Sender{"billing@acme.example", ledger_books::now()}},
        {mailed("anonymous", true), std::nullopt},
        {f.books.receipt("2026-10-01", 100), std::nullopt},
        {"no-such-document", std::nullopt},
    };
    for (const auto& [document, expected] : cases) {
        EXPECT_EQ(f.outbox.sender(document), expected) << document;
    }
}

TEST(Outbox, hand_offs_are_recorded_per_document) {
    Fixture f;
    const auto a = f.books.receipt("2026-10-01", 100);
    const auto b = f.books.receipt("2026-10-02", 200);
    const auto c = f.books.receipt("2026-10-03", 300);
    Outbox::Prepared prepared{
        {f.today() / "a.pdf", f.today() / "b \"q\".pdf", f.today() / "c.pdf"}, "s", {}, 1234};
    f.outbox.record(prepared, {a, b, c}, std::string("contact-1"), std::nullopt, sendNow);
    f.outbox.record(Outbox::HandOff{"Support log", {}, std::nullopt, {"log.zip"}, 9, "tpl", {}},
                    sendNow);

    const auto events = f.books.events();
    ASSERT_EQ(events.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].kind, EventRecord::Kind::handedOff);
        EXPECT_EQ(events[i].documentId, (std::vector<std::string>{a, b, c})[i]);
        EXPECT_EQ(events[i].summary, "Handed to the mail program: 3 documents");
        EXPECT_EQ(events[i].detailsJson,
                  "{\"bytes\":1234,\"contact_id\":\"contact-1\",\"files\":[\"a.pdf\",\"b "
                  "\\\"q\\\".pdf\",\"c.pdf\"]}");
        EXPECT_EQ(events[i].at, sendNow);
    }
    EXPECT_EQ(events[3].documentId, std::nullopt);
    EXPECT_EQ(events[3].detailsJson,
              "{\"bytes\":9,\"files\":[\"log.zip\"],\"template_id\":\"tpl\"}");

    // A bundle handed off is marked as sent by mail to the contact.
    f.books.write([&](Connection& connection) {
        Record::insert(connection,
                       ContactRecord::create("contact-1", f.books.entity, "Léa", "lea@example.com",
                                             ContactRecord::Role::accountant, std::nullopt,
                                             std::nullopt));
    });
    const auto bundle =
        BundleRecord::create("bundle-1", f.books.entity, std::nullopt, std::nullopt, 1,
                             std::nullopt, sendNow, "exports/b.zip", "x", 1, std::nullopt);
    f.books.write([&](Connection& connection) { Record::insert(connection, bundle); });
    f.outbox.record(
        Outbox::HandOff{
            "Bundle", {}, std::string("contact-1"), {"b.zip"}, 5, {}, std::string("bundle-1")},
        sendNow + 1h);
    const auto sent = f.books.read([](Connection& connection) {
        return Record::fetchOne<BundleRecord>(connection, {"bundle-1"});
    });
    EXPECT_EQ(sent->sentVia, BundleRecord::SentVia::mail);
    EXPECT_EQ(sent->sentAt, sendNow + 1h);
    EXPECT_EQ(sent->sentToContactId, "contact-1");
    EXPECT_EQ(f.books.events().back().detailsJson,
              "{\"bytes\":5,\"client_bundle_id\":\"bundle-1\",\"contact_id\":\"contact-1\","
              "\"files\":[\"b.zip\"]}");

    // Without a business nothing is recorded.
    auto empty = Store::inMemory();
    Outbox(*empty).record(Outbox::HandOff{"x", {}, {}, {}, 0, {}, {}}, sendNow);
    EXPECT_EQ(empty->writer().read([](Connection& connection) {
        return connection.fetchValue<std::int64_t>("SELECT count(*) FROM event");
    }),
              0);
}

class RefusingMailProgram : public MailProgram {
public:
    std::vector<MailDraft> drafts;
    bool refuse = false;
    void compose(const MailDraft& draft) override {
        drafts.push_back(draft);
        if (refuse)
            throw Failure::refused(4);
    }
};

TEST(Outbox, a_hand_off_is_recorded_once_the_mail_program_has_it) {
    Fixture f;
    RefusingMailProgram program;
    const MailDraft draft{{"a@b.example"}, "Subject", "Body", {f.today() / "x.pdf"}};
    const Outbox::HandOff handOff{"Handed", {}, {}, {"x.pdf"}, 1, {}, {}};
    program.refuse = true;
    EXPECT_THROW(f.outbox.handOff(draft, program, handOff, sendNow), MailProgram::Failure);
    EXPECT_TRUE(f.books.events().empty());
    program.refuse = false;
    f.outbox.handOff(draft, program, handOff, sendNow);
    EXPECT_EQ(program.drafts.back(), draft);
    EXPECT_EQ(f.books.events().size(), 1u);
}

// Makes a file impossible to remove, even for root; false where the file
// system cannot.
bool pin(const fs::path& file, bool on) {
    if (::geteuid() != 0) {
        fs::permissions(file.parent_path(), on ? fs::perms(0500) : fs::perms(0700));
        return true;
    }
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(descriptor);
    return done;
}

TEST(Outbox, purge_removes_day_folders_past_their_days_and_logs_what_stays) {
    Fixture f;
    const Instant at = sys_days{2026y / December / 15} + 10h;
    for (const char* name : {"2026-11-14", "2026-11-15", "2026-11-16", "2026-12-15", "notes",
                             "2026-1-01", "2026-11-15.old"}) {
        fs::create_directories(f.outboxFolder() / name);
        std::ofstream(f.outboxFolder() / name / "copy.pdf") << "x";
    }
    EXPECT_EQ(f.outbox.purge(30, at), 2);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(f.outboxFolder())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"2026-1-01", "2026-11-15.old", "2026-11-16",
                                              "2026-12-15", "notes"}));

    // Preparing purges too: the copies never outlive their days.
    f.outbox.prepare({}, sys_days{2026y / December / 17} + 1h);
    EXPECT_FALSE(fs::exists(f.outboxFolder() / "2026-11-16"));

    // A folder that cannot be removed is logged and tried again next time.
    const fs::path stuck = f.outboxFolder() / "2026-12-15" / "copy.pdf";
    if (!pin(stuck, true)) {
        GTEST_SKIP() << "this file system cannot keep a file from being removed";
    }
    testing::TemporaryFolder logFolder;
    std::int64_t removed = -1;
    {
        EngineLog log(
            logFolder.path(), nullptr, EngineLog::maxBytes, EngineLog::keepMonths,
            [&] { return at; }, "UTC");
        {
            const EngineLog::Scope scope(log);
            removed = f.outbox.purge(0, sys_days{2027y / January / 30});
        }
        log.flush();
        ASSERT_EQ(log.files().size(), 1u);
        const std::string text = contentOf(log.files()[0]);
        EXPECT_NE(text.find("Outbox day folder not removed"), std::string::npos) << text;
        EXPECT_NE(text.find("2026-12-15"), std::string::npos) << text;
    }
    pin(stuck, false);
    EXPECT_EQ(removed, 1); // the day folder of the empty preparation
    EXPECT_EQ(f.outbox.purge(0, sys_days{2027y / January / 30}), 1);
}

TEST(Outbox, discarding_removes_only_the_preparations_copies) {
    Fixture f;
    const auto kept = f.outbox.prepare({{f.document("kept")}}, sendNow);
    auto dropped = f.outbox.prepare({{f.document("dropped")}}, sendNow);
    const fs::path elsewhere = f.folder.path() / "originals" / "keep-me";
    std::ofstream(elsewhere) << "x";
    dropped.files.push_back(elsewhere);
    f.outbox.discard(dropped);
    EXPECT_TRUE(fs::exists(kept.files[0]));
    EXPECT_FALSE(fs::exists(dropped.files[0]));
    EXPECT_TRUE(fs::exists(elsewhere));
}

TEST(OutboxDay, names_and_reads_days_in_the_zone) {
    const Instant late = sys_days{2026y / March / 28} + 23h + 30min;
    EXPECT_EQ(OutboxDay::name(late, "UTC"), "2026-03-28");
    EXPECT_EQ(OutboxDay::name(late, "Europe/Paris"), "2026-03-29");
    EXPECT_EQ(OutboxDay::start("2026-03-29", "Europe/Paris"), sys_days{2026y / March / 28} + 23h);
    for (const char* name : {"2026-3-29", "2026-03-29x", "2026-02-30", "", "29-03-2026"}) {
        EXPECT_EQ(OutboxDay::start(name, "UTC"), std::nullopt) << name;
    }
}

} // namespace outbox_test
} // namespace rz
