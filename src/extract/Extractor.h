#pragma once

#include "extract/EInvoice.h"
#include "extract/Extraction.h"
#include "extract/VendorCandidates.h"
#include "ocr/TextDocument.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// Turns one document's text model into an extraction: reads amounts, dates and
// identifiers once, gathers candidates from each stage, picks one value per
// field, applies the rules of payouts, statements and documents the business
// issued itself, decides the currency, lets the e-invoice override printed
// values, cross-checks the result and reports missing and uncertain fields.
// Never fails; a document without text still gets an extraction.
Extraction extract(const TextDocument& document, std::string_view kind,
                   const ExtractionContext& context, const std::optional<EInvoice>& eInvoice);

// The names proposed for a new vendor on the document, in the order
// `extract` weighs them, once the business's own block is set aside: what
// the vendor was chosen from when no known vendor was found. For looking
// into a reading; `extract` alone decides.
std::vector<VendorCandidate> proposedVendors(const TextDocument& document, std::string_view kind,
                                             const ExtractionContext& context);

// The kinds that get amount fields.
const std::set<std::string, std::less<>>& moneyKinds();

// The kinds the business may have issued itself.
inline constexpr std::array<std::string_view, 3> issuerKinds = {"invoice", "receipt",
                                                                "credit_note"};

// The fields a document outside the money kinds carries only from an e-invoice.
inline constexpr std::array<std::string_view, 4> amountKeys = {"net", "vat", "total", "vat_rate"};

// The label vocabularies: alternations the stages wrap so that a label never
// matches inside a longer word, matched case-insensitively.
namespace Labels {

inline constexpr std::string_view fee =
    "fees|frais|geb[uü]hren|comisiones|commissioni|taxas|kosten|الرسوم";
inline constexpr std::string_view payable =
    "total payable|amount payable|amt\\.? payable|total [àa] payer|montant [àa] payer|amount "
    "due|amt\\.? due|total due|balance due|montant d[uû]|net [àa] payer|reste [àa] payer|[àa] "
    "payer|zu "
    "zahlen|zahlbetrag|importe a pagar|da pagare|valor a pagar|te betalen|المبلغ المستحق";
inline constexpr std::string_view total =
    "total in [a-z]{3}|total ttc|montant ttc|total \\(ttc\\)|grand ?total|final ?total|total "
    "amount|invoice "
    "total|total[ "
    "]?:|total|gesamtbetrag|gesamtsumme|gesamt|summe|endsumme|rechnungsbetrag|rechnungssumme|"
    "rechnungsendbetrag|endbetrag|bruttobetrag|bruttosumme|gesamt "
    "?brutto|totaalbedrag|factuurbedrag|"
    "betrag|importe total|totale|valor total|totaal|المجموع|المبلغ الإجمالي|الإجمالي";
inline constexpr std::string_view totalExclusions =
    "sub[- ]?total|sous[- ]total|total ht|total h\\.t|total net|net total|total "
    "hors|zwischensumme|nettobetrag|total credit|credit of|credit applied|total excluding "
    "tax|total excl\\.? tax|excluding (?:tax|vat|gst|sst)|excl\\.? tax|before tax|total "
    "excluding|total "
    "excl|totaal excl|excl\\.? (?:btw|vat|tva|mwst|iva|ust)|exkl\\.? "
    "(?:mwst|ust)|ohne (?:mwst|ust)|hors tva|sin iva|senza iva|iva esclusa|exclusief btw|zonder "
    "btw|summe netto|netto ?summe|summe ohne|rechnungssumme netto|nettobetrag|(?:total )?taxable "
    "(?:amount|value)|excl\\.? "
    "?(?:gst|sst)|exclusive (?:of )?(?:vat|gst|sst|tax)|total(?: "
    "sales)? \\(?(?:excl\\.?|excluding|exclusive(?: of)?) ?(?:gst|sst|vat|tax)";
// The VAT's own total ("Total TVA 89,64 €"): a VAT label, though no total.
inline constexpr std::string_view totalOfVAT = "total vat|total tva|total tax";
// Counts and sums a till receipt prints under a total word that are not the
// amount paid: the number of items, the savings, the discount, the tax.
inline constexpr std::string_view totalCounts =
    "total qty\\.?|total quantity|total items?|total item count|total no\\.? of items|total "
    "savings?|total discounts?|total gst|total sst|total pcs|total points|total count|total "
    "units|nombre d['’]articles|total articles|anzahl artikel|gesamtmenge";
// Sums under a total word of the tax alone or of the amounts before it, in
// the words of languages whose tax word is no VAT label of its own here
// ("Totale IVA", "Summe USt.", "المجموع بدون ضريبة"): never the total, while
// the tax's own label still reads the tax.
inline constexpr std::string_view totalOfTaxOrNet =
    "total iva|totale iva|totaal btw|btw totaal|summe (?:ust|mwst)\\.?|(?:ust|mwst)[- ]?summe|"
    "totale imponibile|imponibile totale|total neto|importe neto|totaal netto|gesamt netto|"
    "المجموع بدون ضريبة|المجموع قبل الضريبة|المبلغ قبل الضريبة|المجموع الفرعي|مجموع "
    "الضريبة|إجمالي الضريبة|الإجمالي قبل الضريبة|الإجمالي بدون ضريبة";
// Payments already made that a document subtracts from its grand total
// before what remains to pay.
inline constexpr std::string_view paidBefore =
    "acompte(?: vers[eé])?|d[eé]j[àa] (?:pay[eé]|r[eé]gl[eé])|deposit(?: paid)?|advance "
    "paid|amount paid|paid|payment received|anzahlung|bereits (?:bezahlt|gezahlt)|abschlagszahlung|"
    "anticipo|acconto(?: versato)?|aanbetaling|reeds betaald|دفعة مقدمة|المبلغ المدفوع";
inline constexpr std::string_view totalColumn =
    "total ttc|ttc|total|brutto|incl\\.?|totale|totaal|الإجمالي";
inline constexpr std::string_view net =
    "net|total ht|montant ht|total h\\.t\\.?|sous[- ]total|sub[- ]?total|net amount|total "
    "excluding tax|excluding (?:tax|vat|gst|sst)|excl\\.? tax|amount before tax|total net|net "
    "total|subtotal|nettobetrag|netto|zwischensumme|base imponible|imponibile|valor "
    "l[ií]quido|subtotaal|hors taxes|taxable (?:amount|value)|المبلغ قبل الضريبة|المجموع بدون "
    "ضريبة|المجموع قبل الضريبة|totaal "
    "excl\\.?(?: btw)?|excl\\.? (?:btw|vat|tva|mwst|iva|ust)|exkl\\.? (?:mwst|ust)|ohne "
    "(?:mwst|ust)|hors tva|sin iva|senza iva|iva esclusa|exclusief btw|zonder btw|summe "
    "netto|excl\\.? ?(?:gst|sst)|exclusive (?:of )?(?:vat|gst|sst|tax)";
// A subtotal that says it includes the tax ("SUB TOTAL (INCL. GST)",
// "Sous-total TTC") is the sum before a discount or a rounding, never the
// net the tax is charged on.
inline constexpr std::string_view subtotalIncludingTax =
    "(?:sub[- ]?total|sous[- ]total|zwischensumme|subtotaal) ?\\(?(?:incl(?:\\.|uding|usive)?|"
    "inkl\\.?|ttc)";
inline constexpr std::string_view netColumn =
    "ht|montant ht|base ht|net|subtotal|sub total|sous-total|netto|excl\\.?|imponibile|grondslag|"
    "الصافي";
inline constexpr std::string_view vat =
    "t\\.?v\\.?a\\.?|vat|mwst|ust|umsatzsteuer|iva|btw|sales "
    "tax|tax|taxe|[cis]gst|utgst|ض\\.ق\\.م|الضريبة على القيمة المضافة|ضريبة القيمة "
    "المضافة|الضريبة|ضريبة";
// A total that names the VAT it includes ("Totaal incl. btw") is no VAT label.
inline constexpr std::string_view totalIncludingVAT =
    "tota(?:a)?le? incl\\.? (?:btw|vat|tva|mwst|iva)|(?:gesamt|summe|gesamtbetrag) inkl\\.? mwst";
// A VAT word that labels an identifier ("VAT No.", "USt-IdNr.", "N° TVA
// intracommunautaire", "Partita IVA") names no VAT amount and no rate.
inline constexpr std::string_view vatIdentifier =
    "vat\\.? ?(?:no\\.?|nr\\.?|number|n°|id|reg(?:istration)?\\.?(?: ?no\\.?| number)?)|tva "
    "intra(?:com(?:munautaire)?)?\\.?|n° ?(?:de )?tva|num[eé]ro (?:de )?tva|ust[-. ]?id(?:[-. "
    "]?nr\\.?)?|umsatzsteuer[- ]?id(?:entifikationsnummer|[-. ]?nr\\.?)?|tax id|tax "
    "reg(?:istration)?\\.?(?: ?no\\.?| number)?|btw[- ]?(?:nr\\.?|nummer|id)|p\\.? ?iva|partita "
    "iva|iva n\\.?|n\\.? ?iva|nif(?: iva)?";
// A document saying it charges no VAT ("keine Umsatzsteuer", "TVA non
// applicable, art. 293 B du CGI", "VAT exempt") prints no VAT.
inline constexpr std::string_view vatNone =
    "keine (?:umsatzsteuer|mwst\\.?|ust\\.?)|(?:umsatzsteuer|mwst|ust)[- ]?frei|steuerfrei|(?:tva|"
    "vat|iva|btw) non applicable|non soumise? [àa] (?:la )?tva|exon[eé]r[eé]e?s? de tva|no "
    "vat|without vat|vat[- ]exempt|exempt(?:ed)? from vat|exent[oa]s? de iva|esente (?:da )?iva|"
    "vrijgesteld van btw|btw[- ]vrij|franchise en base de tva|kleinunternehmer";
// Taxes a hotel or a town levies per night or per guest, printed among the
// VAT lines of a bill: never its VAT, though their labels hold a tax word.
inline constexpr std::string_view stayTaxes =
    "taxes? de s[eé]jour|city tax|tourist tax|tourism tax|kurtaxe|"
    "kurbeitrag|ortstaxe|beherbergungssteuer|[üu]bernachtungssteuer|tassa di soggiorno|imposta "
    "di soggiorno|impuesto tur[ií]stico|tasa tur[ií]stica|toeristenbelasting|"
    "ضريبة (?:الإقامة|السياحة)";
// The labels that look like a total and name something else: the total
// exclusions, "|", the VAT's own total.
const std::string& noTotals();
// Till receipts name their sales tax GST or SST beside the VAT words.
inline constexpr std::string_view salesTaxes = "gst|sst";
// The total exclusions, "|", the net labels, "|", the totals that name the
// VAT they include, "|", the identifier labels and "|" the statements of no
// VAT.
const std::string& vatExclusions();
inline constexpr std::string_view vatColumn =
    "tva|montant tva|vat|mwst|ust\\.?|btw|iva|cuota|imposta|الضريبة";
// The words that head a VAT rate's column ("Taux", "Satz", "Aliquota").
inline constexpr std::string_view rateColumn =
    "taux|rate|satz|tarief|tipo|aliquota|al[ií]quota|النسبة|نسبة";
inline constexpr std::string_view issueDate =
    "invoice date|date of issue|issue date|issued on|date de (?:la )?facture|date "
    "d['’][eé]mission|date|datum|rechnungsdatum|fecha(?: de emisi[oó]n)?|data(?: di emissione| "
    "de emiss[aã]o)?|factuurdatum|تاريخ الفاتورة|التاريخ|تاريخ";
inline constexpr std::string_view issueDateSkip =
    "due|[eé]ch[eé]ance|limite|f[aä]llig|payment|paiement|valid|livraison|delivery|naissance|"
    "\\bn[eé]e? le|birth|\\bdob\\b|geburt|nacimiento|nascita|nascimento|cr[eé]ation|creation "
    "date|d[eé]part(?!e)|arriv[eé]e|departure|arrival|check[- ]?in|check[- "
    "]?out|expir|validit[eé]|valid until|d[eé]livr[eé]e? le|d[eé]livrance|الازدياد|الميلاد|"
    "vencimiento|vencimento|scadenza|vervaldatum|verval|zahlbar|zahlungsziel|lieferdatum|"
    "leistungsdatum|entrega|consegna|levering|الاستحقاق|"
    // The dates of the order and of its shipping, often printed first.
    "commande|order|bestell|auftrag|pedido|encomenda|ordine|bestel|exp[eé]dition|shipping|"
    "shipped|dispatch|versand|env[ií]o|spedizione|verzend|الطلب|التسليم|التوريد|الشحن";
inline constexpr std::string_view dueDate =
    "date limite(?: de paiement)?|due date|due on|payment due|due|date "
    "d['’][eé]ch[eé]ance|[eé]ch[eé]ance|[àa] payer avant|payable avant|f[aä]llig(?: am| "
    "bis)?|zahlbar bis|vencimiento|scadenza|vencimento|vervaldatum|تاريخ الاستحقاق|الاستحقاق";

} // namespace Labels

// The candidates of each field, as the stages propose them.
using Candidates = std::map<std::string, std::vector<FieldValue>, std::less<>>;

// Picks one value per field and files it. A runner-up within 0.05 found by the
// same method makes the field ambiguous (a reason and a gap); within 0.1 the
// chosen value loses 0.15.
void fileCandidates(Extraction& extraction, const Candidates& candidates);

// Lowers by 0.2 (not below 0) every field read on a recognised page whose
// mean confidence is below 0.7, except values taken from e-invoice data.
void lowerWeakPages(Extraction& extraction, const TextDocument& document);

} // namespace rz::Extractor
