#pragma once

#include "PrintedInvoices.h"
#include "intake/IngestItem.h"
#include "mail/EmailRenderError.h"
#include "mail/EmailRenderer.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// E-mail message files written as a mail program writes them, and a renderer
// that prints a receipt page in place of the web engine.
namespace rz::message_files {

inline std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t line = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        }
        if (i + 2 < bytes.size()) {
            group |= static_cast<std::uint8_t>(bytes[i + 2]);
        }
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
        if (++line == 19) {
            out += "\r\n";
            line = 0;
        }
    }
    return out;
}

// The header of a message from a supplier to the business.
inline std::string head(const std::string& subject, const std::string& messageID,
                        const std::string& from = "Atelier Lumière <factures@atelier-lumiere.fr>") {
    std::string text;
    if (!from.empty()) {
        text += "From: " + from + "\r\n";
    }
    text += "To: Compta <compta@atelier-nord.fr>, associe@atelier-nord.fr\r\n";
    if (!subject.empty()) {
        text += "Subject: " + subject + "\r\n";
    }
    text += "Date: Thu, 29 Oct 2026 10:00:00 +0100\r\n";
    if (!messageID.empty()) {
        text += "Message-ID: " + messageID + "\r\n";
    }
    return text;
}

// A message of several parts, each given with its own header lines. Each
// message has a boundary of its own, so that messages nest.
inline std::string mixed(const std::string& header, const std::vector<std::string>& parts) {
    const std::string boundary = "=-part-" + std::to_string(std::hash<std::string>{}(header));
    std::string text = header + "MIME-Version: 1.0\r\n" +
                       "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n" +
                       "This is a message in MIME format.\r\n";
    for (const auto& part : parts) {
        text += "--" + boundary + "\r\n" + part + "\r\n";
    }
    return text + "--" + boundary + "--\r\n";
}

inline std::string htmlPart(const std::string& html) {
    return "Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           html;
}

inline std::string textPart(const std::string& text) {
    return "Content-Type: text/plain; charset=utf-8\r\n\r\n" + text;
}

// A base64 part. Empty `name`, `disposition` or `contentID` leave that line out.
inline std::string filePart(const std::string& mime, const std::string& name,
                            std::string_view bytes, const std::string& disposition = "attachment",
                            const std::string& contentID = "") {
    std::string text = "Content-Type: " + mime;
    if (!name.empty()) {
        text += "; name=\"" + name + "\"";
    }
    text += "\r\n";
    if (!disposition.empty()) {
        text += "Content-Disposition: " + disposition;
        if (!name.empty()) {
            text += "; filename=\"" + name + "\"";
        }
        text += "\r\n";
    }
    if (!contentID.empty()) {
        text += "Content-ID: " + contentID + "\r\n";
    }
    return text + "Content-Transfer-Encoding: base64\r\n\r\n" + base64(bytes);
}

// A message forwarded inside another.
inline std::string forwardedPart(const std::string& message) {
    return "Content-Type: message/rfc822\r\nContent-Disposition: inline\r\n\r\n" + message;
}

// An HTML receipt for a ride, with no document attached.
inline std::string receiptHTML(const std::string& extra = "") {
    return "<html><body><h1>Thanks for riding</h1><p>Your receipt</p>"
           "<table><tr><td>Total</td><td>42,50&nbsp;€</td></tr></table>" +
           extra + "</body></html>";
}

inline IngestItem messageItem(const std::string& eml, std::string fileName = "mail.eml") {
    return IngestItem(pipeline_fixture::bytesOf(eml), std::move(fileName),
                      DocumentRecord::OriginKind::manual);
}

// Prints a supplier's receipt page for every e-mail it is given, and keeps
// what it was given.
class PrintingRenderer : public EmailRenderer {
public:
    enum class Behaviour { print, fail, giveNothing };
    Behaviour behaviour = Behaviour::print;

    std::vector<std::uint8_t> render(const RenderableEmail& email) const override {
        const std::lock_guard lock(mutex_);
        seen_.push_back(email);
        switch (behaviour) {
        case Behaviour::fail:
            throw EmailRenderError::timedOut();
        case Behaviour::giveNothing:
            return {};
        case Behaviour::print:
            break;
        }
        auto lines = pipeline_fixture::invoiceLines("R-" + std::to_string(seen_.size()));
        lines.insert(lines.begin(), {email.subject});
        const std::string pdf = pipeline_fixture::printedPdf(lines);
        return {pdf.begin(), pdf.end()};
    }

    std::vector<RenderableEmail> seen() const {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<RenderableEmail> seen_;
};

} // namespace rz::message_files
