// The stack of dropped and opened items: what push spreads out, and what the
// top item is as an address.

#include <gtest/gtest.h>

#include "grid/DropStack.h"

namespace lumo {
namespace {

TEST(DropStack, PushSpreadsListsAndDictionariesAndKeepsTheLastOnTop) {
    DropStack stack;
    stack.push(Value("/a"));
    stack.push(Value::array({"/b", "/c"}));
    stack.push(Value::dictionary({{"x", "/d"}, {"y", "/e"}}));
    stack.push(Value::array({Value::array({"/nested"})}));  // only one level is spread

    // One string, two array elements, two dictionary values and the inner array kept whole make 6.
    // The keys x and y are not pushed.
    EXPECT_EQ(stack.count(), 6u);
    // Index 0 is the bottom: /a, /b, /c, /d, /e, then the inner array at 5.
    EXPECT_EQ(stack.heldObjects()[1], Value("/b"));
    EXPECT_EQ(stack.heldObjects()[4], Value("/e"));
    EXPECT_EQ(stack.topObject(), Value::array({"/nested"}));
    EXPECT_EQ(stack.pop(), Value::array({"/nested"}));
    EXPECT_EQ(stack.topObject(), Value("/e"));
    // An emptied stack answers nullopt to a look or a pop instead of failing.
    stack.free();
    EXPECT_EQ(stack.count(), 0u);
    EXPECT_EQ(stack.topObject(), std::nullopt);
    EXPECT_EQ(stack.pop(), std::nullopt);
    EXPECT_EQ(stack.topObjectAsURL(), std::nullopt);
}

TEST(DropStack, TopObjectAsURL) {
    struct Case {
        const char* what;
        Value top;
        std::optional<std::string> url;
    };
    // Only the paths are encoded: space, ;, $, ( and ) turn into %20, %3B, %24, %28 and %29, while
    // the web address keeps its bare space.
    const Case cases[] = {
        {"a URL stays as it is", "https://example.org/a b", "https://example.org/a b"},
        {"a file URL stays as it is", "file:///tmp/x%20y", "file:///tmp/x%20y"},
        {"a path becomes a file URL, encoded", "/tmp/a b;$(x).txt", "file:///tmp/a%20b%3B%24%28x%29.txt"},
        {"a path is standardized first", "/tmp/./dir/../f", "file:///tmp/f"},
        {"a path whose name has a colon is still a path", "/tmp/x:y", "file:///tmp/x%3Ay"},
        {"a relative path is no address", "notes.txt", std::nullopt},
        {"a leading dash is no scheme", "-rf", std::nullopt},
        {"an empty string is no address", "", std::nullopt},
        {"a number is no address", 42, std::nullopt},
    };
    for (const Case& c : cases) {
        DropStack stack;
        stack.push(c.top);
        EXPECT_EQ(stack.topObjectAsURL(), c.url) << c.what;
    }
}

TEST(DropStack, SharedStackIsOneForTheProcess) {
    DropStack& shared = DropStack::sharedDropStack();
    // The stack outlives this test, so it is emptied before the count of 1 is checked and again at
    // the end. Otherwise items of one test would reach the next in the same process.
    shared.free();
    shared.push(Value("/x"));
    EXPECT_EQ(&DropStack::sharedDropStack(), &shared);
    EXPECT_EQ(DropStack::sharedDropStack().count(), 1u);
    shared.free();
}

}  // namespace
}  // namespace lumo
