/*
 * Turns one gameplay readout into trace keys, through a provider registered by name. The writer is
 * already inside an object when the provider is called, so keys are written straight away and only
 * the bird opens a nested one.
 */
#include "Classes/game/GameplayTraceFields.h"

#include "Classes/game/GameplayReadout.h"
#include "engine/app/trace_fields.h"

namespace {

void writeGameplayFields(stage::TraceWriter& out) {
    const std::optional<GameplayReadout> gameplay = readRunningGameplay();
    // Leaving before the first key keeps the trace free of half-written gameplay fields.
    if (!gameplay)
        return;
    out.Key("state");
    out.Int(gameplay->state);
    out.Key("score");
    out.Int(gameplay->score);
    out.Key("curLevelId");
    out.Int(gameplay->curLevelId);
    // Without a bird the key is left out, not written as null.
    if (const std::optional<BirdReadout>& bird = gameplay->bird) {
        out.Key("bird");
        out.StartObject();
        out.Key("x");
        out.Double(bird->x);
        out.Key("y");
        out.Double(bird->y);
        out.Key("rotation");
        out.Double(bird->rotation);
        out.Key("visible");
        out.Bool(bird->visible);
        out.EndObject();
    }
    out.Key("pillars");
    out.StartArray();
    for (float x : gameplay->pillarXs) out.Double(x);
    out.EndArray();
}

}  // namespace

void installGameplayTraceFields() {
    stage::setTraceFieldProvider("gameplay", writeGameplayFields);
}
