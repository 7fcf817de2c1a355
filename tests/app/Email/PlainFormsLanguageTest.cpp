#include "Email/ContactTemplateChoice.h"
#include "Original/OriginalDocument.h"
#include "Shell/SheetFields.h"
#include "app/model/SampleModel.h"
#include "app/support/InterfaceLanguage.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Objects QML makes beside the presenters, each over the model, that show a
// text of the program's own: a change of the interface language while they
// are on screen is told, and the text then reads in it.
namespace rz {
namespace plain_forms_language_test {

using sample_model::SampleModel;
using test_support::InterfaceLanguage;

// One object over the sample, its signal of change and the text it shows.
struct Made {
    std::shared_ptr<QObject> object;
    const char* told;
    std::function<QString()> text;
};

Made templateChoice(SampleModel& sample) {
    auto choice = std::make_shared<ContactTemplateChoice>();
    choice->setModel(&sample.model);
    choice->setProperty("key", QStringLiteral("document"));
    ContactTemplateChoice* raw = choice.get();
    return {choice, SIGNAL(changed()), [raw] {
                return raw->options().value(0).toMap().value(QStringLiteral("label")).toString();
            }};
}

Made originalWindow(SampleModel& sample) {
    auto original = std::make_shared<OriginalDocument>();
    original->setModel(&sample.model);
    original->setDocumentID(QStringLiteral("no-such-document"));
    OriginalDocument* raw = original.get();
    return {original, SIGNAL(changed()), [raw] { return raw->title(); }};
}

Made sheets(SampleModel& sample) {
    auto fields = std::make_shared<SheetFields>(sample.model);
    SheetFields* raw = fields.get();
    return {fields, SIGNAL(changed()), [raw] { return raw->lateTitle(); }};
}

TEST(PlainForms, TellAChangeOfLanguageAndReadInIt) {
    const struct {
        const char* name;
        Made (*make)(SampleModel&);
    } cases[] = {
        {"a contact's template choice", templateChoice},
        {"the original's window", originalWindow},
        {"the window's sheets", sheets},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // Made first: a model starting takes the language its settings name.
        QString french;
        {
            SampleModel sample;
            InterfaceLanguage language(UILanguage::fr);
            french = one.make(sample).text();
        }
        SampleModel sample;
        InterfaceLanguage language(UILanguage::en);
        const Made made = one.make(sample);
        ASSERT_NE(made.text(), french);
        QSignalSpy told(made.object.get(), made.told);
        language.store().choose(UILanguage::fr);
        EXPECT_GE(told.count(), 1);
        EXPECT_EQ(made.text(), french);
    }
}

} // namespace plain_forms_language_test
} // namespace rz
