// Painting a panel's worth of icons through the QPainter canvas: the first
// frame scales every bitmap; later frames (the panel shown again by the hot key)
// draw the scaled copies kept by the cache. Icons held at the size they are drawn
// are drawn from their own pixels, with no copy.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <vector>

#include "support/Image.h"
#include "support/PreferenceKeys.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "window/LMBkgndView.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/ScaledBitmapCache.h"

namespace {

using namespace lumo;

constexpr int kIconPixels = 128;  // as the icon queue renders them
constexpr int kDrawnSize = 48;
constexpr int kColumns = 20;

QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "bench_qt_canvas";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

std::vector<std::shared_ptr<Image>> icons(int count, int pixels = kIconPixels) {
    std::vector<std::shared_ptr<Image>> out;
    for (int i = 0; i < count; ++i) {
        auto bitmap = std::make_shared<Bitmap>(pixels, pixels);
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x)
                bitmap->setStraightPixel(x, y, std::uint8_t(i * 7), std::uint8_t(x * 2), std::uint8_t(y * 2), 230);
        out.push_back(Image::fromBitmap(bitmap));
    }
    return out;
}

void paintGrid(QImage& target, const std::vector<std::shared_ptr<Image>>& images, int drawnSize = kDrawnSize,
               int columns = kColumns) {
    QPainter painter(&target);
    QPainterCanvas canvas(painter, target.height());
    for (std::size_t i = 0; i < images.size(); ++i) {
        Rect cell((i % columns) * (drawnSize + 8), (i / columns) * (drawnSize + 8), drawnSize, drawnSize);
        canvas.drawImage(*images[i], cell, 1, Interpolation::High);
    }
}

void FirstFrame(benchmark::State& state) {
    app();
    auto images = icons(int(state.range(0)));
    QImage target(kColumns * (kDrawnSize + 8), 1200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ScaledBitmapCache::shared().clear();
        paintGrid(target, images);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LaterFrame(benchmark::State& state) {
    app();
    auto images = icons(int(state.range(0)));
    QImage target(kColumns * (kDrawnSize + 8), 1200, QImage::Format_ARGB32_Premultiplied);
    paintGrid(target, images);
    for (auto _ : state) {
        paintGrid(target, images);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 2,000 applications fill a large screen's panel at the grid's smallest icons.
void FrameOfIconsAtTheirDrawnSize(benchmark::State& state) {
    app();
    const int drawn = int(state.range(1)), columns = 1200 / (drawn + 8);
    auto images = icons(int(state.range(0)), drawn);
    QImage target(1200, 1200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        paintGrid(target, images, drawn, columns);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The overlay's filter string as a key redraws it: large letters over a blurred shadow.
void FilterString(benchmark::State& state) {
    app();
    QImage target(600, 300, QImage::Format_ARGB32_Premultiplied);
    TextAttributes letters;
    letters.pointSize = 72;
    letters.color = Color::white();
    letters.shadowColor = Color::black();
    letters.shadowBlur = 3;
    letters.shadowOffset = {0, -2};
    const char* const strings[] = {"r", "ra", "r"};
    std::size_t i = 0;
    for (auto _ : state) {
        QPainter painter(&target);
        QPainterCanvas canvas(painter, target.height());
        canvas.drawText(strings[i++ % 3], Point{100, 100}, letters);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The part of the panel's body under the filter string, repainted at every key.
void PanelBodyPart(benchmark::State& state) {
    app();
    Preferences store;
    store.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
    store.setBool(kDrawWindowBorderKey, true);
    LMBkgndView body(store, [] {});
    QImage target(1200, 760, QImage::Format_ARGB32_Premultiplied);
    const Rect bounds(0, 0, 1200, 760), part(480, 300, 240, 160);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(QRect(480, 300, 240, 160));
        QPainterCanvas canvas(painter, target.height());
        body.drawRect(canvas, bounds, part);
        benchmark::DoNotOptimize(target.constBits());
    }
}

}  // namespace

BENCHMARK(PanelBodyPart)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilterString)->Unit(benchmark::kMicrosecond);
// 400 icons: a full panel of 20 x 20 on a large screen.
BENCHMARK(FirstFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(LaterFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameOfIconsAtTheirDrawnSize)->Args({400, kDrawnSize})->Args({2000, 16})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
