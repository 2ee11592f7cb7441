/*
 * Checks that coins, bought cars, the selected car, the career level and record times come back
 * from the store, with the right defaults when nothing was written. Most tests use an in-memory
 * store that lasts for one test. Two use a temporary file and reopen it, which shows what was
 * really written out.
 */
#include "progress/SavedProgress.h"
#include "progress/Shop.h"

#include "game/TempStoreFile.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace podium {
namespace {

constexpr const char* k_CarA = "3f2a9c0e7b5d41e8a6c4d2b0f9e8a7c6";
constexpr const char* k_CarB = "00000000000000000000000000000001";

class ShopTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so no coins or purchases carry over from one
    // to the next.
    ScopedMemoryStore m_Store;
};

TEST_F(ShopTest, FreshInstallationReadsTheDefaults) {
    EXPECT_EQ(Shop::Coins(), 1000);
    EXPECT_EQ(SavedProgress::SelectedCar(), 0);
    EXPECT_EQ(SavedProgress::CareerLevelIdx(), 0);
    // A time of -1 stands for a level without a record, so code that compares times has to test
    // for it first.
    for (int level : {0, 1, 7}) EXPECT_EQ(SavedProgress::RecordTime(level), -1.0f) << level;
    EXPECT_FALSE(Shop::IsPurchased(k_CarA));
    EXPECT_FALSE(Shop::IsPurchased(""));
}

TEST_F(ShopTest, PurchaseAtExactlyTheBalanceLeavesNothingAndOwnsTheCar) {
    Shop::SetCoins(2000);
    Shop::Purchase(k_CarA, 2000);
    EXPECT_EQ(Shop::Coins(), 0);
    EXPECT_TRUE(Shop::IsPurchased(k_CarA));
    EXPECT_FALSE(Shop::IsPurchased(k_CarB));
}

TEST_F(ShopTest, PurchaseOneCoinShortChangesNothing) {
    Shop::SetCoins(1499);
    Shop::Purchase(k_CarA, 1500);
    EXPECT_EQ(Shop::Coins(), 1499);
    EXPECT_FALSE(Shop::IsPurchased(k_CarA));
    // IsPurchased is false for a stored 0 as well, so only the key itself shows that the refused
    // purchase wrote nothing.
    EXPECT_FALSE(Store::HasKey(k_CarA));
}

TEST_F(ShopTest, PurchaseOnTheFreshBalance) {
    // No balance has been stored here, so the price comes off the default: 1000 - 500 = 500.
    Shop::Purchase(k_CarA, 500);
    EXPECT_EQ(Shop::Coins(), 500);
    EXPECT_TRUE(Shop::IsPurchased(k_CarA));
}

TEST_F(ShopTest, BuyingTheSameCarTwiceChargesTwice) {
    Shop::SetCoins(3000);
    Shop::Purchase(k_CarA, 1000);
    // Purchase does not look at ownership: 3000 - 1000 - 1000 leaves 1000. A caller that must
    // charge only once has to ask IsPurchased first.
    Shop::Purchase(k_CarA, 1000);
    EXPECT_EQ(Shop::Coins(), 1000);
    EXPECT_TRUE(Shop::IsPurchased(k_CarA));
}

TEST_F(ShopTest, OnlyTheValueOneMeansPurchased) {
    const struct {
        std::int32_t Stored;
        // The low byte of 257 is 1, so that row fails if the value is ever cut to a byte before
        // the comparison.
        bool Purchased;
    } cases[] = {{1, true}, {2, false}, {0, false}, {-1, false}, {257, false}};
    for (const auto& c : cases) {
        Store::SetInt(k_CarA, c.Stored);
        EXPECT_EQ(Shop::IsPurchased(k_CarA), c.Purchased) << c.Stored;
    }
}

TEST_F(ShopTest, ThePurchaseKeyIsTheIdentityItself) {
    Shop::Purchase(k_CarA, 100);
    EXPECT_EQ(Store::GetInt(k_CarA, 0), 1);
    Store::SetInt(k_CarB, 1); // a purchase written by an earlier run
    EXPECT_TRUE(Shop::IsPurchased(k_CarB));
}

TEST(SavedProgressTest, RecordKeysEndInThePlainDecimalLevelIndex) {
    EXPECT_EQ(SavedProgress::RecordTimeKey(0), "recordTime0");
    EXPECT_EQ(SavedProgress::RecordTimeKey(3), "recordTime3");
    EXPECT_EQ(SavedProgress::RecordTimeKey(12), "recordTime12");
}

TEST(SavedProgressTest, RecordTimesAreKeptPerLevel) {
    ScopedMemoryStore store;
    SavedProgress::SetRecordTime(3, 83.25f);
    EXPECT_EQ(SavedProgress::RecordTime(3), 83.25f);
    EXPECT_EQ(Store::GetFloat("recordTime3", 0.0f), 83.25f);
    // Level 13 ends in the same digit as level 3 and must still have a record of its own.
    EXPECT_EQ(SavedProgress::RecordTime(13), -1.0f);
    EXPECT_EQ(SavedProgress::RecordTime(0), -1.0f);
}

// Every progression write must be in the file at once: a killed game keeps it.
TEST(SavedProgressTest, EveryProgressionWriteReachesTheFile) {
    testing::TempStoreFile file;
    Shop::Purchase(k_CarA, 600);
    SavedProgress::SetSelectedCar(4);
    SavedProgress::SetCareerLevelIdx(6);
    SavedProgress::SetRecordTime(2, 71.5f);
    // Values held only in memory do not survive this, so the checks below see what reached the
    // file.
    file.Reopen();
    EXPECT_EQ(Shop::Coins(), 400);
    EXPECT_TRUE(Shop::IsPurchased(k_CarA));
    EXPECT_EQ(SavedProgress::SelectedCar(), 4);
    EXPECT_EQ(SavedProgress::CareerLevelIdx(), 6);
    EXPECT_EQ(SavedProgress::RecordTime(2), 71.5f);

    // Written on its own, so no later write can carry it into the file.
    Shop::SetCoins(12345);
    file.Reopen();
    EXPECT_EQ(Shop::Coins(), 12345);
}

TEST(SavedProgressTest, ARefusedPurchaseWritesNothingToTheFile) {
    testing::TempStoreFile file;
    Shop::SetCoins(10);
    // One coin more than the balance, the smallest price that must be refused.
    Shop::Purchase(k_CarA, 11);
    file.Reopen();
    EXPECT_EQ(Shop::Coins(), 10);
    EXPECT_FALSE(Store::HasKey(k_CarA));
}

} // namespace
} // namespace podium
