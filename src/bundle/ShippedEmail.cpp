/*
 * Holds the built-in e-mail texts as a constant table, one row for each pairing of four keys with
 * three languages, and looks rows up in it. Placeholders in braces such as {period} are returned
 * as they stand; nothing here fills them in. A second table pairs the sentence of each bundle text
 * that promises a signed cover sheet with a wording that makes no such promise. The lookup does
 * not apply that second table: a caller that takes a bundle text and has an unsigned cover sheet
 * must pass the body through the fitting step itself. Nothing here changes after compilation, so
 * calls share no mutable state and may come in any order.
 */
#include "bundle/ShippedEmail.h"

#include <algorithm>
#include <array>

namespace rz {
namespace {

// Bodies are written one line per literal so each reads as the mail shows it.
// clang-format off
constexpr std::array<ShippedEmail::Template, 12> shippedEmailTemplates{{
    {EmailTemplateRecord::Key::document, "en", "Document", "{documents}",
     "Hello {contact.first_name},\n"
     "\n"
     "Please find attached:\n"
     "{file_names}\n"
     "\n"
     "Best regards,\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::document, "fr", "Document", "{documents}",
     "Bonjour {contact.first_name},\n"
     "\n"
     "Veuillez trouver ci-joint :\n"
     "{file_names}\n"
     "\n"
     "Bien cordialement,\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::document, "ar", "مستند", "{documents}",
     "مرحباً {contact.first_name}،\n"
     "\n"
     "تجدون في المرفقات:\n"
     "{file_names}\n"
     "\n"
     "مع أطيب التحيات،\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::bundle, "en", "Bundle for the accountant", "Accounting documents {period} — {entity.name}",
     "Hello {contact.first_name},\n"
     "\n"
     "Here are the documents for {period}: {doc_count} documents ({void_count} void), total {total_base}.\n"
     "\n"
     "Files:\n"
     "{file_names}\n"
     "\n"
     "The cover sheet inside the bundle lists each file's SHA-256 and carries a certificate signature so you can verify nothing changed in transit.\n"
     "\n"
     "Best regards,\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::bundle, "fr", "Dossier pour le comptable", "Pièces comptables {period} — {entity.name}",
     "Bonjour {contact.first_name},\n"
     "\n"
     "Voici les pièces de {period} : {doc_count} documents (dont {void_count} annulés), pour un total de {total_base}.\n"
     "\n"
     "Fichiers :\n"
     "{file_names}\n"
     "\n"
     "La page de garde du dossier donne l'empreinte SHA-256 de chaque fichier et porte une signature par certificat : vous pouvez vérifier que rien n'a changé en chemin.\n"
     "\n"
     "Bien cordialement,\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::bundle, "ar", "حزمة للمحاسب", "المستندات المحاسبية {period} — {entity.name}",
     "مرحباً {contact.first_name}،\n"
     "\n"
     "إليكم مستندات {period}: {doc_count} مستنداً (منها {void_count} ملغاة)، بمجموع {total_base}.\n"
     "\n"
     "الملفات:\n"
     "{file_names}\n"
     "\n"
     "تذكر ورقة الغلاف داخل الحزمة بصمة SHA-256 لكل ملف، وتحمل توقيعاً بشهادة رقمية، لتتحققوا من أن شيئاً لم يتغير أثناء الإرسال.\n"
     "\n"
     "مع أطيب التحيات،\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::reminder, "en", "Payment reminder", "Reminder: invoice {doc_number} ({amount}) was due on {due_date}",
     "Hello {contact.first_name},\n"
     "\n"
     "A friendly reminder that invoice {doc_number} for {amount} was due on {due_date} and is still open ({days_overdue} days overdue).\n"
     "\n"
     "If the payment is already on its way, thank you, and please ignore this message. If something about the invoice isn't right, just reply and let me know.\n"
     "\n"
     "Best regards,\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::reminder, "fr", "Relance de paiement", "Rappel : facture {doc_number} ({amount}) échue le {due_date}",
     "Bonjour {contact.first_name},\n"
     "\n"
     "Petit rappel : la facture {doc_number} d'un montant de {amount} était payable le {due_date} et reste à régler ({days_overdue} jours de retard).\n"
     "\n"
     "Si le paiement est déjà en route, merci, et ne tenez pas compte de ce message. Si quelque chose ne va pas dans cette facture, répondez-moi simplement.\n"
     "\n"
     "Bien cordialement,\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::reminder, "ar", "تذكير بالدفع", "تذكير: الفاتورة {doc_number} ({amount}) كانت مستحقة في {due_date}",
     "مرحباً {contact.first_name}،\n"
     "\n"
     "نذكّركم بلطف بأن الفاتورة {doc_number} بمبلغ {amount} كانت مستحقة الدفع في {due_date} ولم تُسدَّد بعد (تأخير {days_overdue} يوماً).\n"
     "\n"
     "إذا كان الدفع في الطريق فشكراً لكم، ويرجى تجاهل هذه الرسالة. وإن كان في الفاتورة ما ليس صحيحاً، فيكفي الرد على هذه الرسالة.\n"
     "\n"
     "مع أطيب التحيات،\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::support, "en", "Support", "Rizozazez Zudur support — {entity.name}",
     "Hello,\n"
     "\n"
     "What happened, and what I expected instead:\n"
     "\n"
     "\n"
     "Attached:\n"
     "{file_names}\n"
     "\n"
     "The log lists what Rizozazez Zudur did and when. It contains no document content: no amounts, names or text from my documents.\n"
     "\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::support, "fr", "Assistance", "Assistance Rizozazez Zudur — {entity.name}",
     "Bonjour,\n"
     "\n"
     "Ce qui s'est passé, et ce que j'attendais à la place :\n"
     "\n"
     "\n"
     "En pièce jointe :\n"
     "{file_names}\n"
     "\n"
     "Le journal indique ce que Rizozazez Zudur a fait et quand. Il ne contient rien de mes documents : ni montants, ni noms, ni texte.\n"
     "\n"
     "{entity.name}"},
    {EmailTemplateRecord::Key::support, "ar", "الدعم", "دعم Rizozazez Zudur — {entity.name}",
     "مرحباً،\n"
     "\n"
     "ما الذي حدث، وما الذي كنت أتوقعه بدلاً منه:\n"
     "\n"
     "\n"
     "المرفقات:\n"
     "{file_names}\n"
     "\n"
     "يسرد السجل ما قام به Rizozazez Zudur ومتى. ولا يحتوي على شيء من مستنداتي: لا مبالغ ولا أسماء ولا نصوص.\n"
     "\n"
     "{entity.name}"},
}};
// clang-format on

// The shipped bundle sentence that promises a signed cover sheet, and the same
// sentence for a bundle whose cover sheet carries no signature.
struct SignatureSentence {
    // Must equal the sentence in the template body byte for byte, punctuation included. Rewording
    // the body alone would make the search miss it, and an unsigned bundle would go out still
    // promising a signature.
    std::string_view promising;
    // Has to read well in the same place, since the text around it is kept. The English one is the
    // promising sentence less "and carries a certificate signature ", 36 characters shorter. It
    // must not contain the promising sentence, or the replacement would put the promise back.
    std::string_view plain;
};

// clang-format off
constexpr std::array<SignatureSentence, 3> signatureSentences{{
    {"The cover sheet inside the bundle lists each file's SHA-256 and carries a certificate signature so you can verify nothing changed in transit.",
     "The cover sheet inside the bundle lists each file's SHA-256 so you can verify nothing changed in transit."},
    {"La page de garde du dossier donne l'empreinte SHA-256 de chaque fichier et porte une signature par certificat : vous pouvez vérifier que rien n'a changé en chemin.",
     "La page de garde du dossier donne l'empreinte SHA-256 de chaque fichier : vous pouvez vérifier que rien n'a changé en chemin."},
    {"تذكر ورقة الغلاف داخل الحزمة بصمة SHA-256 لكل ملف، وتحمل توقيعاً بشهادة رقمية، لتتحققوا من أن شيئاً لم يتغير أثناء الإرسال.",
     "تذكر ورقة الغلاف داخل الحزمة بصمة SHA-256 لكل ملف، لتتحققوا من أن شيئاً لم يتغير أثناء الإرسال."},
}};
// clang-format on

} // namespace

// Works on the body's text alone, without knowing its language or whether a person has edited it.
// A body whose sentence was reworded matches nothing and comes back unchanged, so a promise in
// someone's own words stays. The sentences hold no placeholders, so the result is the same whether
// the body's placeholders are filled in before or after this step.
std::string ShippedEmail::bundleBody(std::string_view body, bool coverSheetSigned) {
    std::string fitted(body);
    // With a signature on the cover sheet the promise is true, so the body is returned exactly as
    // given.
    if (coverSheetSigned) {
        return fitted;
    }
    // Each language's sentence is tried, as the language is not passed in; those of the other
    // languages simply find nothing. A body that combines several languages is therefore fitted in
    // each of them.
    for (const SignatureSentence& sentence : signatureSentences) {
        // Repeated sentences are replaced too. The search resumes just behind the inserted text:
        // with a match at 100, the next search starts at 100 plus the length of the plain
        // sentence, not of the longer one it replaced, because what follows has moved forward. At
        // the end of the body that position equals the size, which find() accepts and answers with
        // npos.
        for (std::size_t at = fitted.find(sentence.promising); at != std::string::npos;
             at = fitted.find(sentence.promising, at + sentence.plain.size())) {
            fitted.replace(at, sentence.promising.size(), sentence.plain);
        }
    }
    return fitted;
}

// A view of the table itself, not a copy; the table has static storage, so the view stays valid
// for the whole run. Rows are grouped by key, with English, French and Arabic in that order within
// each group.
std::span<const ShippedEmail::Template> ShippedEmail::all() {
    return shippedEmailTemplates;
}

// Both parts must match exactly. The language is compared as written, so "fr" finds the French row
// while "FR" or "fr-CA" finds none. There is no fallback to English either; a caller that wants
// one has to ask again with "en".
std::optional<ShippedEmail::Template> ShippedEmail::find(EmailTemplateRecord::Key key,
                                                         std::string_view language) {
    // Takes the first match, which is the sole one as long as no two rows share a key and a
    // language. A second row for the same pair would be listed by all() but not be reachable here.
    const auto found = std::ranges::find_if(shippedEmailTemplates, [&](const Template& shipped) {
        return shipped.key == key && shipped.language == language;
    });
    // Tested before the iterator is dereferenced, since end() refers to no row.
    if (found == shippedEmailTemplates.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace rz
