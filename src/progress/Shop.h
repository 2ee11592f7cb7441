#pragma once
// Coins and car purchases, kept in the persistent store. Every write is flushed at once: a coin
// balance or a purchase must survive the game being killed right after it.
#include <cstdint>
#include <string_view>

namespace podium {

class Shop {
public:
    static constexpr const char* k_CoinsKey = "coins";
    static constexpr std::int32_t k_StartingCoins = 1000;
    // A car's purchase key holds this value once bought; anything else means not bought.
    static constexpr std::int32_t k_PurchasedValue = 1;

    Shop() = delete;

    static std::int32_t Coins();
    static void SetCoins(std::int32_t coins);

    // `id` is the car's identity (CarId::Value), used as the store key without a prefix.
    static bool IsPurchased(std::string_view id);
    // Charges `price` and marks the car bought; with fewer coins than `price` nothing changes. The
    // caller offers the purchase only for cars not yet bought: a second purchase charges again.
    static void Purchase(std::string_view id, std::int32_t price);
};

} // namespace podium
