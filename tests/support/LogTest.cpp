/*
 * Checks that a LogCapture gathers formatted log lines and standard error text as separate
 * messages, and that formatting does not cut long text.
 */
#include "support/Log.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(Log, CaptureCollectsFormattedMessagesAndStandardErrorText) {
    LogCapture log;
    logFormat("LSOpenCFURLRef() returned err: %ld for URL: %s", -43L, "file:///x.desktop");
    writeStandardError("\nComputeColorHash: no pixels\n");
    auto messages = log.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "LSOpenCFURLRef() returned err: -43 for URL: file:///x.desktop");
    EXPECT_EQ(log.count("err: -43"), 1u);
    EXPECT_TRUE(log.contains("no pixels"));
    log.clear();
    EXPECT_TRUE(log.messages().empty());
}

TEST(Log, FormatsLongStringsWhole) {
    std::string big(5000, 'a');
    // 5000 letters and the "!" make 5001, so no fixed buffer may shorten the result.
    EXPECT_EQ(formatString("%s!", big.c_str()).size(), 5001u);
}

}  // namespace
}  // namespace lumo
