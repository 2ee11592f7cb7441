#pragma once
// "Add Coins": the car selection's development command, run on a player's stored progress from
// the authoring tools. Adds the car selection's gift of coins and saves the store at once.
#include <string>

namespace podium {

class AddCoinsCommand {
public:
    static constexpr const char* k_Label = "Add Coins";

    // Opens the store in `dataDir` (the default data folder when empty), adds the coins and closes
    // it again. False, with the reason in `message`, when the store cannot be opened or saved.
    static bool Run(const std::string& dataDir, std::string& message);
};

} // namespace podium
