/*
 * Holds LocalizedCatalog::parse against GNU msgfmt, which must be installed. The same catalog text
 * goes both ways: msgfmt compiles it to a binary .mo file that is decoded here, and our entries
 * are rearranged into the keys and values such a file would hold. Both end as a map from English
 * text to translation, so one comparison covers missing, extra and differing entries. It is done
 * for a catalog full of awkward syntax and then for each built-in one.
 */
#include "PeerProcess.h"
#include "core/Localized.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace rz {
namespace catalog_peer_test {

using Translations = std::map<std::string, std::string>;

class CatalogPeer : public ::testing::Test {
protected:
    // What GNU msgfmt compiles from the text: its .mo file read back, without
    // the header entry.
    Translations compiledByMsgfmt(std::string_view poText) {
        // The names are fixed, so each call overwrites the files of the one before.
        const std::string po = folder_.file("catalog.po");
        const std::string mo = folder_.file("catalog.mo");
        const std::string errors = folder_.file("errors");
        std::ofstream(po, std::ios::binary) << poText;
        const std::string command = "msgfmt -o '" + mo + "' '" + po + "' 2>'" + errors + "'";
        // Returning here keeps a .mo file left by an earlier call from being taken for this
        // catalog's result.
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "msgfmt refused the catalog: " << testing::readFile(errors);
            return {};
        }
        const std::string bytes = testing::readFile(mo);
        // Reads four bytes as a little-endian number, highest byte first: DE 12 04 95 grows from
        // 0x95 through 0x9504 and 0x950412 to 0x950412DE. A position past the end throws.
        auto word = [&](std::size_t offset) {
            std::uint32_t value = 0;
            for (int i = 3; i >= 0; --i) {
                value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
            }
            return value;
        };
        EXPECT_EQ(word(0), 0x950412deu) << "a little-endian .mo file";
        const std::uint32_t count = word(8);
        const std::uint32_t originals = word(12);
        const std::uint32_t translations = word(16);
        // A table entry is 8 bytes, the text's length and then its position in the file. For index
        // 2 of a table at 28, the length is at 44 and the position at 48. Taking the text by
        // length keeps zero bytes inside it, which plural entries need.
        auto text = [&](std::uint32_t table, std::uint32_t index) {
            return bytes.substr(word(table + 8 * index + 4), word(table + 8 * index));
        };
        Translations result;
        for (std::uint32_t i = 0; i < count; ++i) {
            // The header is the entry with the empty key.
            if (auto key = text(originals, i); !key.empty()) {
                result.emplace(key, text(translations, i));
            }
        }
        return result;
    }

    static Translations readByUs(std::string_view poText) {
        Translations result;
        for (auto& entry : LocalizedCatalog::parse(poText)) {
            if (entry.forms.empty()) {
                result.emplace(entry.key, entry.translation);
                continue;
            }
            // A .mo file keeps both English texts and every form, each
            // ended by a zero byte but the last.
            std::string forms;
            // The separator is built as a string of one zero byte, because the literal "\0" would
            // be read as an empty string.
            for (const auto& form : entry.forms) {
                forms += (forms.empty() ? "" : std::string(1, '\0')) + form;
            }
            // Here the entry's key is the plural text, so the file entry becomes "%lld file", a
            // zero byte, then "%lld files".
            result.emplace(entry.singular + '\0' + entry.key, forms);
        }
        return result;
    }

    testing::ScratchFolder folder_;
};

TEST_F(CatalogPeer, our_reading_matches_gnu_msgfmt) {
    // Covers strings split over lines, stray tabs and spaces, plural forms, escapes and text
    // outside ASCII. An octal escape ends after three digits, so \1014 is "A" followed by "4".
    const std::string tricky = "# A translator's note\n"
                               "msgid \"\"\n"
                               "msgstr \"\"\n"
                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                               "\"Plural-Forms: nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;\\n\"\n"
                               "\n"
                               "msgid \"%lld file\"\n"
                               "msgid_plural \"%lld \"\n"
                               "\"files\"\n"
                               "msgstr[0] \"%lld fichier\"\n"
                               "msgstr[1]\t \"%lld \"\n"
                               "\"fichiers\"\n"
                               "msgstr[2] \"%lld fichiers\"\n"
                               "\n"
                               "#. Escapes\n"
                               "msgid \"Tab\\tq\\\"b\\\\s\\nl\\101\\x42\\a\"\n"
                               "msgstr \"T\\t\\\"\\\\\\n\\1014\\x042\\r\\f\\v\\b\"\n"
                               "\n"
                               "msgid \"\"\n"
                               "\"Long \"\n"
                               "  \"text %@\"\n"
                               "msgstr \"Texte \" \t\n"
                               "\"long %@\"\n"
                               "\n"
                               "#, fuzzy, c-format\n"
                               "msgid \"Unsure\"\n"
                               "msgstr \"Pas sûr\"\n"
                               "\n"
                               "msgid \"Untranslated\"\n"
                               "msgstr \"\"\n"
                               "#~ msgid \"Old\"\n"
                               "#~ msgstr \"Vieux\"\n"
                               "msgid \"مدرسة\"\n"
                               "msgstr \"école\"";
    const Translations ours = readByUs(tricky);
    // The plural, the escapes, the long text and the Arabic entry remain; the header, the fuzzy,
    // the untranslated and the obsolete entries drop out. The fixed count also keeps two empty
    // maps from passing as a match.
    EXPECT_EQ(ours.size(), 4u);
    EXPECT_EQ(ours, compiledByMsgfmt(tricky));

    for (const auto& catalog : LocalizedCatalog::builtIn()) {
        EXPECT_EQ(readByUs(catalog.poText), compiledByMsgfmt(catalog.poText)) << catalog.language;
    }
}

} // namespace catalog_peer_test
} // namespace rz
