#pragma once
#include <cstdint>

namespace bs {

class Component;

// What a component is to the UI walk. Cached per dynamic type: the walks run every frame over
// every component, where repeated dynamic_casts cost most of the time.
enum class UiRole : uint8_t { None, Canvas, CanvasGroup, Graphic };

UiRole RoleOf(const Component& component);

}  // namespace bs
