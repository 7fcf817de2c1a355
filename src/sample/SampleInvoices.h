#pragma once

#include "sample/SyntheticOriginals.h"

namespace rz {

// The originals of typical incoming paperwork of the sample business, with
// fixed content: a cloud-hosting invoice for any month, a scan of it, a mobile
// bill, a shop receipt photo, a quote, a newsletter that is no bookkeeping
// document at all, and a bank statement.
namespace SampleInvoices {

// The hosting company's invoice for `month` (1 to 12, the caller's
// guarantee); with `lateFee` it is a payment reminder with a € 5.00 fee.
SyntheticOriginals::Bytes hosting(int month, bool lateFee);
// October's hosting invoice without late fee: net € 72.00, VAT € 13.68,
// total € 85.68.
SyntheticOriginals::Bytes hostingOctober();
// A JPEG scan of October's hosting invoice.
SyntheticOriginals::Bytes hostingOctoberScan();
// A Moroccan mobile bill of October 2026: 499,00 DH with 20 % TVA.
SyntheticOriginals::Bytes mobileBillOctober();
// A photo of a corner-shop receipt: 86,40 MAD with 10 % TVA.
SyntheticOriginals::Bytes cornerMarketPhoto();
// A web-design quote of 12 000,00 MAD: not a bill.
SyntheticOriginals::Bytes quote();
// A weekly digest e-mail printed to PDF: no bookkeeping document.
SyntheticOriginals::Bytes newsletter();
// A bank statement of September 2026.
SyntheticOriginals::Bytes bankStatement();

} // namespace SampleInvoices
} // namespace rz
