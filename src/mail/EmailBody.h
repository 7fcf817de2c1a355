#pragma once

#include "mail/MIMEPart.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The body of an e-mail when it is the receipt: which part it is, its text,
// a standalone message holding only it, and the name of the PDF made from it.
// Pure functions that never fail.
namespace rz::EmailBody {

// The first text/html part, else the first text/plain part, among the text
// parts that carry no file name and are not attachments; absent when there is none.
std::optional<MIMEPart> bodyPart(const std::vector<MIMEPart>& parts);

// The decoded body bytes as text in the part's charset (UTF-8 when none is
// given; UTF-8 with replacement characters when the bytes are not valid in it).
std::string string(std::span<const std::uint8_t> bytes, const std::optional<std::string>& charset);

// A message file holding only `part`: the message's header fields other than
// the content fields and MIME-Version, in their order and folding, then
// MIME-Version, Content-Type and Content-Transfer-Encoding of the part, an empty
// line, and the part's body still in its transfer encoding. Lines end in CR LF.
std::vector<std::uint8_t> eml(std::span<const std::uint8_t> header, const MIMEPart& part,
                              std::span<const std::uint8_t> rawBody);

// A file name for the PDF made from the body: the subject with the characters
// that file names cannot hold made spaces, white space collapsed, trimmed and
// cut to 80 characters, else `fallback` (which the caller knows to be safe),
// followed by ".pdf".
std::string pdfFileName(const std::optional<std::string>& subject, std::string_view fallback);

} // namespace rz::EmailBody
