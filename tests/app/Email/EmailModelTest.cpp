// The model's e-mail operations over the sample business: making drafts
// from the selection, a reminder and the support log; the template and its
// values; the sheet's recipient and template rules; handing over to a mail
// program that records what it gets (and to a fake xdg-email that records
// its argument vector); the fallback; saving the files instead.
#include "Documents/DocumentsFacet.h"
#include "Email/ContactTemplateChoice.h"
#include "Email/EmailFacet.h"
#include "Email/EmailSheetForm.h"
#include "Income/IncomeFacet.h"
#include "app/model/SampleModel.h"
#include "app/support/InterfaceLanguage.h"
#include "mail/MessageFile.h"
#include "model/MailHandOff.h"
#include "records/EventRecord.h"
#include "records/IssuedInvoiceRecord.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>

namespace rz {
namespace email_model_test {

namespace fs = std::filesystem;
using sample_model::servicesIn;

// A mail program that keeps what it is handed, and may refuse.
class RecordingMail : public MailHandOff {
public:
    // Holds the messages in the order they were accepted; a refused one is absent, because compose
    // throws before it gets to push_back.
    std::vector<MailDraft> composed;
    std::vector<std::string> addresses;
    std::vector<std::vector<fs::path>> revealed;
    // While this is set, each compose throws a copy of it, so one setting refuses any number of
    // messages.
    std::optional<MailProgram::Failure> refuse;

    void compose(const MailDraft& message) override {
        if (refuse) {
            throw *refuse;
        }
        composed.push_back(message);
    }
    // The address is noted before the answer is given, so a call shows up here even when opens is
    // false. Tests use the empty list to prove that this route was not taken.
    bool openAddress(const std::string& mailto) override {
        addresses.push_back(mailto);
        return opens;
    }
    bool reveal(const std::vector<fs::path>& files) override {
        revealed.push_back(files);
        return shows;
    }
    // Whether the desktop's mail handler and file manager answer.
    bool opens = true;
    bool shows = true;
};

// Starts from the sample services in the given folder and swaps in the caller's mail program, so
// the model under test never reaches the real desktop unless a test passes a DesktopMailHandOff of
// its own.
AppServices emailServices(const fs::path& root, std::shared_ptr<Clock> clock,
                          std::shared_ptr<MailHandOff> mail) {
    AppServices services = servicesIn(root, std::move(clock));
    services.mail = std::move(mail);
    return services;
}

// Hands the draft over and waits for the mail program's answer.
std::optional<QString> handedOver(AppModel& model, const EmailDraft& draft) {
    // Two levels: the outer optional says whether an answer has come, the inner one carries the
    // refusal's text. An accepted message is therefore an engaged outer value around an empty
    // inner one.
    std::optional<std::optional<QString>> answer;
    model.emails().handOff(draft, [&answer](std::optional<Worded> refused) {
        // Both branches have the type optional<QString>, so the assignment engages the outer
        // optional even when nothing was refused. Assigning a bare std::nullopt would leave it
        // empty, and the wait below would run to its limit.
        answer = refused ? std::optional(QString::fromStdString(refused->text())) : std::nullopt;
    });
    // qWaitFor keeps the event loop running while it polls, which lets an answer posted from
    // another thread be delivered here. The limit is 30,000 milliseconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30'000));
    // A timeout returns the same empty value as an accepted message, but the expectation above has
    // failed the test by then. A caller reads an empty result as "no refusal text", which is not
    // proof that the message was taken.
    return answer.value_or(std::nullopt);
}

// The sample business with a mail program of the test's.
class EmailModel {
public:
    // When a test passes its own program, the model talks to that one, and the mail member stays
    // behind as a recorder nobody calls. Checks on sample.mail mean something only for a sample
    // made without an argument.
    explicit EmailModel(std::shared_ptr<MailHandOff> program = nullptr)
        : clock(std::make_shared<FixedClock>(StonebayOctober::now())),
          mail(std::make_shared<RecordingMail>()),
          model(emailServices(folder.path(), clock,
                              program ? program : std::static_pointer_cast<MailHandOff>(mail))) {
        // The locale source is shared by the whole process. Fixing it to English here lets the
        // tests compare whole sentences; a test that wants another language must set it after the
        // sample is built.
        Interface::setLocale([] { return std::string("en"); });
        fs::create_directories(folder.path() / "Sample store");
        model.openSample(false);
    }
    // Drops the English source again, so the next test does not inherit it.
    ~EmailModel() { Interface::setLocale(nullptr); }

    // Writes straight to the store, past the model's facets. A test that needs the model to notice
    // the change calls reload afterwards.
    void sql(const std::string& statement, const Arguments& arguments = {}) {
        model.store()->writer().write([&](Connection& c) { c.execute(statement, arguments); });
    }
    // Ordering by id makes the same documents come back on each run. LIMIT is an upper bound: with
    // fewer originals in the store the list is shorter, and a caller's at(0) throws on an empty
    // one.
    std::vector<std::string> documentsWithOriginals(int count) {
        return model.store()->writer().read([&](Connection& c) {
            std::vector<std::string> ids;
            c.forEachRow(
                "SELECT id FROM document WHERE original_path IS NOT NULL ORDER BY id LIMIT ?",
                {static_cast<std::int64_t>(count)},
                [&](const Row& row) { ids.push_back(row.get<std::string>(0)); });
            return ids;
        });
    }
    // Finds the default template for a purpose and language. The result is a reference to the
    // list's element, not a copy, so the tests take its id or copy the record at once.
    const EmailTemplateRecord& shipped(EmailTemplateRecord::Key key, const std::string& language) {
        for (const auto& each : model.emails().emailTemplates()) {
            if (each.key == key && each.language == language && each.isDefault) {
                return each;
            }
        }
        // Throwing ends the test at the cause, where a fallback record would let later comparisons
        // fail for a confusing reason.
        throw std::runtime_error("no shipped template");
    }
    // Reads the hand-off events back from the store, one string per event. Sorting by the text
    // makes the list comparable whatever order the events were written in.
    std::vector<std::string> handOffSummaries() {
        return model.store()->writer().read([&](Connection& c) {
            std::vector<std::string> summaries;
            c.forEachRow("SELECT summary FROM event WHERE kind = 'handed_off' ORDER BY summary", {},
                         [&](const Row& row) { summaries.push_back(row.get<std::string>(0)); });
            return summaries;
        });
    }
    // Asks the model for a draft with the original copy of each document and returns a copy of it.
    // Changing the result leaves the model's own draft as it was; tests pass the changed copy to
    // handOff or changeCopy themselves.
    EmailDraft draftOf(const std::vector<std::string>& ids) {
        std::vector<Outbox::Item> items;
        for (const auto& id : ids) {
            items.push_back({id, Outbox::Copy::original()});
        }
        model.emails().email(items);
        EXPECT_TRUE(model.emails().emailDraft());
        // If no draft was made, the expectation above has already failed, and an empty draft is
        // returned instead of reading an empty optional.
        return model.emails().emailDraft().value_or(EmailDraft{});
    }

    // Declaration order matters: the model is built from the folder, the clock and the mail
    // program, so it comes last. Members are destroyed in reverse, which ends the model before its
    // folder is removed.
    testing::TemporaryFolder folder;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<RecordingMail> mail;
    AppModel model;
};

TEST(EmailDrafts, TheSelectionBecomesDocumentsWithPreparedCopiesAndAFilledTemplate) {
    EmailModel sample;
    AppModel& model = sample.model;
    const auto id = sample.documentsWithOriginals(1).at(0);
    model.setSection(Section::ledger);
    model.setSelectedReviewID(QString::fromStdString(id));
    // A multiple selection of one is not used.
    model.setMultiSelection({QStringLiteral("another")});
    model.documents().emailSelection();

    ASSERT_TRUE(model.emails().emailDraft());
    const EmailDraft& draft = *model.emails().emailDraft();
    EXPECT_EQ(draft.key, EmailTemplateRecord::Key::document);
    ASSERT_EQ(draft.documents.size(), 1u);
    EXPECT_EQ(draft.documents[0].id, id);
    ASSERT_FALSE(draft.documents[0].copies.empty());
    EXPECT_EQ(draft.documents[0].copies[0].label, "Original file");
    ASSERT_EQ(draft.attachments.size(), 1u);
    const auto& attachment = draft.attachments[0];
    // The attachment is a prepared copy in the outbox, not the document's stored original.
    EXPECT_NE(attachment.url.string().find("exports/outbox/"), std::string::npos);
    EXPECT_EQ(attachment.bytes, static_cast<std::int64_t>(fs::file_size(attachment.url)));
    // A SHA-256 digest is 32 bytes, so written in hexadecimal it takes 64 characters.
    EXPECT_EQ(attachment.sha256.size(), 64u);
    EXPECT_EQ(draft.templateID, sample.shipped(EmailTemplateRecord::Key::document, "en").id);
    EXPECT_FALSE(draft.subject.empty());
    // The file's name in the body shows that the template was filled in from the attachment, while
    // edited stays false because no person has typed anything.
    EXPECT_NE(draft.body.find(attachment.url.filename().string()), std::string::npos);
    EXPECT_FALSE(draft.edited);
}

// The outbox's readable copies go with a draft that is not sent: cancelled,
// or given other copies; a draft handed to the mail program keeps them.
TEST(EmailDrafts, ACancelledDraftTakesItsCopiesOutOfTheOutbox) {
    EmailModel sample;
    AppModel& model = sample.model;
    const auto ids = sample.documentsWithOriginals(1);
    // Not const: changeCopy below rewrites the draft it is given, including its list of
    // attachments.
    EmailDraft draft = sample.draftOf(ids);
    const fs::path first = draft.attachments.at(0).url;
    ASSERT_TRUE(fs::exists(first));
    // The sheet changes the copy on a draft of its own.
    ASSERT_FALSE(model.emails().changeCopy(draft, ids[0], Outbox::Copy::original()));
    // The same kind of copy was asked for again, yet the attachment now lies under another path.
    // The path must be read afresh after changeCopy; the earlier one points to a file that is
    // gone.
    const fs::path second = draft.attachments.at(0).url;
    EXPECT_FALSE(fs::exists(first)) << "the copy no longer attached";
    ASSERT_TRUE(fs::exists(second));
    // Clearing the model's draft is what cancelling means here. It also takes away the second
    // copy, although that one was made for the test's local draft.
    model.emails().setEmailDraft(std::nullopt);
    EXPECT_FALSE(fs::exists(second)) << "cancelled";

    const EmailDraft sent = sample.draftOf(ids);
    bool answered = false;
    // handOff answers through a callback, so the test has to wait before it looks at the draft or
    // the files. The argument is ignored, since this test is about what happens to the copy.
    model.emails().handOff(sent, [&](std::optional<Worded>) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20'000));
    EXPECT_FALSE(model.emails().emailDraft());
    EXPECT_TRUE(fs::exists(sent.attachments.at(0).url)) << "for the mail program";
}

TEST(EmailDrafts, MoreThanTwentyDocumentsAreRefusedWithTheOutboxSentence) {
    EmailModel sample;
    std::vector<Outbox::Item> items;
    // Twenty-one items, one more than the limit of 20. The ids are made up, and the expected
    // message speaks of the number, so the count is what gets reported and not the unknown
    // documents.
    for (int i = 0; i < 21; ++i) {
        items.push_back({"doc" + std::to_string(i), Outbox::Copy::original()});
    }
    sample.model.emails().email(items);
    EXPECT_FALSE(sample.model.emails().emailDraft());
    ASSERT_TRUE(sample.model.blocked());
    EXPECT_EQ(sample.model.blocked()->message,
              QStringLiteral("One message takes up to 20 documents; choose fewer."));
}

TEST(EmailTemplateValues, ReminderAndSeveralDocumentsFillTheirOwnValues) {
    EmailModel sample;
    AppModel& model = sample.model;
    ASSERT_FALSE(model.income().invoices().empty());
    // A copy of the first invoice: the status and due dates set below reach remind through this
    // argument and are not saved in the store.
    InvoiceItem item = model.income().invoices().front();
    item.invoice.status = IssuedInvoiceRecord::Status::overdue;
    // Without a due date, or before it, a reminder would read "was due on
    // and is still open ( days overdue)": none is written.
    for (const std::optional<LocalDate> due :
         {std::optional<LocalDate>(), std::optional(model.today())}) {
        item.invoice.dueDate = due;
        // Neither round may leave a draft: the first has no due date, the second is due today and
        // so zero days late.
        model.emails().remind(item);
        EXPECT_FALSE(model.emails().emailDraft());
    }
    // Due yesterday, the first day that counts as overdue. Day numbers are consecutive, so today
    // minus one gives the "1" expected for days_overdue below.
    item.invoice.dueDate = LocalDate::fromDayNumber(model.today().dayNumber() - 1);
    model.emails().remind(item);
    ASSERT_TRUE(model.emails().emailDraft());
    const auto reminder = model.emails().emailValues(*model.emails().emailDraft());
    ASSERT_EQ(reminder.documents.size(), 1u);
    // On a reminder the vendor is the business itself, because it issued the invoice.
    EXPECT_EQ(reminder.documents[0].at("vendor"), model.entity()->name);
    EXPECT_EQ(reminder.documents[0].at("days_overdue"), "1");
    EXPECT_EQ(reminder.documents[0].at("origin"), "");
    EXPECT_EQ(reminder.shared.at("documents"), "Invoice " + item.invoice.number);
    EXPECT_EQ(reminder.shared.at("doc_count"), "1");
    // The period value is left out of the map altogether for a reminder; looking it up with at()
    // would throw.
    EXPECT_FALSE(reminder.shared.contains("period"));

    // With four documents the shared values must stay readable: the list opens with the count, "4
    // documents: ", and is cut short with an ellipsis.
    const auto four = sample.draftOf(sample.documentsWithOriginals(4));
    const auto values = model.emails().emailValues(four);
    EXPECT_EQ(values.documents.size(), 4u);
    EXPECT_TRUE(values.shared.at("documents").starts_with("4 documents: "));
    EXPECT_TRUE(values.shared.at("documents").ends_with("…"));
    // The file names are separated by line breaks, with none after the last name.
    EXPECT_EQ(values.shared.at("file_names").find('\n', 0) != std::string::npos, true);
    EXPECT_FALSE(values.shared.at("file_names").ends_with("\n"));

    const auto preview = model.emails().sampleEmailValues();
    // The preview's number of shared values is pinned, so adding or removing one in
    // sampleEmailValues means changing this 15 too.
    EXPECT_EQ(preview.shared.size(), 15u);
    EXPECT_EQ(preview.shared.at("bundle.size"), "12.4 MB");
    EXPECT_EQ(preview.shared.at("doc_count"), "23");
    // Due on 21 October 2026: overdue by the days since.
    EXPECT_EQ(
        preview.documents.at(0).at("days_overdue"),
        std::to_string(model.today().dayNumber() - LocalDate::make(2026, 10, 21)->dayNumber()));
}

TEST(EmailSheetRules, RecipientPicksTheContactsTemplateUntilTheTextIsEdited) {
    EmailModel sample;
    AppModel& model = sample.model;
    ASSERT_TRUE(model.accountant() && model.accountant()->email);
    // The language is changed behind the model's back, so the reload on the next line must come
    // before the draft and the form are made; otherwise they would work from the contact as it
    // was.
    sample.sql("UPDATE contact SET language = 'fr' WHERE id = ?", {model.accountant()->id});
    model.reload();
    sample.draftOf(sample.documentsWithOriginals(1));
    EmailSheetForm form;
    form.setModel(&model);
    ASSERT_TRUE(form.present());

    const auto french = sample.shipped(EmailTemplateRecord::Key::document, "fr");
    const auto english = sample.shipped(EmailTemplateRecord::Key::document, "en");
    // The accountant's address is given with leading spaces, in capitals and followed by a second
    // address. The contact must still be recognised, so the match trims, ignores case and looks at
    // a single address of the list.
    form.changeRecipient(QStringLiteral("  ") +
                         QString::fromStdString(*model.accountant()->email).toUpper() +
                         QStringLiteral(", other@example.com"));
    EXPECT_EQ(form.draft()->contact->id, model.accountant()->id);
    EXPECT_EQ(form.templateID().toStdString(), french.id);
    EXPECT_TRUE(form.body().startsWith(QStringLiteral("Bonjour ")));

    // Typing a subject marks the draft as edited. From here on a change of recipient may change
    // the contact but not the text or the chosen template.
    form.setSubject(QStringLiteral("My own words"));
    EXPECT_TRUE(form.edited());
    form.changeRecipient(QStringLiteral("someone@example.com"));
    // An address that belongs to no contact clears the contact found earlier, while the subject
    // and the French template stay.
    EXPECT_FALSE(form.draft()->contact);
    EXPECT_EQ(form.subject(), QStringLiteral("My own words"));
    EXPECT_EQ(form.templateID().toStdString(), french.id);

    // Choosing a template by hand is a clear request for its text, so it replaces even edited
    // words and resets the edited mark. The body then opens in English again.
    form.chooseTemplate(QString::fromStdString(english.id));
    EXPECT_FALSE(form.edited());
    EXPECT_NE(form.subject(), QStringLiteral("My own words"));
    EXPECT_TRUE(form.body().startsWith(QStringLiteral("Hello")));
    // The model's draft is untouched until the person acts.
    EXPECT_NE(model.emails().emailDraft()->to, form.draft()->to);
    // Cancelling the form also clears the draft held by the model, which is why present turns
    // false.
    form.cancel();
    EXPECT_FALSE(model.emails().emailDraft());
    EXPECT_FALSE(form.present());
}

// The sheet stays open across a change of the interface's digits: its sizes
// and its size line are written again in them, as every other number on
// screen is.
TEST(EmailSheetRules, SizesFollowAChangeOfDigitsWhileTheSheetIsOpen) {
    EmailModel sample;
    sample.draftOf(sample.documentsWithOriginals(2));
    // Made after the draft and before the form, so the form is filled for the first time with
    // Arabic already chosen.
    test_support::InterfaceLanguage arabic(UILanguage::ar);
    LanguageStore& language = arabic.store();
    EmailSheetForm form;
    form.setModel(&sample.model);
    ASSERT_TRUE(form.present());
    const QRegularExpression western(QStringLiteral("[0-9]"));
    // Asks the form again on each call and gathers the total line and the size of every row.
    // Keeping the first result would compare old text with itself.
    const auto sizes = [&form] {
        QStringList shown{form.totalText()};
        for (const QVariant& row : form.attachments())
            shown << row.toMap().value(QStringLiteral("size")).toString();
        return shown;
    };
    // The starting point: Arabic alone still shows western digits here, so their absence later is
    // the work of the digit setting.
    ASSERT_TRUE(sizes().join(QString()).contains(western));

    QSignalSpy told(&form, &EmailSheetForm::changed);
    language.setArabicIndicDigits(true);
    // At least one signal is required, because whoever displays the form learns of the new texts
    // through it. The exact number is left open.
    EXPECT_GE(told.count(), 1);
    for (const QString& shown : sizes()) {
        EXPECT_FALSE(shown.contains(western)) << shown.toStdString();
        // U+0660 to U+0669 are the ten Arabic-Indic digits. Finding one in each text proves that
        // the numbers were rewritten, not merely dropped.
        EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("[\\x{0660}-\\x{0669}]"))))
            << shown.toStdString();
    }
}

// A refused save keeps the sheet open with its reason: switched to French
// meanwhile, the reason reads in French, the file's name as it was.
TEST(EmailSheetRules, ARefusedSaveFollowsAChangeOfLanguageWhileTheSheetIsOpen) {
    EmailModel sample;
    const EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(1));
    testing::TemporaryFolder target;
    const std::string name = draft.attachments.at(0).url.filename().string();
    // A folder that bears the attachment's name blocks the save, since a folder is not replaced by
    // a file.
    fs::create_directory(target.path() / name);
    // Stands in for the folder dialog and calls then at once, so the whole save has run by the
    // time saveInstead returns.
    sample.model.chooseFolder = [&target](const QString&, const QString&, auto then) {
        then(target.path());
    };
    test_support::InterfaceLanguage language(UILanguage::en);
    EmailSheetForm form;
    form.setModel(&sample.model);
    ASSERT_TRUE(form.present());
    form.saveInstead();
    const QString english = form.error();
    // The reason must name the file that stood in the way. This also makes sure there is an error
    // before the language changes.
    ASSERT_TRUE(english.contains(QString::fromStdString(name))) << english.toStdString();

    QSignalSpy told(&form, &EmailSheetForm::changed);
    language.store().choose(UILanguage::fr);
    EXPECT_GE(told.count(), 1);
    // The error is asked for again after the switch. A sentence stored as finished English text
    // would fail here; it has to be worded anew from its reason and the file's name.
    const QString french = form.error();
    EXPECT_TRUE(french.startsWith(QStringLiteral("«"))) << french.toStdString();
    EXPECT_TRUE(french.contains(QString::fromStdString(name))) << french.toStdString();
    EXPECT_TRUE(french.contains(QStringLiteral("dans ce dossier est un dossier ou un lien")))
        << french.toStdString();
}

TEST(EmailHandOff, SplitMessagesGetPartsInTheTemplatesLanguageAndOneRecord) {
    EmailModel sample;
    AppModel& model = sample.model;
    EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(2));
    // The template's language decides how the parts are numbered, not the interface's: with
    // English on screen the first subject still becomes "Pièces (partie 1 sur 2)".
    draft.templateID = sample.shipped(EmailTemplateRecord::Key::document, "fr").id;
    draft.subject = "Pièces";
    // Mixes a semicolon, a doubled comma, a tab and a trailing space. Empty pieces must vanish,
    // leaving three addresses in the order they were typed.
    draft.to = "a@example.com; b@example.com,,\tc@example.com ";
    // The sizes are set in the draft while the files stay as they are. At 15,000,000 bytes each,
    // 30,000,000 together, the two attachments are divided over two messages.
    draft.attachments[0].bytes = 15'000'000;
    draft.attachments[1].bytes = 15'000'000;
    draft.splitIntoMessages = true;
    // Gives the hand-off a selection to clear; without it the check for an empty selection further
    // down would prove nothing.
    model.setMultiSelection({QStringLiteral("x"), QStringLiteral("y")});

    EXPECT_FALSE(handedOver(model, draft));
    ASSERT_EQ(sample.mail->composed.size(), 2u);
    const std::vector<std::string> recipients{"a@example.com", "b@example.com", "c@example.com"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(sample.mail->composed[i].recipients, recipients);
        EXPECT_EQ(sample.mail->composed[i].subject,
                  "Pièces (partie " + std::to_string(i + 1) + " sur 2)");
        EXPECT_EQ(sample.mail->composed[i].body, draft.body);
        // Each message carries the one file of its part, while the body and all recipients are
        // repeated in both.
        EXPECT_EQ(sample.mail->composed[i].attachments,
                  std::vector<fs::path>{draft.attachments[i].url});
    }
    EXPECT_EQ(model.toast(), QStringLiteral("Opened in your mail program — press Send there."));
    EXPECT_FALSE(model.emails().emailDraft());
    EXPECT_TRUE(model.multiSelection().isEmpty());
    // Two equal entries, one for each document and not for each message: both give the totals of
    // the whole hand-off. The slow mail test below also finds two, with a single message.
    EXPECT_EQ(sample.handOffSummaries(),
              (std::vector<std::string>(
                  2, "Handed to the mail program for a@example.com: 2 documents in 2 messages")));
    EXPECT_TRUE(sample.mail->addresses.empty());
}

// A mail program that answers each message only once it is let go.
class SlowMail : public MailHandOff {
public:
    void compose(const MailDraft&) override {
        // Holds the calling thread until the test lets go. The limit of ten seconds keeps a test
        // that stopped early from blocking for good.
        answering.wait_for(std::chrono::seconds(10));
        ++composed;
    }
    bool openAddress(const std::string&) override { return true; }
    bool reveal(const std::vector<fs::path>&) override { return true; }

    std::promise<void> letGo;
    // Made from letGo, so it must be declared after it. A shared future can be waited on by more
    // than one call to compose.
    std::shared_future<void> answering = letGo.get_future().share();
    // Atomic because compose runs on a worker thread while the test reads the count on the main
    // one.
    std::atomic<int> composed{0};
};

// The window goes on while the mail program takes its time: the sheet's
// button hands over once, the progress line says what is happening, and
// the outcome comes as before.
TEST(EmailHandOff, TheMailProgramIsWaitedForOffTheMainThread) {
    auto slow = std::make_shared<SlowMail>();
    EmailModel sample(slow);
    AppModel& model = sample.model;
    const auto ids = sample.documentsWithOriginals(2);
    std::vector<Outbox::Item> items;
    for (const auto& id : ids) {
        items.push_back({id, Outbox::Copy::original()});
    }
    model.emails().email(items);
    EmailSheetForm form;
    form.setModel(&model);
    ASSERT_TRUE(form.present());

    form.openInMail();
    // The second press comes while the first is still under way and must do nothing; the count of
    // one after the release confirms it.
    form.openInMail();
    // Still zero, because compose is waiting for letGo. Had openInMail waited for the mail program
    // itself, these lines would come after the answer.
    EXPECT_EQ(slow->composed, 0);
    EXPECT_TRUE(form.handing());
    // The draft stays until the outcome is known, so that a refusal can still leave the sheet
    // open.
    EXPECT_TRUE(model.emails().emailDraft());
    const QString handing = QStringLiteral("·Handing the message to your mail program…");
    EXPECT_TRUE(model.busy().contains(handing));

    // Releases compose on its thread. The form closes when the outcome has come back to the main
    // thread, which needs the event loop that qWaitFor runs.
    slow->letGo.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.present(); }, 30'000));
    EXPECT_EQ(slow->composed, 1);
    EXPECT_FALSE(form.handing());
    EXPECT_FALSE(model.busy().contains(handing));
    EXPECT_EQ(model.toast(), QStringLiteral("Opened in your mail program — press Send there."));
    // One message was composed, yet there are two events, one for each of the two documents.
    EXPECT_EQ(sample.handOffSummaries().size(), 2u);
}

// The action of the blocking report with this id; none when it offers none.
const Blocked::Action* reportAction(const AppModel& model, const QString& id) {
    if (!model.blocked()) {
        return nullptr;
    }
    for (const auto& action : model.blocked()->actions) {
        if (action.id == id) {
            // Points into the model's current report, so it must not be used after that report is
            // replaced or cleared. A caller who wants the action longer copies its run first.
            return &action;
        }
    }
    return nullptr;
}

// A mail program that takes nothing: nothing counts as handed over, the
// desktop is not told it opened anything, and the report says so in each
// language with the files' full paths to copy and the message to save.
TEST(EmailHandOff, ARefusedHandOffRecordsNothingAndSaysNoMailProgramTookIt) {
    struct Case {
        const char* language;
        int files;
        MailProgram::Failure failure;
        const char* opening;
    };
    // Each opening is compared as the start of the report. The number of files selects the
    // wording: "this file" for one, "these files" for two, and no word about attaching when there
    // is none.
    const Case cases[] = {
        {"en", 1, MailProgram::Failure::refused(3),
         "No mail program took the message, so it wasn't sent and nothing was recorded as handed "
         "over. Save it as an e-mail file to open in your mail program, or attach this file "
         "yourself:\n"},
        {"en", 2, MailProgram::Failure::unavailable(),
         "No mail program took the message, so it wasn't sent and nothing was recorded as handed "
         "over. Save it as an e-mail file to open in your mail program, or attach these files "
         "yourself:\n"},
        {"en", 0, MailProgram::Failure::unavailable(),
         "No mail program took the message, so it wasn't sent and nothing was recorded as handed "
         "over. Save it as an e-mail file to open in your mail program."},
        {"fr", 1, MailProgram::Failure::refused(3),
         "Aucune messagerie n’a pris le message\u00A0: il n’a pas été envoyé et rien n’a été noté comme "
         "remis."},
        {"ar", 1, MailProgram::Failure::refused(3),
         "لم يستلم أي برنامج بريد الرسالة، فلم تُرسل ولم يُسجَّل شيء على أنه سُلِّم."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.files));
        EmailModel sample;
        AppModel& model = sample.model;
        // Must follow the sample's construction, which sets English. The lambda keeps a reference
        // to the case, which outlives the sample of this round.
        Interface::setLocale([&c] { return std::string(c.language); });
        sample.mail->refuse = c.failure;
        // A draft needs at least one document, so the case with zero files starts from one and
        // then empties the attachments of its own copy.
        EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(std::max(c.files, 1)));
        draft.to = "a@example.com";
        if (c.files == 0) {
            draft.attachments.clear();
        }
        // No refusal text comes back although the program refused: this failure closes the sheet
        // and goes to the blocking report. An unusable address, tested further down, is answered
        // with text instead.
        EXPECT_FALSE(handedOver(model, draft));
        EXPECT_TRUE(sample.handOffSummaries().empty());
        // No substitute route is tried on the quiet: neither a mailto address nor a view of the
        // files is opened.
        EXPECT_TRUE(sample.mail->addresses.empty());
        EXPECT_TRUE(sample.mail->revealed.empty());
        EXPECT_TRUE(model.toast().isEmpty());
        EXPECT_FALSE(model.emails().emailDraft());
        ASSERT_TRUE(model.blocked());
        const QString message = model.blocked()->message;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.opening))) << message.toStdString();
        QStringList paths;
        for (const auto& attachment : draft.attachments) {
            paths << QString::fromStdString(attachment.url.string());
        }
        EXPECT_TRUE(reportAction(model, QStringLiteral("saveMessage")));
        const Blocked::Action* copy = reportAction(model, QStringLiteral("copyPath"));
        // Copying paths is offered only when there are files; saving the message is offered in
        // every case.
        ASSERT_EQ(copy != nullptr, c.files > 0);
        if (copy) {
            // One path keeps its order in an Arabic line; several go in a line each.
            const QString listed = paths.size() == 1 ? QString::fromStdString(Interface::isolated(
                                                           paths.front().toStdString()))
                                                     : paths.join(u'\n');
            EXPECT_TRUE(message.endsWith(listed)) << message.toStdString();
            // Emptied first, so that the text compared below can only come from the action.
            QGuiApplication::clipboard()->clear();
            copy->run();
            // The clipboard gets the bare paths, one per line, without the direction marks that
            // isolate a single path in the report.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), paths.join(u'\n'));
        }
    }
    Interface::setLocale(nullptr);
}

// The message the mail program did not take, saved as a file another mail
// program opens: the recipients, subject, text and every attachment.
TEST(EmailHandOff, TheMessageNoMailProgramTookIsSavedAsAnEmailFile) {
    EmailModel sample;
    AppModel& model = sample.model;
    sample.mail->refuse = MailProgram::Failure::unavailable();
    EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(2));
    draft.to = "a@example.com, b@example.com";
    handedOver(model, draft);
    const Blocked::Action* save = reportAction(model, QStringLiteral("saveMessage"));
    ASSERT_TRUE(save);

    testing::TemporaryFolder chosen;
    QString suggested;
    // Stands in for the save dialog. It keeps the suggested name for checking and answers with a
    // different one, so the file and the toast must follow the person's choice.
    model.emails().chooseMessageSavePlace = [&](const QString& name) {
        suggested = name;
        return std::optional<fs::path>(chosen.path() / "Pieces.eml");
    };
    // Copied before the report is cleared on the next line, because the action that save points to
    // goes away with it.
    const auto run = save->run;
    // With the old report gone, a report present after the run would be a new one, raised by the
    // saving itself.
    model.setBlocked({});
    run();
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".eml"))) << suggested.toStdString();
    EXPECT_FALSE(model.blocked()) << model.blocked()->message.toStdString();
    EXPECT_EQ(model.toast(),
              QStringLiteral("Saved “Pieces.eml”: open it in your mail program to send it."));

    std::ifstream in(chosen.path() / "Pieces.eml", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // Reading the file back through the parser checks the message by its meaning, independent of
    // how lines are folded or parts encoded.
    const auto message = MessageFile::parse(std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->subject, draft.subject);
    ASSERT_EQ(message->to.size(), 2u);
    EXPECT_EQ(message->to[1].email, "b@example.com");
    std::vector<std::string> names;
    for (const auto& part : message->parts) {
        // The text is a part of the message too; the disposition keeps it out of the list of file
        // names.
        if (part.info.disposition == "attachment") {
            names.push_back(part.info.fileName.value_or(""));
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{draft.attachments[0].url.filename().string(),
                                               draft.attachments[1].url.filename().string()}));

    // A place that cannot be written says so and leaves nothing half-made.
    model.emails().chooseMessageSavePlace = [&](const QString&) {
        // The folder in this path does not exist, so the file cannot be opened for writing. The
        // same action is run again with the new answer.
        return std::optional<fs::path>(chosen.path() / "missing folder" / "Pieces.eml");
    };
    run();
    ASSERT_TRUE(model.blocked());
    EXPECT_EQ(model.blocked()->message,
              QStringLiteral("The e-mail file couldn't be saved there. Choose another folder and "
                             "try again."));
}

TEST(EmailHandOff, AnAddressTheMailProgramCannotTakeKeepsTheDraftOpen) {
    EmailModel sample;
    AppModel& model = sample.model;
    // This kind of failure can be cured by correcting the recipient, so the outcome is the
    // opposite of the tests above: the sheet gets the reason and the draft stays.
    sample.mail->refuse = MailProgram::Failure::unusableAddress("-x@example.com");
    const EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(1));
    const auto refused = handedOver(model, draft);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(QStringLiteral("-x@example.com")));
    EXPECT_TRUE(model.emails().emailDraft());
    EXPECT_TRUE(sample.handOffSummaries().empty());
    EXPECT_TRUE(sample.mail->addresses.empty());
}

TEST(EmailHandOff, AReminderStampsItsInvoice) {
    EmailModel sample;
    AppModel& model = sample.model;
    InvoiceItem item = model.income().invoices().at(0);
    // Only an invoice past its due date is reminded of.
    item.invoice.dueDate = LocalDate::fromDayNumber(model.today().dayNumber() - 1);
    model.emails().remind(item);
    ASSERT_TRUE(model.emails().emailDraft());
    EXPECT_TRUE(model.emails().emailDraft()->isReminder());
    handedOver(model, *model.emails().emailDraft());
    // Read from the store and not from the item, which is a copy made before the hand-off.
    const auto stamped = model.store()->writer().read(
        [&](Connection& c) { return Record::fetchOne<IssuedInvoiceRecord>(c, {item.invoice.id}); });
    ASSERT_TRUE(stamped);
    // Exact equality is possible because the sample's clock is fixed; a running clock would have
    // moved on between the stamp and this line.
    EXPECT_EQ(stamped->reminderLastAt, sample.clock->now());
}

// A stand-in for xdg-email that appends its arguments, one per line, and a
// line "==" after each call.
fs::path recordingXdgEmail(const testing::TemporaryFolder& folder) {
    const fs::path program = folder.path() / "fake-xdg-email";
    std::ofstream script(program);
    // The quoted "$@" keeps each argument whole, whatever spaces it holds. An argument with line
    // breaks covers several lines of the record, which the expected text reproduces by writing it
    // out in the same way.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
           << folder.file("calls") << "'\necho == >> '" << folder.file("calls") << "'\n";
    // Closed before the program is used: the text has to be on disk, and Linux refuses to run a
    // file that is still open for writing.
    script.close();
    fs::permissions(program, fs::perms(0700));
    return program;
}

TEST(EmailHandOff, XdgEmailGetsEveryTextAsOneArgumentPerMessage) {
    // Declared before the sample, so the folder with the program and its record outlives the model
    // that calls it.
    testing::TemporaryFolder scratch;
    auto desktop = std::make_shared<DesktopMailHandOff>(
        std::make_unique<DesktopMailProgram>(recordingXdgEmail(scratch), std::chrono::seconds(5)));
    EmailModel sample(desktop);
    AppModel& model = sample.model;

    EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(1));
    draft.attachments.clear();
    // Names with a space, with both kinds of quotes, in Arabic and with a leading dash: each must
    // arrive as a single, unchanged argument.
    const std::vector<std::string> names{"a b.pdf", "o'brien \"q\".pdf", "فاتورة.pdf", "-rf.pdf"};
    for (const auto& name : names) {
        std::ofstream(scratch.path() / name) << "x";
        // The files hold one byte, but the draft says 11,000,000 each. Any two would make
        // 22,000,000, and the four files end up in four messages.
        draft.attachments.push_back({scratch.path() / name, 11'000'000, {}});
    }
    draft.splitIntoMessages = true;
    // Without a template there is no template language to follow, and the parts are numbered in
    // English, as in "(part 1 of 4)".
    draft.templateID.reset();
    // Quotes, a command substitution and a word that looks like an option would all change if the
    // subject passed through a shell or were split at its spaces.
    draft.subject = "Re: \"Q4\" $(id) --body";
    draft.body = "-- \nLine & more;\nسلام";
    draft.to = "ops@example.com; علي@example.com";
    EXPECT_FALSE(handedOver(model, draft));

    std::ifstream calls(scratch.file("calls"));
    const std::string recorded{std::istreambuf_iterator<char>(calls), {}};
    std::string expected;
    for (int part = 0; part < 4; ++part) {
        // The order is part of the check: the options with their values first, one attachment for
        // this part, then the recipients as separate arguments.
        for (const std::string& word :
             {std::string("--utf8"), std::string("--subject"),
              draft.subject + " (part " + std::to_string(part + 1) + " of 4)",
              std::string("--body"), draft.body, std::string("--attach"),
              (scratch.path() / names[static_cast<std::size_t>(part)]).string(),
              std::string("ops@example.com"), std::string("علي@example.com")}) {
            expected += word + "\n";
        }
        expected += "==\n";
    }
    // Comparing the whole record also rules out extra calls, missing calls and parts sent in
    // another order.
    EXPECT_EQ(recorded, expected);
    EXPECT_FALSE(fs::exists(fs::current_path() / "id"));
}

// The desktop's own hand-off, to a mail program that exits with a failure
// and to one that is not there: neither counts as sent.
TEST(EmailHandOff, AFailingOrMissingXdgEmailRecordsNothing) {
    testing::TemporaryFolder scratch;
    const fs::path failing = scratch.path() / "xdg-email";
    std::ofstream(failing) << "#!/bin/sh\nexit 3\n";
    fs::permissions(failing, fs::perms(0700));
    // The first program starts and exits with status 3, the second cannot be started at all. Both
    // must end in the same report.
    for (const fs::path& program : {failing, scratch.path() / "no-such-program"}) {
        SCOPED_TRACE(program.filename().string());
        auto desktop = std::make_shared<DesktopMailHandOff>(
            std::make_unique<DesktopMailProgram>(program, std::chrono::seconds(30)));
        EmailModel sample(desktop);
        EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(1));
        draft.to = "a@example.com";
        EXPECT_FALSE(handedOver(sample.model, draft));
        EXPECT_TRUE(sample.handOffSummaries().empty());
        ASSERT_TRUE(sample.model.blocked());
        EXPECT_TRUE(sample.model.blocked()->message.startsWith(
            QStringLiteral("No mail program took the message")));
        EXPECT_TRUE(sample.model.toast().isEmpty());
    }
}

TEST(EmailHandOff, ALeadingDashRecipientNeverReachesXdgEmail) {
    testing::TemporaryFolder scratch;
    auto desktop = std::make_shared<DesktopMailHandOff>(
        std::make_unique<DesktopMailProgram>(recordingXdgEmail(scratch), std::chrono::seconds(5)));
    EmailModel sample(desktop);
    // The recipient is set inside the lambda, so the finished draft can be const.
    const EmailDraft draft = [&] {
        EmailDraft made = sample.draftOf(sample.documentsWithOriginals(1));
        // Ends like an address but begins like an option of xdg-email, which would take it as a
        // file to attach.
        made.to = "--attach=/etc/passwd@example.com";
        return made;
    }();
    EXPECT_TRUE(handedOver(sample.model, draft));
    // The script creates this file on its first call, so its absence shows that the program was
    // not started even once.
    EXPECT_FALSE(fs::exists(scratch.file("calls")));
    EXPECT_TRUE(sample.model.emails().emailDraft());
}

TEST(EmailSaveInstead, ReplacesOnlyARegularFileAndRefusesFoldersAndLinks) {
    EmailModel sample;
    AppModel& model = sample.model;
    const EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(2));
    const auto first = draft.attachments[0].url;
    const auto second = draft.attachments[1].url;
    const auto content = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    // Read now, because a successful save removes the outbox's copies and leaves nothing to
    // compare with.
    const std::string firstBytes = content(first);
    const std::string secondBytes = content(second);

    testing::TemporaryFolder target;
    std::ofstream(target.path() / first.filename()) << "older file";
    // A folder of the same name: nothing is saved, the folder stays.
    fs::create_directory(target.path() / second.filename());
    const auto refusedFolder = model.emails().saveAttachments(draft, target.path());
    ASSERT_TRUE(refusedFolder);
    EXPECT_NE(refusedFolder->text().find(second.filename().string()), std::string::npos);
    // The first file could have been written, yet the older one is still there: every target is
    // checked before anything is replaced, so a refusal leaves the folder as it was.
    EXPECT_EQ(content(target.path() / first.filename()), "older file");
    EXPECT_TRUE(fs::is_directory(target.path() / second.filename()));
    EXPECT_TRUE(model.emails().emailDraft());

    // A link of the same name is not followed.
    fs::remove(target.path() / second.filename());
    testing::TemporaryFolder elsewhere;
    std::ofstream(elsewhere.path() / "kept") << "someone else's";
    fs::create_symlink(elsewhere.path() / "kept", target.path() / second.filename());
    // Refused like the folder. Writing through the link would have changed a file outside the
    // chosen folder.
    EXPECT_TRUE(model.emails().saveAttachments(draft, target.path()));
    EXPECT_EQ(content(elsewhere.path() / "kept"), "someone else's");

    // A regular file is replaced; the sheet closes and the files are shown.
    fs::remove(target.path() / second.filename());
    EXPECT_FALSE(model.emails().saveAttachments(draft, target.path()));
    EXPECT_EQ(content(target.path() / first.filename()), firstBytes);
    EXPECT_EQ(content(target.path() / second.filename()), secondBytes);
    EXPECT_FALSE(model.emails().emailDraft());
    // Saved elsewhere, the outbox's readable copies are not needed any more.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    // One entry after three attempts: the two refused saves showed nothing.
    ASSERT_EQ(sample.mail->revealed.size(), 1u);
    EXPECT_EQ(sample.mail->revealed[0], (std::vector<fs::path>{target.path() / first.filename(),
                                                               target.path() / second.filename()}));

    // Saving into the folder the files already lie in leaves them whole.
    const EmailDraft again = sample.draftOf(sample.documentsWithOriginals(1));
    const auto kept = again.attachments.at(0).url;
    const std::string before = content(kept);
    // Source and target are the same file here. Neither the copying nor the clearing of the outbox
    // that follows a save may empty or remove it.
    EXPECT_FALSE(model.emails().saveAttachments(again, kept.parent_path()));
    EXPECT_EQ(content(kept), before);
}

TEST(EmailAttachments, CompressingLeavesSignedPdfsAloneAndAChangeOfCopyClearsTheNote) {
    EmailModel sample;
    AppModel& model = sample.model;
    EmailDraft draft = sample.draftOf(sample.documentsWithOriginals(1));
    const fs::path file = draft.attachments[0].url.parent_path() / "signed.pdf";
    // The signature dictionary and its byte range mark the file as signed. A signature covers
    // exact bytes, so rewriting the file to make it smaller would break it.
    const std::string signedBytes = "%PDF-1.7\n1 0 obj << /Type /Sig /ByteRange [0 1 2 3] >>\n";
    std::ofstream(file, std::ios::binary) << signedBytes;
    // Replaces the prepared attachment with the signed file; the draft's documents are left alone,
    // which matters for changeCopy below.
    draft.attachments = EmailFacet::attachments({file});
    model.emails().compressAttachments(draft);
    EXPECT_EQ(draft.compressNote, "Already compact: compressing gains nothing here.");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), signedBytes);

    // The attachments are prepared again from the draft's documents, so the signed file put in by
    // hand drops out, and the note about compressing goes with it.
    EXPECT_FALSE(model.emails().changeCopy(draft, draft.documents[0].id, Outbox::Copy::original()));
    EXPECT_FALSE(draft.compressNote);
    EXPECT_NE(draft.attachments[0].url, file);

    const auto missing = model.emails().changeCopy(draft, draft.documents[0].id,
                                                   Outbox::Copy::signedBy("no-such-signature"));
    EXPECT_TRUE(missing);
    // The choice is kept on the draft even though the copy could not be made, so a returned reason
    // does not mean the draft is unchanged.
    EXPECT_EQ(draft.documents[0].copy, Outbox::Copy::signedBy("no-such-signature"));
}

TEST(EmailContactTemplate, AnotherKeysTemplateShowsTheUsualOneAndAChoiceIsStored) {
    EmailModel sample;
    AppModel& model = sample.model;
    const std::string contact = model.accountant().value().id;
    // Reads the contact from the store on each call, so it shows what choose has written and not
    // what the object remembers.
    const auto stored = [&] {
        return model.store()->writer().read([&](Connection& c) {
            return Record::fetchOne<ContactRecord>(c, {contact}).value().emailTemplateId;
        });
    };
    ContactTemplateChoice choice;
    choice.setModel(&model);
    choice.setProperty("contactID", QString::fromStdString(contact));
    // The key says bundle while the template set next belongs to the document key. Such a mismatch
    // must show as no selection, not as a template missing from the options.
    choice.setProperty("key", QStringLiteral("bundle"));
    choice.setProperty(
        "templateID",
        QString::fromStdString(sample.shipped(EmailTemplateRecord::Key::document, "en").id));
    EXPECT_EQ(choice.selection(), QString());
    // The usual one comes first, followed by the three templates offered for this key.
    EXPECT_EQ(choice.options().size(), 4);
    EXPECT_EQ(choice.options()[0].toMap()[QStringLiteral("label")].toString(),
              QStringLiteral("The usual one, in the language they read"));

    const auto french = sample.shipped(EmailTemplateRecord::Key::bundle, "fr").id;
    choice.choose(QString::fromStdString(french));
    EXPECT_EQ(stored(), french);
    // The property is set by the test, in the place of whoever owns the choice; the selection is
    // worked out from it.
    choice.setProperty("templateID", QString::fromStdString(french));
    EXPECT_EQ(choice.selection().toStdString(), french);
    // Choosing the usual one stores no template id at all, so the contact goes back to the
    // template for their language.
    choice.choose(QString());
    EXPECT_EQ(stored(), std::nullopt);
}

} // namespace email_model_test
} // namespace rz
