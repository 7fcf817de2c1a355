/*
 * Draws invoices, a receipt and other sample paperwork and returns them as finished PDF or JPEG
 * bytes. Most PDF pages are lists of placed texts, each with its left edge, its height on the page
 * and its type size, where a larger height sits further up; the JPEG pictures are plain rows of
 * text. Only the hosting invoice works out its amounts. The others print fixed ones, so the
 * October scan has to be kept equal to the October invoice by hand. The functions share nothing
 * but constants and can be called in any order.
 */
#include "sample/SampleInvoices.h"

#include <array>
#include <cstdio>
#include <string>

namespace rz {
namespace SampleInvoices {
namespace {

using SyntheticOriginals::Placed;

// The hosting company and the other businesses the sample's paperwork comes
// from: fictional, with identifiers of valid form.
constexpr std::string_view hostingCompany = "Wolkenwerk Hosting GmbH";
constexpr std::string_view hostingStreet = "Industriestraße 17";
constexpr std::string_view hostingTown = "90403 Nürnberg";
constexpr std::string_view hostingVat = "DE314159262";
// Short product names: the scan's widest line must fit its 360 pixels.
constexpr std::string_view smallServer = "KX21";
constexpr std::string_view largeServer = "KX42";
constexpr std::string_view mobileOperator = "Atlasnet Télécom";
constexpr std::string_view mobileOperatorAddress = "12 boulevard des Orangers, 10100 Rabat";
constexpr std::string_view bank = "Banque du Littoral Marocain";
constexpr std::string_view otherMobileOperator = "Sahara Mobile";

constexpr std::array<std::string_view, 12> monthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Cents of euro as "€ 55.11".
std::string euros(long long cents) {
    // Expects an amount that is not negative, since the remainder would carry a minus sign of its
    // own. The padding keeps the cents at two digits: 5 becomes "€ 0.05".
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "€ %lld.%02lld", cents / 100, cents % 100);
    return buffer;
}

std::string twoDigits(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// A label padded with spaces to 23 characters, then the amount: the columns
// of a monospaced scan.
std::string scanRow(std::string_view label, std::string_view amount) {
    std::string row(label);
    // The subtraction below is unsigned and would wrap to a huge count for a longer label. The
    // size is in bytes, so an accented letter in a label would count twice; the euro sign does no
    // harm because it comes after the padding.
    if (row.size() < 23) {
        row.append(23 - row.size(), ' ');
    }
    return row + std::string(amount);
}

} // namespace

// Builds one month's invoice of 2026, or its reminder, in whole cents. The month must be 1 to 12,
// since it indexes the month names. October without a fee has storage 5511, net 5511 + 1689 =
// 7200, VAT 1368 and total 8568, printed as "€ 85.68". A reminder keeps the month's number and
// dates and differs in its title, the fee row and the sums.
SyntheticOriginals::Bytes hosting(int month, bool lateFee) {
    // Storage rises by 37 cents a month around October: 5474 in September, 5548 in November.
    const long long storage = 5511 + 37LL * (month - 10);
    // 1689 is the sum of the two server rows printed below, € 3.79 and € 13.10, and 500 is the fee
    // row; a price changed in one place must be changed in the other.
    const long long net = storage + 1689 + (lateFee ? 500 : 0);
    // Adding 50 before dividing rounds to the nearest cent: January's 19 * 6867 = 130473 gives
    // 1305, where plain division would give 1304.
    const long long vat = (19 * net + 50) / 100;
    const long long total = net + vat;
    const std::string mm = twoDigits(month);
    // October has a number of its own, the one the scan prints; November gives "R0012345611".
    const std::string number = month == 10 ? "R0012345678" : "R00123456" + mm;
    // The remainder wraps December to January, 12 % 12 + 1 = 1, and the year moves on with it: an
    // invoice of 21.12.2026 falls due on 04.01.2027.
    const std::string dueMonth = twoDigits(month % 12 + 1);
    const std::string dueYear = month == 12 ? "2027" : "2026";
    const std::string monthName(monthNames[static_cast<std::size_t>(month - 1)]);

    // A shorter amount starts further right, as € 3.79 at 500 above € 13.10 at 494, so that both
    // end near the same place. The computed amounts keep two digits of euros in all twelve months,
    // from € 13.05 VAT in January to a € 92.51 total on a December reminder, and so fit their
    // fixed positions.
    std::vector<Placed> placed = {
        {std::string(hostingCompany), 56, 780, 18},
        {std::string(hostingStreet) + " · " + std::string(hostingTown) + " · Germany", 56, 762, 9},
        {"VAT ID: " + std::string(hostingVat), 56, 750, 9},
        {"Stone Bay SARL", 56, 700, 11},
        {"Casablanca, Morocco", 56, 686, 11},
        {lateFee ? "Payment reminder" : "Invoice", 400, 700, 14},
        {"Invoice no.: " + number, 400, 684, 10},
        {"Date: 21." + mm + ".2026", 400, 670, 10},
        {"Due date: 04." + dueMonth + "." + dueYear, 400, 656, 10},
        {"Description", 56, 600, 10},
        {"Amount", 494, 600, 10},
        {std::string(smallServer) + " cloud server, " + monthName, 56, 584, 10},
        {"€ 3.79", 500, 584, 10},
        {std::string(largeServer) + " cloud server, " + monthName, 56, 568, 10},
        {"€ 13.10", 494, 568, 10},
        {"Object Storage 1.2 TB", 56, 552, 10},
        {euros(storage), 494, 552, 10},
    };
    // The fee row fills the gap between storage at 552 and net at 500, so no other row has to
    // move.
    if (lateFee) {
        placed.emplace_back("Late payment fee", 56, 536, 10);
        placed.emplace_back("€ 5.00", 500, 536, 10);
    }
    placed.emplace_back("Net", 400, 500, 10);
    placed.emplace_back(euros(net), 494, 500, 10);
    placed.emplace_back("VAT 19 %", 400, 484, 10);
    placed.emplace_back(euros(vat), 494, 484, 10);
    placed.emplace_back("Total", 400, 466, 12);
    placed.emplace_back(euros(total), 490, 466, 12);
    placed.emplace_back("Payable within 14 days by SEPA direct debit.", 56, 420, 9);
    return SyntheticOriginals::pdf(placed);
}

SyntheticOriginals::Bytes hostingOctober() {
    return hosting(10, false);
}

// Shows the same invoice as hosting(10, false) with its figures written out. A change to the
// number, date or amounts there must be repeated here, or the two stop agreeing.
SyntheticOriginals::Bytes hostingOctoberScan() {
    return SyntheticOriginals::jpeg({
        std::string(hostingCompany),
        "VAT ID: " + std::string(hostingVat),
        "Invoice no.: R0012345678",
        "Date: 21.10.2026",
        scanRow(std::string(smallServer) + " cloud server, October", "€ 3.79"),
        scanRow(std::string(largeServer) + " cloud server, October", "€ 13.10"),
        scanRow("Object Storage 1.2 TB", "€ 55.11"),
        scanRow("Net", "€ 72.00"),
        scanRow("VAT 19 %", "€ 13.68"),
        scanRow("Total", "€ 85.68"),
    });
}

// Net 415,83 and 20 % VAT of 83,17 make 499,00. Labels are French and decimals use a comma, unlike
// on the hosting invoice.
SyntheticOriginals::Bytes mobileBillOctober() {
    return SyntheticOriginals::pdf(std::vector<Placed>{
        {std::string(mobileOperator), 56, 780, 18},
        {std::string(mobileOperatorAddress), 56, 762, 9},
        {"ICE 001234567000062", 56, 750, 9},
        {"FACTURE N° F-2026-10-1207", 56, 700, 14},
        {"Date de facture : 18/10/2026", 56, 680, 10},
        {"Date limite de paiement : 08/11/2026", 56, 666, 10},
        {"Client : Stone Bay SARL", 330, 700, 10},
        {"Abonnement mobile, octobre 2026", 56, 600, 10},
        {"415,83 DH", 480, 600, 10},
        {"Montant HT", 56, 520, 10},
        {"415,83 DH", 480, 520, 10},
        {"TVA 20 %", 56, 504, 10},
        {"83,17 DH", 486, 504, 10},
        {"Montant TTC", 56, 486, 12},
        {"499,00 DH", 478, 486, 12},
    });
}

// The two item rows come to 78,55, and with the VAT of 7,85 to the total of 86,40; change one
// figure and the total has to follow.
SyntheticOriginals::Bytes cornerMarketPhoto() {
    return SyntheticOriginals::jpeg({
        "CORNER MARKET",
        "Recu No 0418",
        "17/10/2026 14:32",
        "Cafe 2 x 18,00     36,00",
        "Croissants 3 x 14,18  42,55",
        "TVA 10 %            7,85",
        "TOTAL         86,40 MAD",
        "Merci de votre visite",
    });
}

// Carries amounts, VAT and a total just as a bill does, 10 000 + 2 000 = 12 000; the title and the
// closing line on validity are what mark it as an offer.
SyntheticOriginals::Bytes quote() {
    return SyntheticOriginals::pdf(std::vector<Placed>{
        {"Atlas Studio", 56, 780, 18},
        {"DEVIS N° Q-2026-07", 56, 700, 14},
        {"Date : 14/10/2026", 56, 680, 10},
        {"Refonte du site, 12 pages", 56, 600, 10},
        {"10 000,00 MAD", 460, 600, 10},
        {"TVA 20 %", 56, 520, 10},
        {"2 000,00 MAD", 466, 520, 10},
        {"Total", 56, 500, 12},
        {"12 000,00 MAD", 456, 500, 12},
        {"Offre valable 30 jours.", 56, 450, 9},
    });
}

// Passes plain lines without positions, and its text holds no amount, number or due date.
SyntheticOriginals::Bytes newsletter() {
    return SyntheticOriginals::pdf(std::vector<std::string>{
        "Your weekly digest",
        "12 pages were updated in the Stone Bay workspace this week.",
        "Read the highlights on our blog and join next week's webinar.",
        "You can change your email settings anytime.",
    });
}

// The rows print no signs; only the wording tells money in from money out. The balance holds: 12
// 450 + 2 400 - 399 = 14 451.
SyntheticOriginals::Bytes bankStatement() {
    return SyntheticOriginals::pdf(std::vector<Placed>{
        {std::string(bank), 56, 780, 18},
        {"Relevé de compte", 56, 740, 14},
        {"Période du 01/09/2026 au 30/09/2026", 56, 720, 10},
        {"Solde initial", 56, 680, 10},
        {"12 450,00", 480, 680, 10},
        {"05/09/2026  Virement reçu Northwind", 56, 660, 10},
        {"2 400,00", 486, 660, 10},
        {"12/09/2026  Prélèvement " + std::string(otherMobileOperator), 56, 644, 10},
        {"399,00", 496, 644, 10},
        {"Solde final", 56, 600, 10},
        {"14 451,00", 480, 600, 10},
    });
}

} // namespace SampleInvoices
} // namespace rz
