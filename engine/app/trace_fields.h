// Trace fields: what the game adds to each line of the headless runner's trace.
//
// The runner writes one JSON object per tick with "tick", "scene" and "events"; every installed
// provider then writes its own members into the same object (keys and values through the
// writer, e.g. "score", or "bird" as a nested object). A provider that has nothing to say for
// this tick (no gameplay layer running) writes nothing. Providers run in the order of their
// names, after the tick, on the main thread.
//
//   stage::setTraceFieldProvider("game", [](stage::TraceWriter& out) {
//       if (!layer) return;
//       out.Key("score"); out.Int(layer->score());
//   });
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stage {

using TraceWriter = rapidjson::Writer<rapidjson::StringBuffer>;
using TraceFieldProvider = std::function<void(TraceWriter& out)>;

// Installs `provider` under `name`, replacing one of the same name; an empty provider removes it.
void setTraceFieldProvider(const std::string& name, TraceFieldProvider provider);
// Runs every provider into `out`, which is inside the tick's object (the runner's side).
void writeTraceFields(TraceWriter& out);
int traceFieldProviderCount();

// One whole trace line: {"tick":T,"scene":SCENE, every provider's fields, "events":[...]}.
std::string traceLine(std::uint64_t tick, const std::string& scene,
                      const std::vector<std::string>& events);

}  // namespace stage
