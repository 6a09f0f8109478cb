// The event trace: what happened in the current tick, as short prefixed strings
// ("sound:sounds/sfx_wing.ogg", "music:play", "host:addScore(12)", "notify:BUY_ITEM_SUCCESS",
// "read:Bird.ccbi", "scene:GameLayer"). The headless runner takes the list after every tick and
// writes it into its trace; tests read it to see what a piece of code did.
//
// Recording is off until a host or test turns it on, so a normal run pays nothing for it.
// Main thread only: workers hand their results over first (main_thread.h).
#pragma once

#include <string>
#include <vector>

namespace stage {

void setEventRecording(bool enabled);
bool isEventRecording();
// Appends `event` to the current tick's list when recording is on.
void recordEvent(std::string event);
// Returns the events recorded since the last call, and forgets them.
std::vector<std::string> takeRecordedEvents();

}  // namespace stage
