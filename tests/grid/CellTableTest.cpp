// The grid's lookup table reads back what a layout wrote, and finds a record's cell as
// a walk through its cells would: the first cell row after row within the size in use,
// nothing for a record outside it, and the answers follow every change of a cell, an
// erase and a change of size, however many questions came before (the later ones come
// from an index).

#include "grid/CellTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/LMApp.h"

namespace lumo {
namespace {

struct Written {
    std::uint64_t row, column, index;
};

// Rows hold cells only up to the last column written: what lies beyond, and what a
// row grown later held before, must read back as written or as empty.
TEST(CellTable, ReadsBackWhatWasWrittenAndEmptyCellsEverywhereElse) {
    struct Case {
        const char* what;
        std::vector<Written> writes;
    };
    const Case cases[] = {
        {"one cell in the middle", {{3, 7, 1}}},
        {"a row grown to the right keeps its first cells", {{0, 0, 1}, {0, 1, 2}, {0, 200, 3}}},
        {"written right to left", {{5, 9, 1}, {5, 4, 2}, {5, 0, 3}}},
        {"the table's far corner", {{kLookupTableSize - 1, kLookupTableSize - 1, 4}}},
    };
    const LMAppRef app = LMApp::make("/apps/a.desktop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellTable table;
        for (const Written& w : c.writes) {
            appInfo& cell = table.writable(w.row, w.column);
            cell.app = app;
            cell.index = w.index;
        }
        for (std::uint64_t row = 0; row < kLookupTableSize; ++row)
            for (std::uint64_t column = 0; column < kLookupTableSize; ++column) {
                std::uint64_t expected = 0;
                for (const Written& w : c.writes)
                    if (w.row == row && w.column == column) expected = w.index;
                const appInfo& cell = table.at(row, column);
                ASSERT_EQ(cell.index, expected) << row << ", " << column;
                ASSERT_EQ(cell.app != nullptr, expected != 0) << row << ", " << column;
            }
    }
}

TEST(CellTable, EraseEmptiesEveryCellAndLetsTheRecordsGo) {
    CellTable table;
    std::weak_ptr<LMApp> watched;
    {
        LMAppRef app = LMApp::make("/apps/a.desktop");
        watched = app;
        table.writable(2, 30).app = app;
        table.writable(2, 30).index = 5;
    }
    ASSERT_FALSE(watched.expired()) << "the table holds the record it was given";
    table.erase();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(table.at(2, 30).index, 0u);
    EXPECT_EQ(table.at(2, 30).app, nullptr);
    table.writable(2, 31).index = 6;  // a row kept across the erase grows again
    EXPECT_EQ(table.at(2, 31).index, 6u);
    EXPECT_EQ(table.at(2, 30).index, 0u);
}

using Cell = std::optional<std::pair<std::uint64_t, std::uint64_t>>;

Cell walked(const CellTable& table, const LMApp* app, std::uint64_t rows, std::uint64_t columns) {
    for (std::uint64_t r = 0; r < rows; ++r)
        for (std::uint64_t c = 0; c < columns; ++c)
            if (table.at(r, c).app.get() == app) return std::pair(r, c);
    return std::nullopt;
}

TEST(CellTable, FindsTheFirstCellOfARecordAsAWalkDoesThroughEveryChange) {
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
