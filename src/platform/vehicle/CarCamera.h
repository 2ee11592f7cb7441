#pragma once
// The race camera under the name the race code uses for it.
#include "platform/vehicle/ChaseCamera.h"

namespace podium {
using CarCamera = ChaseCamera;
}
