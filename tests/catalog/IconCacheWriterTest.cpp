// The icon cache's writer: every file given is written, in the order given, also
// after its thread has ended once and when the writer goes; a file not written yet
// is found with its latest bytes; past the bound nothing is taken; a failed write
// is reported with its file; a file's bytes are made when it is written, not before.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "catalog/IconCacheWriter.h"

namespace lumo {
namespace {

// A disk whose writes can be held up until the test lets them through.
class HeldDisk {
public:
    IconCacheWriter::Write write() {
        return [this](const std::string& file, const std::string& bytes) {
            std::unique_lock lock(_mutex);
            _arrived.notify_all();
            ++_started;
            _released.wait(lock, [this] { return !_held; });
            _written.emplace_back(file, bytes);
            return bytes != "unwritable";
        };
    }
    void hold() {
        std::lock_guard lock(_mutex);
        _held = true;
    }
    void release() {
        std::lock_guard lock(_mutex);
        _held = false;
        _released.notify_all();
    }
    // Waits until the writer is inside its first write.
    void waitForAWrite() {
        std::unique_lock lock(_mutex);
        _arrived.wait(lock, [this] { return _started > 0; });
    }
    std::vector<std::pair<std::string, std::string>> written() {
        std::lock_guard lock(_mutex);
        return _written;
    }

private:
    std::mutex _mutex;
    std::condition_variable _arrived, _released;
    bool _held = false;
    int _started = 0;
    std::vector<std::pair<std::string, std::string>> _written;
};

using Files = std::vector<std::pair<std::string, std::string>>;

IconCacheWriter::Bytes made(std::string bytes) {
    return [bytes = std::move(bytes)] { return bytes; };
}

bool give(IconCacheWriter& writer, std::string file, const std::string& bytes) {
    return writer.give(std::move(file), made(bytes), bytes.size());
}

TEST(IconCacheWriterTest, WritesEveryFileInTheOrderGivenAlsoAfterItsThreadEnded) {
    HeldDisk disk;
    IconCacheWriter writer(disk.write(), nullptr, 1000);
    ASSERT_TRUE(give(writer, "a", "1"));
    ASSERT_TRUE(give(writer, "b", "2"));
    writer.finish();
    EXPECT_EQ(disk.written(), (Files{{"a", "1"}, {"b", "2"}}));
    // The thread has ended with nothing left: the next file starts another.
    ASSERT_TRUE(give(writer, "a", "3"));
    writer.finish();
    EXPECT_EQ(disk.written(), (Files{{"a", "1"}, {"b", "2"}, {"a", "3"}}));
    EXPECT_EQ(writer.waiting("a"), std::nullopt) << "nothing waits once written";
}

TEST(IconCacheWriterTest, AFileNotWrittenYetIsFoundWithItsLatestBytesAndOnePastTheBoundIsRefused) {
    HeldDisk disk;
    disk.hold();
    IconCacheWriter writer(disk.write(), nullptr, 10);
    ASSERT_TRUE(give(writer, "a", "1111"));
    disk.waitForAWrite();  // "a" is being written, and still waits until it is
    ASSERT_TRUE(give(writer, "b", "22"));
    ASSERT_TRUE(give(writer, "a", "3333"));
    EXPECT_EQ(writer.waiting("a"), "3333") << "the latest of two";
    EXPECT_EQ(writer.waiting("b"), "22");
    EXPECT_EQ(writer.waiting("c"), std::nullopt);

    std::string file = "c";  // 10 bytes wait: four more pass the bound
    IconCacheWriter::Bytes bytes = made("4444");
    EXPECT_FALSE(writer.give(std::move(file), std::move(bytes), 4));
    EXPECT_EQ(file, "c") << "a refused file is left to its caller";
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes(), "4444");
    EXPECT_EQ(writer.waiting("c"), std::nullopt);

    disk.release();
    writer.finish();
    EXPECT_EQ(disk.written(), (Files{{"a", "1111"}, {"b", "22"}, {"a", "3333"}}));
    EXPECT_TRUE(give(writer, "c", "4444")) << "room again once written";
}

TEST(IconCacheWriterTest, AFailedWriteIsReportedAndTheWriterWritesWhatIsLeftBeforeItGoes) {
    HeldDisk disk;
    std::vector<std::string> failed;
    std::mutex failedMutex;
    disk.hold();
    {
        IconCacheWriter writer(disk.write(), [&](const std::string& file) {
            std::lock_guard lock(failedMutex);
            failed.push_back(file);
        }, 1000);
        ASSERT_TRUE(give(writer, "a", "unwritable"));
        ASSERT_TRUE(give(writer, "b", "2"));
        disk.waitForAWrite();
        disk.release();
    }
    EXPECT_EQ(disk.written(), (Files{{"a", "unwritable"}, {"b", "2"}}));
    EXPECT_EQ(failed, std::vector<std::string>{"a"});
}

// What waits is what the bytes are made from: they are made once, for the write, after
// the file was given (a lookup meanwhile makes its own), so a queue of icons holds no
// second copy of them.
TEST(IconCacheWriterTest, BytesAreMadeWhenTheFileIsWritten) {
    HeldDisk disk;
    disk.hold();
    IconCacheWriter writer(disk.write(), nullptr, 1000);
    ASSERT_TRUE(give(writer, "first", "1"));
    disk.waitForAWrite();  // the writer is busy with "first"
    std::mutex mutex;
    std::string source = "as given";
    int makings = 0;
    ASSERT_TRUE(writer.give("second", [&] {
        std::lock_guard lock(mutex);
        ++makings;
        return source;
    }, 8));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(makings, 0) << "nothing made while the file only waits";
        source = "as it is when written";
    }
    EXPECT_EQ(writer.waiting("second"), "as it is when written");
    disk.release();
    writer.finish();
    EXPECT_EQ(disk.written(), (Files{{"first", "1"}, {"second", "as it is when written"}}));
    EXPECT_EQ(makings, 2) << "once for the lookup, once for the write";
}

}  // namespace
}  // namespace lumo
