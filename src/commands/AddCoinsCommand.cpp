/*
 * Opens the default store, raises the coin balance by the car selection's amount, then flushes and
 * closes it, reporting the new balance or the step that failed.
 */
#include "commands/AddCoinsCommand.h"

#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/storage/Store.h"
#include "progress/Shop.h"
#include "ui/garage/CarSelection.h"

namespace podium {

bool AddCoinsCommand::Run(const std::string& dataDir, std::string& message) {
    if (!dataDir.empty()) Paths::SetDataDir(dataDir);
    if (!Store::OpenDefault()) {
        message = "cannot open the player's store in " + Paths::DataDir();
        return false;
    }
    Shop::SetCoins(Shop::Coins() + CarSelection::k_AddCoinsAmount);
    const bool saved = Store::Flush();
    // Balance and path are read before Close, since the message is built afterwards.
    const int32_t coins = Shop::Coins();
    const std::string file = Store::FilePath();
    Store::Close();
    if (!saved) {
        message = "cannot save " + file;
        return false;
    }
    message = Format("{0} coins now in {1}", coins, file);
    return true;
}

} // namespace podium
