// How the catalog spells paths: the standard form that identifies a record,
// and the name parts taken from it.

#include <gtest/gtest.h>

#include "catalog/StandardPath.h"
#include "fakes/TempFolder.h"

namespace lumo::testing {
namespace {

// HOME is fixed so that the tilde cases don't depend on the machine. In "/a/./b/../c" the dot
// vanishes and ".." takes b away, leaving "/a/c". At the root ".." has nothing to remove and is
// dropped, while a relative path keeps it: "a/../../b" becomes "../b".
TEST(StandardPath, StandardForms) {
    ScopedEnv home("HOME", "/home/ann");
    const std::pair<const char*, const char*> cases[] = {
        {"/Applications/Mail.app", "/Applications/Mail.app"},
        {"/Applications/Mail.app///", "/Applications/Mail.app"},
        {"/a/./b/../c", "/a/c"},
        {"/..", "/"},
        {"/", "/"},
        {"~", "/home/ann"},
        {"~/Applications/", "/home/ann/Applications"},
        {"a/../../b", "../b"},
        {"./x", "x"},
        {"", ""},
        {"/a/.hidden/b.", "/a/.hidden/b."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(standardizedPath(in), out) << in;
}

// Just the last extension goes, and a leading dot does not start one. In the URL the slashes stay,
// a percent sign becomes %25, and é is escaped byte by byte as %C3%A9.
TEST(StandardPath, NameParts) {
    EXPECT_EQ(lastPathComponent("/a/b/Mail.app"), "Mail.app");
    EXPECT_EQ(lastPathComponent("/a/b/"), "b");
    EXPECT_EQ(lastPathComponent("/"), "/");
    EXPECT_EQ(deletingPathExtension("Mail.app"), "Mail");
    EXPECT_EQ(deletingPathExtension("org.gnome.Calculator.desktop"), "org.gnome.Calculator");
    EXPECT_EQ(deletingPathExtension(".hidden"), ".hidden");
    EXPECT_EQ(deletingPathExtension("plain"), "plain");
    EXPECT_EQ(appendingPathComponent("/a/", "b"), "/a/b");
    EXPECT_EQ(appendingPathComponent("/a", "b"), "/a/b");
    EXPECT_EQ(fileURLForPath("/a b/%c\xC3\xA9"), "file:///a%20b/%25c%C3%A9");
}

}  // namespace
}  // namespace lumo::testing
