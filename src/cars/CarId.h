#pragma once
// A car's permanent identity, carried by every car model. Purchases are stored under it, so it is
// authored once per model and never changed: a new value would forget that the car was bought.
#include "platform/core/Component.h"

#include <string>

namespace podium {

class CarId : public Component {
    PODIUM_COMPONENT(CarId)
public:
    std::string Guid; // 32 lower-case hexadecimal digits

    template <class V> void VisitFields(V& v) { v("Guid", Guid); }

    const std::string& Value() const { return Guid; }
    // Gives the model an identity when it has none; an existing one is kept.
    void Generate();

    // A fresh random 128-bit identity written as 32 lower-case hexadecimal digits.
    static std::string NewGuid();
    static bool IsWellFormed(const std::string& guid);
};

} // namespace podium
