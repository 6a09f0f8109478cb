#include "Classes/game/GameplayTraceFields.h"

#include "Classes/data/Global.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/Pillar.h"
#include "engine/app/trace_fields.h"

namespace {

void writeGameplayFields(stage::TraceWriter& out) {
    const GameLayer* layer = Global::getInstance()->m_gameLayer;
    if (!layer || !layer->isRunning())
        return;
    out.Key("state");
    out.Int(layer->m_gameState);
    out.Key("score");
    out.Int(layer->m_score);
    out.Key("curLevelId");
    out.Int(layer->curLevelId);
    if (const Bird* bird = layer->m_bird) {
        out.Key("bird");
        out.StartObject();
        out.Key("x");
        out.Double(bird->position().x);
        out.Key("y");
        out.Double(bird->position().y);
        out.Key("rotation");
        out.Double(bird->rotation());
        out.Key("visible");
        out.Bool(bird->isVisible());
        out.EndObject();
    }
    out.Key("pillars");
    out.StartArray();
    for (const stage::RefPtr<Pillar>& pillar : layer->m_pillars) out.Double(pillar->position().x);
    out.EndArray();
}

}  // namespace

void installGameplayTraceFields() {
    stage::setTraceFieldProvider("gameplay", writeGameplayFields);
}
