#pragma once
// The vehicle set-up as an authoring command on a car prefab or model file: the file is read, the
// set-up runs on its car, and the file is written back (atomically) only when the set-up succeeded.
#include <string>

namespace podium {

class VehicleSetupCommand {
public:
    static constexpr const char* k_Label = "Vehicle Setup";

    // Runs on the object at `objectPath` (a path from the file's roots or an object's name), or,
    // when it is empty, on the file's car: its only root, else the first root holding a car
    // controller. `message` tells what was done, or why nothing was written.
    static bool RunOnFile(const std::string& filePath, const std::string& objectPath, std::string& message);
};

} // namespace podium
