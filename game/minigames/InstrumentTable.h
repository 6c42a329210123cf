#pragma once
#include <string>
#include <vector>

#include "game/minigames/MiniGameInstrumentData.h"
#include "game/stage/CharacterType.h"

namespace bs {

// The notes of a character type, from index-aligned key and data lists: the entry at the first index
// holding the type. Null when the type has no key, or its key has no data beside it.
InstrumentDataPtr FindInstrumentData(const std::vector<CharacterType>& keys,
                                     const std::vector<InstrumentDataPtr>& datas, CharacterType type);

// "<game>: no notes for the character type <Name> (<number>)" as the warning a game logs when it opens
// without data for its opener.
std::string NoInstrumentDataMessage(const std::string& game, CharacterType type);

// Scene-data problems of a key/data table: lists of different lengths, empty data entries.
void CheckInstrumentTable(const std::string& owner, const std::vector<CharacterType>& keys,
                          const std::vector<InstrumentDataPtr>& datas, std::vector<std::string>& problems);

}  // namespace bs
