/*
 * Takes values through the property list writer and reader, and replaces whole files on disk. A
 * sample tree of values is turned into XML or a file, parsed again and compared by value. Tests
 * that touch the disk work in a temporary folder of their own, where file only names a path and
 * write also creates it. Failure comes back as an empty optional, a status or false, so tests
 * assert success before they look inside a result.
 */
#include "support/PropertyList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <plist/plist.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "fakes/LibplistBinary.h"
#include "fakes/TempFolder.h"
#include "support/AtomicFile.h"

namespace lumo {
namespace {

using lumo::testing::TempFolder;

// Holds the awkward values on purpose: 9007199254740993 is 2^53 + 1, which a trip through double
// would turn into 9007199254740992, and 0.85 has no exact binary form, so it must be written with
// enough digits.
Value sampleCatalog() {
    return Value::dictionary({
        {"paths", Value::array({"/usr/share/applications/a.desktop", "~/.local/share/applications/b b.desktop"})},
        {"count", -1},
        {"big", 9007199254740993LL},
        {"ratio", 0.85},
        {"on", true},
        {"blob", Value(ByteData{0, 1, 254, 255})},
        {"when", Value(Date{123456.0})},  // XML dates keep whole seconds
        {"nested", Value::array({Value::array({"x"}), Value::dictionary({{"k", "v"}})})},
        {"unicode", "Grüße · 日本"},
    });
}

TEST(PropertyList, XmlRoundTripKeepsEveryKindOfValue) {
    Value original = sampleCatalog();
    auto parsed = parsePropertyList(toXmlPropertyList(original));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, original) << parsed->description();
    // libplist keeps integers unsigned: a stored -1 must come back as -1.
    EXPECT_EQ((*parsed)["count"].toInteger(), -1);
}

TEST(PropertyList, ReadsBinaryPropertyLists) {
    plist_t dict = plist_new_dict();
    // The dictionary takes ownership of the nodes set into it, so they are not freed one by one
    // here.
    plist_dict_set_item(dict, "name", plist_new_string("Files"));
    plist_dict_set_item(dict, "depth", plist_new_uint(4));
    auto parsed = parsePropertyList(lumo::testing::libplistBinary(dict));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)["name"].asString(), "Files");
    EXPECT_EQ((*parsed)["depth"].toInteger(), 4);
}

TEST(PropertyList, RejectsWhatIsNoPropertyList) {
    std::string xml = toXmlPropertyList(sampleCatalog());
    // Bytes that contain NULs are given with an explicit length, because a string built from a
    // plain literal would end at the first one.
    const std::string cases[] = {
        "",
        "not a plist at all",
        xml.substr(0, xml.size() / 2),  // truncated
        std::string("bplist00") + std::string(40, '\xff'),
        std::string("\0\0\0\0", 4),
        // libplist took the NUL into the string and then asserted when it was read.
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a\0b</string></array></plist>", 76),
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a\0b</key><true/></dict></plist>", 73),
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(parsePropertyList(bytes).has_value()) << "accepted: " << bytes.substr(0, 30);
}

TEST(PropertyList, FileReadsReportWhyTheyFailed) {
    TempFolder tmp;
    EXPECT_EQ(readPropertyListFile(tmp.file("absent.plist")).status, PlistReadStatus::Missing);
    EXPECT_EQ(readPropertyListFile(tmp.write("bad.plist", "<plist><dict><key>")).status,
              PlistReadStatus::Malformed);
    std::filesystem::create_directory(tmp.file("folder.plist"));
    // Which failure a folder gives is left open; it only must not pass for a list that was read.
    EXPECT_NE(readPropertyListFile(tmp.file("folder.plist")).status, PlistReadStatus::Ok);

    // The test makes neither sub nor sub/dir itself, so this succeeds only if the missing folders
    // are created along the way.
    ASSERT_TRUE(writePropertyListFile(tmp.file("sub/dir/good.plist"), sampleCatalog()));
    PlistReadResult good = readPropertyListFile(tmp.file("sub/dir/good.plist"));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value, sampleCatalog());
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileAndNoTemporaryFiles) {
    TempFolder tmp;
    std::string path = tmp.write("catalog.plist", "old contents");

    // Running as root defeats permission tricks; a file-size limit makes the write itself fail.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the code can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // Only the soft limit goes down: a process may raise it again up to the hard limit without
    // privileges. The 4096 bytes written below cannot fit in 64.
    tiny.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &tiny);
    bool written = writeFileAtomically(path, std::string(4096, 'x'));
    // Both settings hold for the whole process, so they are put back before the checks can print
    // or return. The limit goes first, so that the old handler never meets the tiny one.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(path).value_or(""), "old contents");
    // One entry means that catalog.plist is alone in the folder.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(tmp.path())) ++entries;
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

// Seconds are clamped to the signed 32-bit range and lose their fraction, and NaN becomes 0.
// Reduced modulo 2^32 instead, 1e10 would read back as 1410065408.
TEST(PropertyList, DatesBeyondWhatTheWriterHoldsAreWrittenAsTheNearest) {
    // libplist 2.2 keeps 32-bit seconds; a plain cast of these wrapped them around.
    struct Case {
        double given, readBack;
    } cases[] = {
        {1e10, 2147483647.0},
        {-1e10, -2147483648.0},
        {2147483647.75, 2147483647.0},
        {std::nan(""), 0.0},
    };
    for (const Case& c : cases) {
        std::optional<Value> read = parsePropertyList(toXmlPropertyList(Value::array({Value(Date{c.given})})));
        ASSERT_TRUE(read) << c.given;
        EXPECT_EQ((*read)[0].asDate().secondsSinceReferenceDate, c.readBack) << c.given;
    }
}

TEST(AtomicFile, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
    TempFolder tmp;
    const std::string path = tmp.write("preferences.plist", "current");
    // A leftover is the file's full name, then .tmp. and exactly six letters or digits. The names
    // kept below each miss that in one way: five characters, seven, a hyphen, another ending, or
    // another file's name.
    const std::string removed[] = {"preferences.plist.tmp.aB3xY9", "preferences.plist.tmp.000000"};
    const std::string kept[] = {"preferences.plist.tmp.aB3xY", "preferences.plist.tmp.aB3xY9z",
                                "preferences.plist.tmp.aB3-Y9", "preferences.plist.broken",
                                "other.plist.tmp.aB3xY9", "preferences.plis.tmp.aB3xY9"};
    for (const std::string& name : removed) tmp.write(name, "partial");
    for (const std::string& name : kept) tmp.write(name, "someone else's");
    EXPECT_EQ(removeLeftoverTemporaryFiles(path), 2);
    for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(tmp.file(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(tmp.file(name))) << name;
    EXPECT_EQ(readWholeFile(path).value_or(""), "current");
    EXPECT_EQ(removeLeftoverTemporaryFiles(tmp.file("absent/x.plist")), 0) << "a missing folder is no error";
}

// Whole files come back byte for byte, however large, and what is not a readable file
// comes back as nothing.
TEST(AtomicFile, ReadsWholeFilesByteForByte) {
    TempFolder tmp;
    std::string large;
    // Each round adds a number, a NUL and a line, so the text does not repeat and a lost, doubled
    // or swapped block would show in the comparison.
    for (int i = 0; large.size() < 300000; ++i) large += std::to_string(i) + '\0' + "line\n";
    struct Case {
        const char* what;
        std::string contents;
    };
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"with NUL bytes", std::string("a\0b\0", 4)},
        {"larger than any read", large},
    };
    for (const Case& c : cases) {
        const std::string path = tmp.write(std::string("file-") + c.what, c.contents);
        const std::optional<std::string> read = readWholeFile(path);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(*read, c.contents) << c.what;
    }
    EXPECT_FALSE(readWholeFile(tmp.file("missing"))) << "a missing file";
    EXPECT_FALSE(readWholeFile(tmp.path())) << "a folder";
    // Put where a file is read, a pipe nobody writes to must not stall the reader.
    const std::string pipe = tmp.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer. The fallback "unread" tells an empty
    // result, which is expected, from no result at all.
    EXPECT_EQ(readWholeFile(pipe).value_or("unread"), "") << "a named pipe";
}

TEST(AtomicFile, ReplacesContentsWhole) {
    TempFolder tmp;
    std::string path = tmp.write("f", "first");
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(readWholeFile(path).value_or(""), "second");
    // With a folder as the target the call must return false and leave the folder in place.
    EXPECT_FALSE(writeFileAtomically(tmp.path(), "a folder cannot be replaced by a file"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path()));
}

}  // namespace
}  // namespace lumo
