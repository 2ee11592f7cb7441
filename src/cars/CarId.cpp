#include "cars/CarId.h"

#include <random>

namespace podium {

PODIUM_REGISTER_COMPONENT(CarId)

void CarId::Generate() {
    if (Guid.empty()) Guid = NewGuid();
}

std::string CarId::NewGuid() {
    // Identities must differ between authoring runs, so they come from the system's entropy, never
    // from the game's seeded generator.
    static constexpr char k_Hex[] = "0123456789abcdef";
    std::random_device entropy;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string guid(32, '0');
    for (char& c : guid) c = k_Hex[nibble(entropy)];
    // Version 4, variant 1: the digits a standard random identifier has in these two places.
    guid[12] = '4';
    guid[16] = k_Hex[8 + nibble(entropy) % 4];
    return guid;
}

bool CarId::IsWellFormed(const std::string& guid) {
    if (guid.size() != 32) return false;
    for (char c : guid)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace podium
