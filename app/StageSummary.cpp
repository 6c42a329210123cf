/*
 * Builds the JSON picture of the stage by walking the spot registry and asking each spot for its
 * channel and character. It only reads game state, and copes with a spot or character that has no
 * node.
 */
#include "app/StageSummary.h"

#include <cmath>

#include "engine/core/Node.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {

Json StageSummary() {
    Json spots = Json::array();
    for (const DragNDropSpot* spot : DragNDropSpot::Spots) {
        Json entry = Json::object();
        const Node* node = spot->GetNode();
        entry["spot"] = node ? node->Name() : std::string();
        entry["channel"] = spot->Channel();
        auto pan = CharacterBase::ChannelPan(spot->Channel());
        // Rounding to three decimals hides float noise: 0.9f widens to about 0.89999998, becomes
        // 900 after scaling and rounding, and is written as 0.9.
        entry["pan"] = pan ? Json(std::round(double(*pan) * 1000) / 1000) : Json(nullptr);
        const CharacterBase* who = spot->Character();
        const Node* whoNode = who ? who->GetNode() : nullptr;
        entry["type"] = who ? Json(int(who->CharacterType)) : Json(nullptr);
        entry["musician"] = who ? Json(std::string(CharacterTypeName(who->CharacterType))) : Json(nullptr);
        entry["node"] = whoNode ? Json(whoNode->Path()) : Json(nullptr);
        spots.push_back(std::move(entry));
    }
    Json summary = Json::object();
    summary["spots"] = std::move(spots);
    return summary;
}

}  // namespace bs
