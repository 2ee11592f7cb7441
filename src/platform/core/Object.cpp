/*
 * Gives each object a life token and the next id, from 1.
 */
#include "platform/core/Object.h"

namespace podium {

namespace {
uint64_t s_NextInstanceId = 1;
}

Object::Object() : m_Life(std::make_shared<const char>(0)), m_InstanceId(s_NextInstanceId++) {}

Object::~Object() = default;

} // namespace podium
