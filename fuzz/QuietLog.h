#pragma once
// For targets whose bad inputs are reported through the log: the warnings are the expected
// outcome, and printing each would be most of the work.
#include "platform/core/Log.h"

#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    podium::Log::SetSink([](podium::LogLevel, std::string_view) {});
    return 0;
}
