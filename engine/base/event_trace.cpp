/*
 * Keeps one process-wide list that grows only while recording is on.
 */
#include "engine/base/event_trace.h"

namespace stage {
namespace {

bool g_recording = false;

std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace

void setEventRecording(bool enabled) {
    g_recording = enabled;
    // Switching off drops events not yet taken, so a later recording starts empty.
    if (!enabled)
        events().clear();
}

bool isEventRecording() {
    return g_recording;
}

void recordEvent(std::string event) {
    if (g_recording)
        events().push_back(std::move(event));
}

std::vector<std::string> takeRecordedEvents() {
    std::vector<std::string> taken;
    // The swap empties the shared list without copying strings.
    taken.swap(events());
    return taken;
}

}  // namespace stage
