#include "grid/CellTable.h"

#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
}  // namespace lumo
