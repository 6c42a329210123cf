#pragma once
#include "engine/core/Component.h"

namespace bs {

// Counts the menu's starts in the preference "ShowRate" and, from the second start on, asks the
// store for an in-app review (the store decides whether a dialog shows) at most once in a run of the
// game: a child going back and forth between the menu and the stages is asked once, not every time.
class ReviewPrompt : public Component {
public:
    static constexpr const char* SHOW_RATE_KEY = "ShowRate";

    void Start() override;
    static void Describe(ComponentTypeBuilder<ReviewPrompt>&) {}

private:
    Routine WaitAndroidRate();
};

}  // namespace bs
