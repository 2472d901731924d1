// The settings a conversion run takes, the message it returns, and the
// altitude choice, in the order of the window's radio items.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum TAltitudeSource : int {
    asBarometer = 0,     // field 4, absolute altitude
    asGps = 1,           // field 16, absolute altitude
    asClampToGround = 2  // field 4, path clamped to the ground
};                       // any other value behaves like asBarometer

struct TConversionSettings {
    std::vector<std::filesystem::path> InputFiles;  // read in this order
    std::filesystem::path OutputFile;               // created or replaced
    std::string Description;                        // UTF-8; the document's name
    TAltitudeSource AltitudeSource = asBarometer;
    bool ForceFeet = false;                         // convert every altitude from feet
    std::int32_t ZOffset = 0;                       // whole metres added to every altitude
};

struct TConversionOutcome {
    std::string Text;     // UTF-8
    std::string Caption;  // UTF-8
    bool Warning = false; // shown with the warning icon
};
