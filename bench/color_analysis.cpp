// The colour analysis of one realistic icon, against a bare pass of the
// 65,536-bucket histogram over the same pixels (the analysis' unavoidable floor:
// every pixel visited, every distinct colour chained). The closing line gives
// the ratio of the two.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "color/AppColorState.h"
#include "color/BitmapImageRep.h"
#include "color/ColorHistogram.h"
#include "color/DominantColors.h"
#include "support/Bitmap.h"
#include "support/Image.h"
#include "support/Log.h"
#include "realistic_icon.h"

namespace {

using namespace lumo;

constexpr int kSide = 128;

const std::shared_ptr<Bitmap>& icon() {
    static const std::shared_ptr<Bitmap> bitmap = bench::realisticIcon(kSide);
    return bitmap;
}

// The bare pass: a zeroed array of 65,536 bucket heads and one allocated node per
// distinct colour, every pixel weighted by its alpha, then everything released.
struct BareNode {
    std::uint8_t r, g, b;
    std::uint64_t count;
    BareNode* next;
};

std::int64_t bareHistogramPass(const Bitmap& bitmap) {
    auto** buckets = static_cast<BareNode**>(std::calloc(65536, sizeof(BareNode*)));
    std::int64_t colors = 0;
    for (int x = 0; x < bitmap.width(); ++x) {
        for (int y = 0; y < bitmap.height(); ++y) {
            const std::uint8_t* p = bitmap.pixel(x, y);
            if (p[3] == 0) continue;
            const std::uint16_t key = ColorHashKey(p[0], p[1], p[2]);
            BareNode* node = buckets[key];
            while (node && !(node->r == p[0] && node->g == p[1] && node->b == p[2])) node = node->next;
            if (node) {
                node->count += p[3];
                continue;
            }
            node = static_cast<BareNode*>(std::malloc(sizeof(BareNode)));
            *node = BareNode{p[0], p[1], p[2], p[3], buckets[key]};
            buckets[key] = node;
            ++colors;
        }
    }
    for (int key = 0; key < 65536; ++key)
        for (BareNode* node = buckets[key]; node;) {
            BareNode* next = node->next;
            std::free(node);
            node = next;
        }
    std::free(buckets);
    return colors;
}

void BM_BareHistogramPass(benchmark::State& state) {
    std::int64_t colors = 0;
    for (auto _ : state) benchmark::DoNotOptimize(colors = bareHistogramPass(*icon()));
    state.counters["colors"] = double(colors);
}
BENCHMARK(BM_BareHistogramPass)->Unit(benchmark::kMicrosecond);

// The share of the bare pass's bucket array alone: zeroed, walked once, released.
void BM_BucketArrayOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto** buckets = static_cast<BareNode**>(std::calloc(65536, sizeof(BareNode*)));
        std::size_t used = 0;
        for (int key = 0; key < 65536; ++key) used += buckets[key] != nullptr;
        benchmark::DoNotOptimize(used);
        std::free(buckets);
    }
}
BENCHMARK(BM_BucketArrayOnly)->Unit(benchmark::kMicrosecond);

void BM_ColorTable(benchmark::State& state) {
    const auto rep = BitmapImageRep::withBitmap(icon());
    for (auto _ : state) {
        std::int64_t count = 0;
        ColorTable table = ComputeColorTable(rep.get(), &count);
        benchmark::DoNotOptimize(table.get());
    }
}
BENCHMARK(BM_ColorTable)->Unit(benchmark::kMicrosecond);

void BM_DominantColors(benchmark::State& state) {
    const auto rep = BitmapImageRep::withBitmap(icon());
    for (auto _ : state) {
        HCLColorArray colors = createDominantColorsWithCount(*rep, 6, 0.14, 0.02, 50.0);
        benchmark::DoNotOptimize(colors.colors.get());
    }
}
BENCHMARK(BM_DominantColors)->Unit(benchmark::kMicrosecond);

// What an application record does for a new icon: analyse and pick (the display colours
// are made only when something asks for them).
void BM_WholeAnalysis(benchmark::State& state) {
    const ImageRef image = Image::fromBitmap(icon(), "icon");
    const ColorSortParams params{128, 0.05f, false, 0.0f, 0.14f, 0.02f};
    for (auto _ : state) {
        AppColorState colors;
        colors.setColorSortParameters(params, image, "Bench");
        benchmark::DoNotOptimize(colors.colorSortValue());
    }
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so that the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark; otherwise its one run does.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto whole = reporter.times.find("BM_WholeAnalysis");
    const auto bare = reporter.times.find("BM_BareHistogramPass");
    if (whole != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("whole analysis / bare histogram pass: %.2f (target: at most 3)\n", whole->second / bare->second);
    AppColorState colors;
    colors.setColorSortParameters(ColorSortParams{128, 0.05f, false, 0.0f, 0.14f, 0.02f},
                                  Image::fromBitmap(icon(), "icon"), "Bench");
    std::printf("the icon: %lld dominant colours, sort value %.4f\n", static_cast<long long>(colors.hclColorCount()),
                colors.colorSortValue());
    benchmark::Shutdown();
    return 0;
}
