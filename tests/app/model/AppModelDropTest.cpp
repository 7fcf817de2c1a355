#include "Intake/IntakeFacet.h"
#include "app/model/ModelOverStore.h"
#include "core/Localized.h"
#include "intake/PrintedInvoices.h"
#include "sources/DroppedFiles.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace app_model_drop_test {

namespace fs = std::filesystem;
using model_over_store::ModelOverStore;

std::string printedInvoice(const std::string& number) {
    return pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number));
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A sender that writes its file into the folder it is given, or (with no
// bytes) never writes and never answers.
class SenderPromise : public FilePromise {
public:
    SenderPromise(std::string name, std::optional<std::string> bytes)
        : name_(std::move(name)), bytes_(std::move(bytes)) {}
    std::vector<std::string> fileTypes() const override { return {}; }
    void receive(const fs::path& folder, Reader reader) override {
        asked = folder;
        if (bytes_) {
            writeBytes(folder / name_, *bytes_);
            reader(folder / name_, std::nullopt);
        }
    }
    std::optional<fs::path> asked;

private:
    std::string name_;
    std::optional<std::string> bytes_;
};

bool folderIsEmpty(const fs::path& folder) {
    return !fs::exists(folder) || fs::is_empty(folder);
}

// Files of the drop come first, the promised one last, read once it has
// arrived while the busy line counts the promises; the drop's inbox folder
// is gone after the run.
TEST(AppModelDrop, promised_files_are_read_after_the_dropped_ones_with_their_inbox) {
    Interface::setLocale([] { return std::string("en"); });
    ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    model.intake().dropInboxRoot = temporary.path() / "drops";
    writeBytes(temporary.path() / "a.pdf", printedInvoice("F-2026-0401"));
    writeBytes(temporary.path() / "b.pdf", printedInvoice("F-2026-0402"));
    auto sender = std::make_shared<SenderPromise>("mail.pdf", printedInvoice("F-2026-0403"));

    QStringList seen;
    const auto watching = QObject::connect(&model, &AppModel::busyChanged, [&] {
        for (const QString& entry : model.busy()) {
            if (seen.isEmpty() || seen.last() != entry) {
                seen << entry;
            }
        }
    });
    ASSERT_TRUE(model.intake().takeDrop({temporary.path() / "a.pdf", temporary.path() / "b.pdf"},
                                        {sender}, false));
    EXPECT_EQ(model.busy(), QStringList{QString::fromUtf8("\u00B7Receiving 1 dropped items…")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty() && model.busy().isEmpty(); },
                                120'000));
    QObject::disconnect(watching);
    EXPECT_TRUE(model.toast().startsWith(QStringLiteral("Added 3 documents to review")))
        << model.toast().toStdString();
    EXPECT_EQ(seen, (QStringList{QString::fromUtf8("\u00B7Receiving 1 dropped items…"),
                                 QStringLiteral("a.pdf"), QStringLiteral("b.pdf"),
                                 QStringLiteral("mail.pdf")}));
    ASSERT_TRUE(sender->asked);
    EXPECT_EQ(sender->asked->parent_path(), model.intake().dropInboxRoot);
    EXPECT_TRUE(folderIsEmpty(model.intake().dropInboxRoot));
    Interface::setLocale(nullptr);
}

// What is left of a drop when nothing else is: files alone go straight in,
// nothing at all is refused, a promise never kept ends in the toast with no
// folder left, and an inbox that cannot be made says why.
TEST(AppModelDrop, a_drop_without_promised_files_ends_as_the_user_expects) {
    ModelOverStore books;
    AppModel& model = books.model;
    testing::TemporaryFolder temporary;
    model.intake().dropInboxRoot = temporary.path() / "drops";
    model.intake().dropPatience = std::chrono::milliseconds(50);

    EXPECT_FALSE(model.intake().takeDrop({}, {}, false));
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_TRUE(model.toast().isEmpty());

    writeBytes(temporary.path() / "only.pdf", printedInvoice("F-2026-0411"));
    ASSERT_TRUE(model.intake().takeDrop({temporary.path() / "only.pdf"}, {}, false));
    EXPECT_FALSE(model.busy().contains(QString::fromUtf8("\u00B7Receiving 1 dropped items…")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty() && model.busy().isEmpty(); },
                                120'000));
    EXPECT_FALSE(fs::exists(model.intake().dropInboxRoot));

    const struct {
        const char* language;
        const char* toast;
    } languages[] = {
        {"en", "Nothing arrived from the drop. Save the email as a file, then drop the file."},
        {"fr", "Rien n’est arrivé du glisser-déposer. Enregistrez l’e-mail dans un fichier, puis "
               "déposez ce fichier."},
        {"ar", "لم يصل شيء من الإفلات. احفظ الرسالة في ملف، ثم أفلِت الملف."},
    };
    for (const auto& language : languages) {
        Interface::setLocale([&language] { return std::string(language.language); });
        model.setToast({});
        auto silent = std::make_shared<SenderPromise>("message.eml", std::nullopt);
        ASSERT_TRUE(model.intake().takeDrop({}, {silent}, false));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toast().isEmpty(); }, 20'000));
        EXPECT_EQ(model.toast().toStdString(), language.toast);
        EXPECT_TRUE(model.busy().isEmpty());
        EXPECT_TRUE(folderIsEmpty(model.intake().dropInboxRoot)) << language.language;
    }
    Interface::setLocale(nullptr);

    // The inbox's place is taken by a file: nothing is asked, and the error
    // is the one shown.
    writeBytes(temporary.path() / "taken", "x");
    model.intake().dropInboxRoot = temporary.path() / "taken";
    model.setToast({});
    auto unasked = std::make_shared<SenderPromise>("message.eml", std::string("x"));
    EXPECT_TRUE(model.intake().takeDrop({}, {unasked}, false));
    EXPECT_FALSE(unasked->asked);
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_FALSE(model.errorMessage().isEmpty());
    EXPECT_TRUE(model.toast().isEmpty());
}

} // namespace app_model_drop_test
} // namespace rz
