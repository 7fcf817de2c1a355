// The folder chooser's stored choice and its state without a store; listing
// and saving against a real server are the peer tests'.
#include "Mailbox/FolderChooserForm.h"

#include "app/support/InterfaceLanguage.h"
#include "model/AppModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rz {
namespace folder_chooser_form_test {

// The exact text matters as well as the names: slashes are written as \/, accented letters stay as
// they are, and no spaces are added. Reading back must give the same names in the same order, and
// an empty choice is stored as "[]", not as empty text.
TEST(ChosenFoldersJson, names_are_stored_compact_with_slashes_escaped_and_read_back) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"INBOX"}, R"(["INBOX"])"},
        {{"INBOX", "Receipts/2026", "Envoyés"}, R"(["INBOX","Receipts\/2026","Envoyés"])"},
        {{"Say \"hi\""}, R"(["Say \"hi\""])"},
        {{}, "[]"},
    };
    for (const auto& [names, json] : cases) {
        EXPECT_EQ(chosenFoldersJson(names), json);
        EXPECT_EQ(SourceRecord::listFromJson(chosenFoldersJson(names)), names);
    }
}

TEST(FolderChooserForm, without_a_store_it_says_not_connected_and_cannot_save) {
    AppServices services;
    services.clock = std::make_shared<FixedClock>(Instant{std::chrono::seconds(1'792'065'600)});
    services.preferences = std::make_shared<MemoryPreferences>();
    services.routines = std::make_shared<StoreRoutines>();
    AppModel model(services);
    FolderChooserForm form;
    form.setModel(&model);
    // A chooser counts as loading from the start, before it has a mailbox, so its empty list isn't
    // taken for a mailbox without folders and can't be saved.
    EXPECT_TRUE(form.loading());
    EXPECT_FALSE(form.canSave());

    SourceRecord source = SourceRecord::create("s1", "e1", SourceRecord::Kind::imap,
                                               "me · Gmail", std::nullopt, std::nullopt,
                                               Instant{});
    // Setting the mailbox starts the listing. Without a store it ends in an error, which arrives
    // through the event loop, hence the bounded wait below.
    form.setSource(source);
    QElapsedTimer timer;
    timer.start();
    while (form.loading() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(form.loading());
    EXPECT_EQ(form.error(), u"QX-IMAP-0130: not connected."_s);
    EXPECT_EQ(form.kicker(), u"Folders · me · Gmail"_s);
    EXPECT_FALSE(form.canSave());
    // Open across a change of language, it is worded again.
    QSignalSpy told(&form, &FolderChooserForm::changed);
    {
        // The French wording lasts only as long as this object, so the block limits it to the two
        // checks.
        const test_support::InterfaceLanguage french(UILanguage::fr);
        EXPECT_GE(told.count(), 1);
        EXPECT_NE(form.kicker(), u"Folders · me · Gmail"_s);
    }
    QSignalSpy closing(&form, &FolderChooserForm::closeRequested);
    // Nothing was listed, so saving must do nothing: closing here would look as if a choice had
    // been stored.
    form.save();
    EXPECT_EQ(closing.count(), 0);
}

// Gmail's advice about its tabs shows for a Gmail mailbox only.
TEST(FolderChooserForm, only_a_gmail_mailbox_gets_the_advice_about_tabs) {
    FolderChooserForm form;
    EXPECT_TRUE(form.hint().isEmpty()) << "no mailbox yet";
    for (const auto& [provider, advised] :
         std::vector<std::pair<std::optional<std::string>, bool>>{
             {"gmail", true}, {"fastmail", false}, {"generic", false}, {std::nullopt, false}}) {
        SourceRecord source = SourceRecord::create("s1", "e1", SourceRecord::Kind::imap, "me",
                                                   std::nullopt, std::nullopt, Instant{});
        source.provider = provider;
        // No model is set in this test: the advice comes from the record's provider alone, and a
        // record without one gets none.
        form.setSource(source);
        EXPECT_EQ(form.hint().contains(u"Gmail"_s), advised) << provider.value_or("none");
    }
}

} // namespace folder_chooser_form_test
} // namespace rz
