// The grid's lookup table finds a record's cell as a walk through its cells would:
// the first cell row after row within the size in use, nothing for a record outside
// it, and the answers follow every change of a cell, an erase and a change of size,
// however many questions came before (the later ones come from an index).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grid/CellTable.h"

namespace lumo {
namespace {

using Cell = std::optional<std::pair<std::uint64_t, std::uint64_t>>;

Cell walked(const CellTable& table, const LMApp* app, std::uint64_t rows, std::uint64_t columns) {
    for (std::uint64_t r = 0; r < rows; ++r)
        for (std::uint64_t c = 0; c < columns; ++c)
            if (table.at(r, c).app.get() == app) return std::pair(r, c);
    return std::nullopt;
}

TEST(CellTableTest, FindsTheFirstCellOfARecordAsAWalkDoesThroughEveryChange) {
    std::vector<LMAppRef> apps;
    for (int i = 0; i < 6; ++i) apps.push_back(LMApp::make("/apps/a" + std::to_string(i) + ".desktop", nullptr));
    const LMAppRef outsider = LMApp::make("/apps/never-placed.desktop", nullptr);
    CellTable table;
    // Row after row: a1 twice (the first cell counts), a cell left empty, a5 past the columns in use.
    const std::vector<std::pair<std::pair<int, int>, int>> placed = {
        {{0, 0}, 0}, {{0, 1}, 1}, {{0, 3}, 2}, {{1, 0}, 1}, {{1, 2}, 3}, {{2, 1}, 4}, {{0, 5}, 5}};
    for (const auto& [cell, app] : placed) table.writable(cell.first, cell.second).app = apps[app];

    struct Step {
        const char* what;
        std::function<void()> change;
        std::uint64_t rows, columns;
    };
    const std::vector<Step> steps = {
        {"as laid out", [] {}, 3, 4},
        {"a record moved to another cell", [&] {
             table.writable(0, 0).app = nullptr;
             table.writable(2, 3).app = apps[0];
         }, 3, 4},
        {"a row fewer in use", [] {}, 2, 4},
        {"more columns in use", [] {}, 2, 6},
        {"everything erased", [&] { table.erase(); }, 2, 6},
        {"laid out again after the erase", [&] { table.writable(1, 1).app = apps[3]; }, 2, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Enough questions for the index to answer the later ones.
        for (int round = 0; round < 4; ++round) {
            for (const LMAppRef& app : apps)
                EXPECT_EQ(table.firstCellOf(app.get(), step.rows, step.columns), walked(table, app.get(), step.rows, step.columns))
                    << app->path() << " round " << round;
            EXPECT_EQ(table.firstCellOf(outsider.get(), step.rows, step.columns), std::nullopt);
            EXPECT_EQ(table.firstCellOf(nullptr, step.rows, step.columns), std::nullopt);
        }
    }
    EXPECT_EQ(table.firstCellOf(apps[3].get(), 2, 6), Cell(std::pair(1, 1)));
}

}  // namespace
}  // namespace lumo
