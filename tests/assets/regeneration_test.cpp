// The asset maker still makes exactly the committed files, and the programs hold them.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/stored_assets.h"
#include "stored_files.h"
#include "tools/asset_maker/stored_items.h"

TEST(StoredAssets, MakerRemakesTheCommittedFilesByteForByte) {
    std::vector<StoredItem> made = MakeStoredItems();
    std::vector<BuiltIn> held = BuiltInItems();
    ASSERT_EQ(made.size(), held.size());
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(made[i].FileName);
        EXPECT_EQ(made[i].FileName, held[i].FileName);
        Bytes committed = ReadStoredFile(made[i].FileName);
        EXPECT_EQ(committed.size(), held[i].Length);
        EXPECT_TRUE(made[i].Bytes == committed) << "asset_maker assets/ makes them again";
    }
}

TEST(StoredAssets, ProgramsHoldTheCommittedFilesInStorageOrder) {
    std::vector<BuiltIn> held = BuiltInItems();
    const uint8_t* previousEnd = nullptr;
    for (const BuiltIn& item : held) {
        SCOPED_TRACE(item.FileName);
        Bytes committed = ReadStoredFile(item.FileName);
        ASSERT_EQ(committed.size(), item.Length);
        EXPECT_EQ(std::memcmp(committed.data(), item.Data, item.Length), 0);
        const uint8_t* start = static_cast<const uint8_t*>(item.Data);
        if (previousEnd) {
            EXPECT_GE(start, previousEnd);
        }
        previousEnd = start + item.Length;
    }
}

TEST(StoredAssets, TitleIsFollowedByZerosToSixtyFourKilobytes) {
    for (size_t i = 314 * 57; i < sizeof TitleBitmap; ++i) ASSERT_EQ(TitleBitmap[i], 0) << i;
}

TEST(StoredAssets, SamplesAreWritableWhereTheyLie) {
    // SampleCreate converts them in place; a write and its undo must go through.
    int8_t& first = LoopSampleData[0];
    int8_t kept = first;
    first = static_cast<int8_t>(kept ^ 0x55);
    EXPECT_EQ(first, static_cast<int8_t>(kept ^ 0x55));
    first = kept;
}
