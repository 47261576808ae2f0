#pragma once
// What Beep(sound) last played, for the tests. Private to the runtime.
#include <string>

namespace zrt {

struct PlayedSound {
    int code = -1;        // -1: none yet
    std::string name;     // the desktop sound theme's name for it, "" for the plain beep
};
PlayedSound LastSound();
// The sound theme's name for a sound code, "" when the code has none (the plain beep).
std::string SoundName(int sound);

}  // namespace zrt
