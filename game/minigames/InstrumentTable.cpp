/*
 * Looks up a character type's notes in a pair of parallel lists, words the warning for a failed
 * lookup, and reports lists that do not line up.
 */
#include "game/minigames/InstrumentTable.h"

namespace bs {

InstrumentDataPtr FindInstrumentData(const std::vector<CharacterType>& keys,
                                     const std::vector<InstrumentDataPtr>& datas, CharacterType type) {
    // The first matching key ends the search even when it has no data: with three keys and one
    // data entry, a match at index 1 gives null rather than reading past the list.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == type) return i < datas.size() ? datas[i] : nullptr;
    return nullptr;
}

std::string NoInstrumentDataMessage(const std::string& game, CharacterType type) {
    return game + ": no notes for the character type " + std::string(CharacterTypeName(type)) + " (" +
           std::to_string(int(type)) + ")";
}

void CheckInstrumentTable(const std::string& owner, const std::vector<CharacterType>& keys,
                          const std::vector<InstrumentDataPtr>& datas, std::vector<std::string>& problems) {
    if (keys.size() != datas.size())
        problems.push_back(owner + " lists " + std::to_string(keys.size()) + " character types but " +
                           std::to_string(datas.size()) + " instrument data");
    for (size_t i = 0; i < datas.size(); ++i)
        if (!datas[i]) problems.push_back(owner + ": instrument data " + std::to_string(i) + " is missing");
}

}  // namespace bs
