/*
 * Checks the one-line text messages that ask for a toggle, a reopen or the opening of a file. File
 * names are escaped when a message is written and restored when it is parsed, so the round trip
 * has to be exact. The second test feeds the parser single lines and expects a kind or a refusal.
 */
#include "shell/InstanceMessages.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(InstanceMessages, AnyFileNameTravelsOnOneLineAndComesBackTheSame) {
    // The names hold what escaping can get wrong: line breaks, bytes above 127, and a literal
    // "%41", which must not come back as "A".
    const std::string files[] = {
        "/home/me/Report 2026.pdf",
        "/tmp/with\nnewline\rand\ttab",
        "/tmp/100% sure %41.txt",
        "/tmp/$(rm -rf ~); echo 'x'",
        "/tmp/caf\xc3\xa9 \xe2\x98\x95.txt",
        "https://example.org/a?b=c&d=%20",
    };
    for (const std::string& file : files) {
        std::string line = openFileMessage(file);
        // A line break left in the text would end the message early.
        EXPECT_EQ(line.find('\n'), std::string::npos) << file;
        EXPECT_EQ(line.find('\r'), std::string::npos) << file;
        std::optional<InstanceMessage> message = parseInstanceMessage(line);
        ASSERT_TRUE(message) << line;
        EXPECT_EQ(message->kind, InstanceMessage::Kind::Open);
        EXPECT_EQ(message->file, file);
    }
}

TEST(InstanceMessages, LinesThatAreNoneOfOursAreRefused) {
    struct Case {
        const char* what;
        std::string line;
        std::optional<InstanceMessage::Kind> kind;
    } cases[] = {
        {"toggle", "toggle", InstanceMessage::Kind::Toggle},
        {"reopen", "reopen", InstanceMessage::Kind::Reopen},
        {"a word in capitals", "TOGGLE", std::nullopt},
        {"a word with more after it", "reopen now", std::nullopt},
        {"open without a file", "open ", std::nullopt},
        {"open without its space", "open", std::nullopt},
        {"an escape cut short", "open /tmp/a%4", std::nullopt},
        {"an escape that is not hexadecimal", "open /tmp/a%zz", std::nullopt},
        {"binary garbage", std::string("\x00\xff\x01open", 7), std::nullopt},
        {"empty", "", std::nullopt},
    };
    // A row without a kind expects a refusal. The garbage row gives its length, 7, because its
    // first byte is zero and would otherwise end the string.
    for (const Case& c : cases) {
        std::optional<InstanceMessage> message = parseInstanceMessage(c.line);
        ASSERT_EQ(message.has_value(), c.kind.has_value()) << c.what;
        if (message) { EXPECT_EQ(message->kind, *c.kind) << c.what; }
    }
}

}  // namespace
}  // namespace lumo
