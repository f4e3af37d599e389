// Opening a document or an address with the desktop's default application, and
// the reason the user reads when none is set or the document is gone.

#include <gtest/gtest.h>

#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/DefaultApplication.h"

namespace lumo {
namespace {

using testing::pumpUntil;
using testing::WorkspaceDesktop;

class DefaultApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop.gioUsesTree()) GTEST_SKIP() << "GLib read other XDG folders earlier in this process; run alone";
    }
    WorkspaceDesktop& desktop = WorkspaceDesktop::shared();
};

TEST_F(DefaultApplicationTest, ADocumentOpensInTheApplicationSetForIt) {
    desktop.clearRecords("record-folder");
    const std::string folder = desktop.file("default-app/a folder");
    desktop.write("default-app/a folder/x.txt", "x");
    EXPECT_TRUE(openWithDefaultApplication(folder).ok());
    ASSERT_TRUE(pumpUntil([&] { return desktop.records("record-folder").size() == 1; }));
    EXPECT_EQ(desktop.records("record-folder"), (std::vector<std::vector<std::string>>{{folder}}));
}

// GLib 2.74 leaves a few blocks behind when it finds no application for an address
// scheme, inside GIO where the leak checker's short stacks cannot tell it from Lumo's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckedBuild = true;
#else
constexpr bool kLeakCheckedBuild = false;
#endif

TEST_F(DefaultApplicationTest, WhatCannotBeOpenedSaysWhy) {
    struct Case {
        const char* what;
        std::string document;
        OpenStatus status;
        std::string reason;
        bool leaksInGio = false;
    } cases[] = {
        {"a PDF document and no viewer", desktop.write("default-app/guide.pdf", "%PDF-1.4\n%%EOF\n"),
         OpenStatus::NoApplication, "No application is set to open PDF documents."},
        {"an address of a scheme nothing takes", "lumo-nothing-takes-this://x", OpenStatus::NoApplication,
         "No application is set to open “lumo-nothing-takes-this” addresses.", true},
        {"a file that is gone", desktop.file("default-app/gone.pdf"), OpenStatus::Failed,
         "The file “" + desktop.file("default-app/gone.pdf") + "” does not exist."},
        {"neither a file nor an address", "just words", OpenStatus::Failed,
         "“just words” is neither a file nor an address."},
    };
    for (const Case& c : cases) {
        if (c.leaksInGio && kLeakCheckedBuild) continue;
        const OpenResult result = openWithDefaultApplication(c.document);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
    }
}

}  // namespace
}  // namespace lumo
