// Whatever the text, the script reader ends with events or one error naming the file and line,
// and every event it accepts holds values within the runner's limits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/desktop/input_limits.h"
#include "hosts/desktop/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const wingbeat::ParsedScript parsed = wingbeat::parseInputScript(text, "fuzz.txt");
    if (!parsed.events) {
        if (parsed.error.rfind("fuzz.txt:", 0) != 0)
            std::abort();
        return 0;
    }
    std::uint64_t lastTick = 0;
    for (const wingbeat::ScriptEvent& event : *parsed.events) {
        const bool inRange =
            event.line >= 1 && event.tick >= lastTick &&
            std::fabs(event.location.x) <= wingbeat::kFarthestTouchPt &&
            std::fabs(event.location.y) <= wingbeat::kFarthestTouchPt &&
            std::fabs(event.seconds) <= static_cast<double>(wingbeat::kLongestClockJumpSec);
        if (!inRange)
            std::abort();
        lastTick = event.tick;
    }
    return 0;
}
