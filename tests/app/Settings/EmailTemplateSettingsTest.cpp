#include "Settings/EmailTemplateSettings.h"

#include "Email/EmailFacet.h"
#include "app/model/SampleModel.h"
#include "bundle/EmailTemplates.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace rz {
namespace email_template_settings_test {

using email_template_settings::BraceCheck;
using sample_model::SampleModel;

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* each : list) {
        out.append(QString::fromUtf8(each));
    }
    return out;
}

std::vector<QString> texts(std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* each : list) {
        out.push_back(QString::fromUtf8(each));
    }
    return out;
}

TEST(EmailTemplateBraces, WhatWillNotBeFilledIsFoundAsTyped) {
    struct Case {
        const char* text;
        std::vector<QString> stray;
        std::vector<QString> unpaired;
    };
    const Case cases[] = {
        {"Hello {contact.first_name}, {period}", {}, {}},
        {"For {client} and {client} and {vendor}", texts({"{client}"}), {}},
        {"{client} then {Period}", texts({"{client}", "{Period}"}), {}},
        // What the filling never takes for a placeholder is still named.
        {"Empty {} and spaced { period }", texts({"{}", "{ period }"}), {}},
        {"Dear {contact.name,\nthanks", {}, texts({"{contact.name,"})},
        {"Ends with period.end} and more", {}, texts({"period.end}"})},
        {"Stray } alone", {}, texts({"}"})},
        // A "{" that runs into another "{": the placeholder after it is
        // left as typed too, so the first brace is the one to fix.
        {"{oops {period}", {}, texts({"{oops"})},
        {"{a\n}", {}, texts({"{a"})},
        {"{{period}}", {}, texts({"{", "}"})},
        {"العميل {العميل}", texts({"{العميل}"}), {}},
    };
    for (const Case& c : cases) {
        const BraceCheck check = email_template_settings::braceCheck(QString::fromUtf8(c.text));
        EXPECT_EQ(check.stray, c.stray) << c.text;
        EXPECT_EQ(check.unpaired, c.unpaired) << c.text;
    }
}

TEST(EmailTemplateBraces, TheWarningsListEachFindOnceInBraces) {
    const BraceCheck both = email_template_settings::merged(
        email_template_settings::braceCheck(QStringLiteral("About {client}")),
        email_template_settings::braceCheck(QStringLiteral("{client} and {invoice} for {period")));
    // Each find reads left to right whatever the sentence's direction.
    EXPECT_EQ(email_template_settings::strayWarning(both),
              QStringLiteral("Not a placeholder, left as typed: \u2066{client}\u2069, "
                             "\u2066{invoice}\u2069"));
    EXPECT_EQ(email_template_settings::unpairedWarning(both),
              QStringLiteral("A brace without its partner, left as typed: \u2066{period\u2069"));
    EXPECT_EQ(email_template_settings::strayWarning({}), QString());
    EXPECT_EQ(email_template_settings::unpairedWarning({}), QString());
}

TEST(EmailTemplatePreview, TheMarkedTextIsEscapedAndUnderlinesEveryOccurrence) {
    struct Case {
        const char* filled;
        std::vector<QString> marks;
        const char* styled;
    };
    const Case cases[] = {
        {"Dear Salma", {}, "Dear Salma"},
        // Values and text are never read as markup.
        {"<b>Tom & Jerry</b>", {}, "&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;"},
        {"Hi {client}, bye {client}", texts({"{client}"}),
         "Hi <u><font color=\"#c00\">{client}</font></u>, bye <u><font "
         "color=\"#c00\">{client}</font></u>"},
        // Overlapping marks make one underline.
        {"x {a {b} y", texts({"{a {b}", "{b}"}), "x <u><font color=\"#c00\">{a {b}</font></u> y"},
        {"One\n  two", {}, "One<br>&nbsp;&nbsp;two"},
        {"a  b", {}, "a&nbsp; b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(email_template_settings::marked(QString::fromUtf8(c.filled), c.marks,
                                                  QStringLiteral("#c00")),
                  QString::fromUtf8(c.styled))
            << c.filled;
    }
}

// The pane over the sample business's templates in its store.
class EmailTemplatePane : public ::testing::Test {
protected:
    EmailTemplatePane() {
        pane.setModel(&model);
        pane.setCheckColor(QStringLiteral("#c00"));
    }
    const EmailTemplateRecord& shipped(EmailTemplateRecord::Key key, const std::string& language) {
        for (const EmailTemplateRecord& record : model.emails().emailTemplates()) {
            if (record.key == key && record.language == language && record.isDefault) {
                return record;
            }
        }
        throw std::runtime_error("no shipped template");
    }
    std::optional<EmailTemplateRecord> stored(const QString& id) {
        for (const EmailTemplateRecord& record : model.emails().emailTemplates()) {
            if (record.id == id.toStdString()) {
                return record;
            }
        }
        return std::nullopt;
    }
    QStringList sectionKeys() {
        QStringList keys;
        for (const QVariant& section : pane.sections()) {
            keys.append(section.toMap().value(QStringLiteral("key")).toString());
        }
        return keys;
    }
    QVariantMap row(const QString& id) {
        for (const QVariant& section : pane.sections()) {
            for (const QVariant& each : section.toMap().value(QStringLiteral("rows")).toList()) {
                if (each.toMap().value(QStringLiteral("id")).toString() == id) {
                    return each.toMap();
                }
            }
        }
        return {};
    }

    SampleModel sample;
    AppModel& model = sample.model;
    EmailTemplateSettings pane;
};

TEST_F(EmailTemplatePane, AShippedTemplateEditedSavedAndResetToItsWording) {
    const EmailTemplateRecord original = shipped(EmailTemplateRecord::Key::document, "en");
    const QString id = QString::fromStdString(original.id);
    EXPECT_EQ(sectionKeys(), names({"document", "bundle", "reminder", "support"}));
    EXPECT_EQ(row(id).value(QStringLiteral("language")).toString(), QStringLiteral("EN"));
    EXPECT_FALSE(row(id).value(QStringLiteral("edited")).toBool());

    pane.toggle(id);
    EXPECT_TRUE(pane.isOpen());
    EXPECT_TRUE(row(id).value(QStringLiteral("open")).toBool());
    EXPECT_EQ(pane.removal(), QString());
    EXPECT_FALSE(pane.isDirty());

    pane.setSubject(QStringLiteral("Papers for {period}"));
    EXPECT_TRUE(pane.isDirty());
    pane.save();
    EXPECT_EQ(pane.problem(), QString());
    EXPECT_FALSE(pane.isDirty());
    EXPECT_EQ(stored(id)->subject, "Papers for {period}");
    EXPECT_TRUE(row(id).value(QStringLiteral("edited")).toBool());
    EXPECT_EQ(pane.removal(), QStringLiteral("reset"));

    pane.resetTemplate();
    EXPECT_EQ(pane.subject(), QString::fromStdString(original.subject));
    EXPECT_EQ(stored(id)->subject, original.subject);
    EXPECT_FALSE(row(id).value(QStringLiteral("edited")).toBool());
    EXPECT_EQ(pane.removal(), QString());

    // A second click on the open row closes it and keeps the working copy.
    pane.setName(QStringLiteral("Kept"));
    pane.toggle(id);
    EXPECT_FALSE(pane.isOpen());
    EXPECT_EQ(pane.name(), QStringLiteral("Kept"));
}

TEST_F(EmailTemplatePane, ABlankNameIsRefusedAndUndoBringsBackWhatIsStored) {
    const EmailTemplateRecord original = shipped(EmailTemplateRecord::Key::bundle, "en");
    const QString id = QString::fromStdString(original.id);
    pane.select(id);
    pane.setName(QStringLiteral("   "));
    pane.save();
    EXPECT_EQ(pane.problem(), QStringLiteral("Give the template a name."));
    EXPECT_EQ(stored(id)->name, original.name);
    EXPECT_EQ(pane.name(), QStringLiteral("   "));

    pane.undoChanges();
    EXPECT_EQ(pane.name(), QString::fromStdString(original.name));
    EXPECT_EQ(pane.problem(), QString());
    EXPECT_FALSE(pane.isDirty());

    // Opening another row drops unsaved changes without a question.
    pane.setText(QStringLiteral("changed"));
    const EmailTemplateRecord other = shipped(EmailTemplateRecord::Key::reminder, "en");
    pane.toggle(QString::fromStdString(other.id));
    EXPECT_EQ(pane.text(), QString::fromStdString(other.body));
    EXPECT_EQ(stored(id)->body, original.body);
}

TEST_F(EmailTemplatePane, OwnTemplatesAreMadeDuplicatedAndDeleted) {
    EXPECT_FALSE(sectionKeys().contains(QStringLiteral("custom")));
    pane.newTemplate();
    EXPECT_EQ(pane.problem(), QString());
    ASSERT_TRUE(pane.isOpen());
    const QString made = pane.selectedID();
    EXPECT_EQ(pane.name(), QStringLiteral("New template"));
    EXPECT_EQ(stored(made)->language, "en");
    EXPECT_EQ(sectionKeys().last(), QStringLiteral("custom"));
    EXPECT_EQ(pane.removal(), QStringLiteral("delete"));

    pane.duplicateTemplate();
    const QString copy = pane.selectedID();
    ASSERT_NE(copy, made);
    EXPECT_EQ(pane.name(), QStringLiteral("New template copy"));

    pane.deleteTemplate();
    EXPECT_EQ(pane.problem(), QString());
    EXPECT_FALSE(pane.isOpen());
    EXPECT_FALSE(stored(copy));
    pane.select(made);
    pane.deleteTemplate();
    EXPECT_FALSE(sectionKeys().contains(QStringLiteral("custom")));

    // A shipped template stays, with the reason.
    const QString kept =
        QString::fromStdString(shipped(EmailTemplateRecord::Key::support, "en").id);
    EXPECT_EQ(model.emails().deleteEmailTemplate(kept),
              QStringLiteral(
                  "A shipped template can't be deleted; reset it to its shipped wording instead."));
    EXPECT_TRUE(stored(kept));
    EXPECT_EQ(model.emails().saveEmailTemplate(QStringLiteral("gone"), QStringLiteral("A"), {}, {}),
              QStringLiteral("That template no longer exists."));
}

TEST_F(EmailTemplatePane, ThePreviewFillsSampleValuesInTheTemplatesLanguageAndMarksStrays) {
    pane.select(QString::fromStdString(shipped(EmailTemplateRecord::Key::document, "fr").id));
    pane.setSubject(QStringLiteral("{period} pour {client}"));
    EXPECT_EQ(pane.previewSubject(),
              QStringLiteral("octobre 2026 pour <u><font color=\"#c00\">{client}</font></u>"));
    EXPECT_EQ(pane.strayWarning(),
              QStringLiteral("Not a placeholder, left as typed: \u2066{client}\u2069"));
    // The interface goes on speaking English.
    EXPECT_EQ(EmailTemplates::render("{period}", model.emails().sampleEmailValues(), true),
              "October 2026");

    pane.setText(QStringLiteral("Total {total_base} <ok>\n{doc_count} documents"));
    EXPECT_EQ(
        pane.previewText(),
        QString::fromStdString(
            "Total " +
            EmailTemplates::render("{total_base}", model.emails().sampleEmailValues("fr"), false) +
            " &lt;ok&gt;<br>23 documents"));

    pane.addPlaceholder(QStringLiteral("documents"));
    EXPECT_TRUE(pane.text().endsWith(QStringLiteral("documents{documents}")));
}

TEST_F(EmailTemplatePane, WithoutAStoreNothingRunsAndNoProblemShows) {
    AppModel bare(sample_model::servicesIn(sample.folder.path() / "none", sample.clock));
    EmailTemplateSettings alone;
    alone.setModel(&bare);
    alone.newTemplate();
    EXPECT_FALSE(alone.isOpen());
    EXPECT_EQ(alone.problem(), QString());
    EXPECT_TRUE(alone.sections().isEmpty());
}

} // namespace email_template_settings_test
} // namespace rz
