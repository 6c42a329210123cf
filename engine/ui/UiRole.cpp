#include "engine/ui/UiRole.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace bs {

UiRole RoleOf(const Component& c) {
    // A handful of component types: a short list beats hashing. Main thread only, like the walks.
    static std::vector<std::pair<const std::type_info*, UiRole>> known;
    const std::type_info* type = &typeid(c);
    for (auto& [t, role] : known)
        if (t == type) return role;
    UiRole role = dynamic_cast<const Canvas*>(&c)        ? UiRole::Canvas
                  : dynamic_cast<const CanvasGroup*>(&c) ? UiRole::CanvasGroup
                  : dynamic_cast<const Graphic*>(&c)     ? UiRole::Graphic
                                                         : UiRole::None;
    known.emplace_back(type, role);
    return role;
}

}  // namespace bs
