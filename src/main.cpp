#include "platform/core/Log.h"

int main(int argc, char** argv) {
    podium::Log::Info("podium");
    return 0;
}
