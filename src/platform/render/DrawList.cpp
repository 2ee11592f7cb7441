/*
 * Holds one builder pointer for the whole process, null until one is set.
 */
#include "platform/render/DrawList.h"

namespace podium {

namespace {
UiDrawListBuilder s_Builder = nullptr;
}

void SetUiDrawListBuilder(UiDrawListBuilder builder) { s_Builder = builder; }
UiDrawListBuilder GetUiDrawListBuilder() { return s_Builder; }

} // namespace podium
