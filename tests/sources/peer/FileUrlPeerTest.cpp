// File URLs against GLib's own reading and writing of them: a direct-save
// sender on a GTK desktop reads the URL we answer with g_filename_from_uri,
// and GTK file managers put g_filename_to_uri's URLs in the drags we read.
#include "sources/DroppedFiles.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace rz {
namespace file_url_peer_test {

namespace fs = std::filesystem;

const char* const awkwardPaths[] = {
    "/home/me/Scans/invoice.pdf",
    "/home/me/Rizozazez Zudur Drops/5F0C2E1A-0B1C-4D2E-8F30-112233445566/Facture n\u00B0 12.pdf",
    "/home/me/\u0641\u0627\u062A\u0648\u0631\u0629 \u0661\u0662.pdf",
    "/home/me/100% sure #1?.pdf",
    "/home/me/a+b;c=d&e'f\"g[h].eml",
    "/home/me/tab\there.pdf",
};

TEST(FileUrlPeer, glib_reads_the_url_a_direct_save_sender_is_given) {
    for (const char* path : awkwardPaths) {
        for (const std::string host : {"workstation", ""}) {
            const std::string url = DirectSavePromise::fileUrl(host, path);
            gchar* hostname = nullptr;
            GError* error = nullptr;
            gchar* read = g_filename_from_uri(url.c_str(), &hostname, &error);
            ASSERT_NE(read, nullptr) << url << ": " << (error ? error->message : "");
            EXPECT_STREQ(read, path) << url;
            if (host.empty()) {
                EXPECT_EQ(hostname, nullptr) << url;
            } else {
                EXPECT_STREQ(hostname, host.c_str()) << url;
            }
            g_free(read);
            g_free(hostname);
        }
    }
}

TEST(FileUrlPeer, the_urls_glib_writes_read_as_the_same_local_files) {
    for (const char* path : awkwardPaths) {
        for (const char* host : {static_cast<const char*>(nullptr), "localhost", "elsewhere"}) {
            gchar* url = g_filename_to_uri(path, host, nullptr);
            ASSERT_NE(url, nullptr) << path;
            const std::optional<fs::path> read = DroppedFiles::localFile(url);
            if (host != nullptr && std::string_view(host) == "elsewhere") {
                EXPECT_EQ(read, std::nullopt) << url << ": another computer's file";
            } else {
                EXPECT_EQ(read, fs::path(path)) << url;
            }
            g_free(url);
        }
    }
}

} // namespace file_url_peer_test
} // namespace rz
