// Icon files decoded within bounds: a bitmap that declares an absurd size is
// refused unread, and eight workers decoding large icons together never hold
// more than the shared budget.

#include <gtest/gtest.h>

#include <QImage>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "fakes/TempFolder.h"
#include "platform/linux/IconFileDecoder.h"
#include "support/Log.h"

namespace lumo {
namespace {

using testing::TempFolder;

// A one-bit PNG: a few kilobytes on disk however many pixels it declares.
std::string writeLargePng(const TempFolder& tmp, const std::string& name, int side) {
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    const std::string path = tmp.file(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
}

TEST(IconFileDecoder, ABitmapDeclaringAnAbsurdSizeIsRefusedUnread) {
    TempFolder tmp;
    const std::string huge = writeLargePng(tmp, "huge.png", 5000);
    const std::string disguised = tmp.file("huge-named.xpm");
    std::filesystem::copy_file(huge, disguised);  // read again by content, refused again
    const std::uint64_t peakBefore = iconDecodeBudget().peak();
    LogCapture log;
    EXPECT_TRUE(decodeIconFile(huge, 128).isNull());
    EXPECT_TRUE(decodeIconFile(huge, 128).isNull());
    EXPECT_EQ(log.count(huge), 1u) << "said once";
    EXPECT_EQ(iconDecodeBudget().peak(), peakBefore) << "no room was taken for it";
    EXPECT_TRUE(decodeIconFile(disguised, 64).isNull());

    const std::string largest = writeLargePng(tmp, "largest.png", kLargestIconFileSide);
    const QImage image = decodeIconFile(largest, 128);
    ASSERT_FALSE(image.isNull()) << "the largest icon allowed is read";
    EXPECT_EQ(image.size(), QSize(128, 128));
}

// What the process writes to standard error while `action` runs (the image library
// writes there itself, past Lumo's log).
std::string standardErrorOf(const TempFolder& tmp, const std::function<void()>& action) {
    const std::string file = tmp.file("stderr.txt");
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* out = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(out), 2);
    action();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(out);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(IconFileDecoder, ATruncatedPngIsTriedOnceUntilItChanges) {
    TempFolder tmp;
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const std::string whole = tmp.file("whole.png");
    ASSERT_TRUE(image.save(QString::fromStdString(whole), "PNG"));
    const std::string truncated = tmp.file("truncated.png");
    const auto size = std::filesystem::file_size(whole);
    std::filesystem::copy_file(whole, truncated);
    std::filesystem::resize_file(truncated, size / 2);

    // The icon queue asks again at other sizes and at each change of the running list.
    const std::string complaints = standardErrorOf(tmp, [&] {
        for (int pixelSize : {48, 64, 128, 48, 64})
            EXPECT_TRUE(decodeIconFile(truncated, pixelSize).isNull()) << pixelSize;
    });
    EXPECT_LE(occurrences(complaints, "libpng error"), 1u) << complaints;

    std::filesystem::remove(truncated);
    std::filesystem::copy_file(whole, truncated);  // the install finished writing it
    const QImage read = decodeIconFile(truncated, 64);
    ASSERT_FALSE(read.isNull()) << "a file changed since is read again";
    EXPECT_EQ(read.pixelColor(32, 32), QColor(Qt::red));
}

TEST(IconFileDecoder, EightWorkersOnLargeIconsStayWithinTheBudget) {
    TempFolder tmp;
    const std::string path = writeLargePng(tmp, "large.png", 2000);
    constexpr int kWorkers = 8;
    // Together they would hold far more than the budget at once.
    ASSERT_GT(kWorkers * 2000ull * 2000ull * 4ull, kIconDecodeBudgetBytes);
    std::atomic<int> decoded{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&] {
            const QImage image = decodeIconFile(path, 64);
            if (!image.isNull() && image.size() == QSize(64, 64)) ++decoded;
        });
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(decoded.load(), kWorkers) << "every worker got its icon, waiting for room when needed";
    EXPECT_GT(iconDecodeBudget().peak(), 0u);
    EXPECT_LE(iconDecodeBudget().peak(), iconDecodeBudget().total());
    EXPECT_EQ(iconDecodeBudget().inUse(), 0u) << "all the room is given back";
}

}  // namespace
}  // namespace lumo
