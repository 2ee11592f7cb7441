#pragma once
// The "Take Screenshot" authoring command: opens a scene in a hidden window, lets it run for a
// number of fixed-length frames (pressing the named buttons near the end, to open a panel),
// and saves the view through ScreenshotTaker into the data folder's images folder.
#include <string>
#include <vector>

namespace podium {

struct ScreenshotCommandOptions {
    std::string Scene;                 // scene name or asset key
    std::string Name = "Level 1";      // the picture's name
    int Frames = 120;
    std::vector<std::string> Press;    // object paths of buttons, clicked in order before the shot
    int Width = 1280;
    int Height = 720;
    std::string DataDir;               // the data folder (default: the player's)
};

class ScreenshotCommand {
public:
    // True when the picture was written; `message` says where, or why not.
    static bool Run(const ScreenshotCommandOptions& options, std::string& message);
};

} // namespace podium
