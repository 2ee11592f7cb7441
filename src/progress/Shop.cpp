/*
 * Keeps coins and purchases as plain integers in the store.
 */
#include "progress/Shop.h"

#include "platform/storage/Store.h"

namespace podium {

std::int32_t Shop::Coins() { return Store::GetInt(k_CoinsKey, k_StartingCoins); }

void Shop::SetCoins(std::int32_t coins) {
    Store::SetInt(k_CoinsKey, coins);
    Store::Flush();
}

bool Shop::IsPurchased(std::string_view id) { return Store::GetInt(id, 0) == k_PurchasedValue; }

void Shop::Purchase(std::string_view id, std::int32_t price) {
    const std::int32_t coins = Coins();
    // A price equal to the balance passes and leaves zero coins; SetCoins then flushes the new
    // balance before the purchase is marked.
    if (coins < price) return;
    SetCoins(coins - price);
    Store::SetInt(id, k_PurchasedValue);
    Store::Flush();
}

} // namespace podium
