#include "mail/ProcessEmailRenderer.h"

#include "RenderTestSupport.h"
#include "mail/EmailRenderError.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace process_email_renderer_test {

using testing::PdfFile;
using testing::plainEmail;

// Patient with a loaded test machine, as the web renderer's tests are.
constexpr double patientTimeout = 120;

// The renderer process draws what the web renderer draws in this process,
// one e-mail after another.
TEST(ProcessEmailRenderer, DrawsEachEmailInItsOwnProcessAsTheWebRendererDoes) {
    ProcessEmailRenderer renderer(RZ_EMAIL_RENDERER);
    renderer.timeout = patientTimeout;
    for (const char* total : {"Total: 12.50 EUR", "Total: 7.00 EUR"}) {
        const PdfFile file(renderer.render(plainEmail(total)));
        EXPECT_EQ(file.pages(), 1);
        const std::string text = file.text();
        EXPECT_NE(text.find("Your receipt"), std::string::npos) << text;
        EXPECT_NE(text.find(total), std::string::npos) << text;
    }
}

// A program that is not there, that ends without an answer or answers
// garbage is a failed load, not a hang; the next e-mail tries again.
TEST(ProcessEmailRenderer, ARendererThatCannotAnswerFailsTheLoad) {
    testing::TemporaryFolder folder;
    const auto script = [&](const std::string& name, const std::string& body) {
        const auto path = folder.path() / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms(0700));
        return path;
    };
    for (const auto& program :
         {folder.path() / "missing", script("ends", "exit 0"),
          script("garbles", "head -c 8 >/dev/null; printf '\\001\\0\\0\\0\\0\\0\\0\\0Z' >&0; "
                            "sleep 5")}) {
        SCOPED_TRACE(program.filename().string());
        ProcessEmailRenderer renderer(program);
        renderer.timeout = patientTimeout;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                renderer.render(plainEmail("Total"));
                ADD_FAILURE() << "rendered";
            } catch (const EmailRenderError& failure) {
                EXPECT_EQ(failure.errorCase(), EmailRenderError::Case::loadFailed);
            }
        }
    }
}

} // namespace process_email_renderer_test
} // namespace rz
