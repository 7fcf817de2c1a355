/*
 * Checks the steps that decide whether an e-mail is a receipt: sender and subject make it a
 * candidate, and an amount with its currency and a receipt word in the body qualify it. HTML is
 * first made plain text, which includes decoding its character references. The functions are
 * called on the class with plain values, so the tests are tables of input and expected answer, and
 * a new case is one more row.
 */
#include "intake/ReceiptEmail.h"

#include <gtest/gtest.h>

namespace rz {
namespace receipt_email_test {

using Text = std::optional<std::string>;

TEST(ReceiptEmail, senders_match_by_their_domain_or_a_subdomain_of_it_and_never_by_a_mere_ending) {
    // A listed domain must be the whole domain or follow a dot: email.apple.com passes, while
    // notstripe.com fails although it ends in stripe.com. A listed name further to the left, as in
    // amazon.example.org, does not count either. Letter case is ignored, and stray at signs do not
    // hide the domain.
    const std::vector<std::pair<Text, bool>> cases{
        {"receipts@stripe.com", true},
        {"no-reply@email.apple.com", true},
        {"Billing@UBER.COM", true},
        {"stripe.com", true}, // no at sign: the whole text is the domain
        {"odd@@careem.com@", true},
        {"auto-confirm@amazon.fr", true},
        {"ship-confirm@marketplace.amazon.co.uk", true},
        {"someone@notstripe.com", false},
        {"someone@amazon.example.org", false},
        {"someone@myamazon.com", false},
        {"friend@example.org", false},
        {"@", false},
        {"", false},
        {std::nullopt, false}};
    for (const auto& [sender, matches] : cases) {
        EXPECT_EQ(ReceiptEmail::senderMatches(sender), matches) << sender.value_or("(none)");
    }
}

TEST(ReceiptEmail, a_message_is_a_candidate_by_its_sender_or_else_a_receipt_like_subject) {
    // The sender is enough by itself, as the careem.com row shows with a subject that has no
    // receipt word. The upper-case German subject shows that letter case is ignored beyond ASCII
    // too.
    const struct {
        Text sender;
        Text subject;
        bool candidate;
    } cases[] = {
        {std::nullopt, std::nullopt, false},
        {std::nullopt, "Votre reçu Bolt", true},
        {"a@example.org", "ZAHLUNGSBESTÄTIGUNG Nr. 4411", true},
        {"a@example.org", "Order confirmation #112-99", true},
        {"a@example.org", "Confirmation de paiement", true},
        {"receipts@careem.com", "رحلتك مع كريم", true},
        {"a@example.org", "Lunch on Friday?", false},
        {"a@example.org", "فاتورتك", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReceiptEmail::isCandidate(c.sender, c.subject), c.candidate)
            << c.subject.value_or("(none)");
    }
}

TEST(ReceiptEmail, a_body_qualifies_with_an_amount_beside_its_currency_and_a_receipt_word) {
    // Both signs are needed: 12,50 € for a lunch has no receipt word, and a total of 12.50 has no
    // currency. The currency may stand before or after the amount with at most one space between,
    // so two spaces fail.
    const std::vector<std::pair<std::string, bool>> cases{
        // English, French and Arabic receipts.
        {"Thanks for riding with Uber\nTotal $23.40\nVisa ••••4242", true},
        {"Your order has shipped. Order total: £1,299.00", true},
        {"Merci pour votre commande.\nTotal : 12,50 €", true},
        {"Montant payé EUR 1 234,56 par carte", true},
        {"Montant : 1\u202F234,56 €", true},
        {"شكراً لركوبك مع كريم\nTotal: 45,00 MAD\nالمبلغ المدفوع", true},
        {"إيصال الدفع\nAmount paid: 1 234,56 dirhams", true},
        {"Receipt: US$ 5", true},
        {"Receipt: 5 US$", true},
        {"Invoice paid: 18 DHS", true},
        // Ordinary mails.
        {"Total 12.50 without a currency", false},
        {"We owe you 12,50 € for the lunch, see you soon", false},
        {"Receipt: $  5 (two spaces)", false},
        {"Your order of 3 books is on its way", false},
        {"مرحبا، هل نلتقي غدا؟ السعر ٤٥ درهم", false},
        {"The meeting is at 10:30 in room 12.", false},
    };
    for (const auto& [body, qualifies] : cases) {
        EXPECT_EQ(ReceiptEmail::bodyQualifies(body), qualifies) << body;
    }
}

TEST(ReceiptEmail, character_references_are_decoded_in_one_pass_and_odd_ones_left_standing) {
    // One pass means that decoded text is not decoded again: &amp;lt; gives &lt; and not a bare
    // angle bracket. References left as they stand are a surrogate (D800), numbers past Unicode's
    // last code point 10FFFF, unknown names and those with no closing semicolon.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"caf&eacute; &Eacute;t&eacute;", "café été"},
        {"&amp;lt;", "&lt;"},
        {"&#233;&#xE9;&#Xe9;", "ééé"},
        {"&#xD800; &#x110000; &bogus; &#12345678;", "&#xD800; &#x110000; &bogus; &#12345678;"},
        {"a&zwnj;b", "ab"},
        {"&&euro;&dollar;", "&€$"},
        {"fish & chips", "fish & chips"},
        {"&amp", "&amp"},
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(ReceiptEmail::decodeEntities(text), decoded) << text;
    }
}

TEST(ReceiptEmail, html_becomes_its_visible_text_with_blocks_on_their_own_lines) {
    // Title, style, script and comments leave no text. Runs of no-break spaces shrink to one
    // space, cells in a row are parted by a space, and blank lines between blocks are dropped.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"<html><head><title>Receipt 42</title><style>p { color: red }</style></head>"
         "<body><p>Thank you</p><!-- tracking --><p>Total:&nbsp;&nbsp;12,50&nbsp;&euro;</p>"
         "</body></html>",
         "Thank you\nTotal: 12,50 €"},
        {"Line one<BR>Line two<br/>Line three", "Line one\nLine two\nLine three"},
        {"<div>a</div>\n\n\n<div>b</div>", "a\nb"},
        {"<script type=\"text/javascript\">var total = 1;</script >  <td>x</td><td>y</td>", "x y"},
        {"<table><tr><td>Item</td></tr><tr><td>&#8364; 3</td></tr></table>", "Item\n€ 3"},
        {"", ""},
    };
    for (const auto& [html, text] : cases) {
        EXPECT_EQ(ReceiptEmail::textFromHTML(html), text) << html;
    }
}

TEST(ReceiptEmail, an_html_receipt_qualifies_once_made_plain_text) {
    const std::string html =
        "<p>Votre "
        "re&ccedil;u</p><table><tr><td>Montant</td><td>49,00&nbsp;&euro;</td></tr></table>";
    // In the HTML the word reçu and the euro sign exist only as references, so the body must pass
    // through textFromHTML first. The two cells then read as Montant 49,00 €.
    EXPECT_TRUE(ReceiptEmail::bodyQualifies(ReceiptEmail::textFromHTML(html)));
}

} // namespace receipt_email_test
} // namespace rz
