/*
 * Keeps the installed field providers by name and builds a tick's JSON line, with their fields
 * between the scene and the events.
 */
#include "engine/app/trace_fields.h"

#include <map>

namespace stage {
namespace {

std::map<std::string, TraceFieldProvider>& providers() {
    static auto* installed = new std::map<std::string, TraceFieldProvider>;
    return *installed;
}

}  // namespace

void setTraceFieldProvider(const std::string& name, TraceFieldProvider provider) {
    if (provider) {
        providers()[name] = std::move(provider);
    } else {
        providers().erase(name);
    }
}

void writeTraceFields(TraceWriter& out) {
    // A copy: a provider may install or remove providers while it runs.
    const auto current = providers();
    // The map iterates in name order, so the order of installation does not change the line; a
    // provider removed during the loop still runs from the copy.
    for (const auto& [name, provider] : current) provider(out);
}

int traceFieldProviderCount() {
    return static_cast<int>(providers().size());
}

std::string traceLine(std::uint64_t tick, const std::string& scene,
                      const std::vector<std::string>& events) {
    rapidjson::StringBuffer buffer;
    TraceWriter out(buffer);
    out.StartObject();
    out.Key("tick");
    out.Uint64(tick);
    out.Key("scene");
    out.String(scene.c_str());
    // The tick's object is still open here, so providers must write complete key and value pairs
    // to keep the line valid.
    writeTraceFields(out);
    out.Key("events");
    out.StartArray();
    for (const std::string& event : events) out.String(event.c_str());
    out.EndArray();
    out.EndObject();
    return buffer.GetString();
}

}  // namespace stage
