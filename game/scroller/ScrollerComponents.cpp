/*
 * Publishes the scroller to the component registry under a string name, so its settings and state
 * can be reached by key. Registration hands over a callback that passes the type builder to one
 * describing function. There, authored settings and events are bound as member pointers, while
 * run-time values go through getters on a const scroller, which gives them no way to be written
 * here.
 */
#include "game/scroller/ScrollerComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

void PanelGlider::Describe(ComponentTypeBuilder<PanelGlider>& t) {
    t.State("IsAnimating", &PanelGlider::IsAnimating)
        .Field("topOffset", &PanelGlider::topOffset)
        .Field("isCharactersCarousel", &PanelGlider::isCharactersCarousel)
        .Field("movementType", &PanelGlider::movementType)
        .Field("movementAxis", &PanelGlider::movementAxis)
        .Field("automaticallyLayout", &PanelGlider::automaticallyLayout)
        .Field("sizeControl", &PanelGlider::sizeControl)
        .Field("size", &PanelGlider::size)
        .Field("automaticLayoutSpacing", &PanelGlider::automaticLayoutSpacing)
        .Field("leftMargin", &PanelGlider::leftMargin)
        .Field("rightMargin", &PanelGlider::rightMargin)
        .Field("topMargin", &PanelGlider::topMargin)
        .Field("bottomMargin", &PanelGlider::bottomMargin)
        .Field("infinitelyScroll", &PanelGlider::infinitelyScroll)
        .Field("infiniteScrollingEndSpacing", &PanelGlider::infiniteScrollingEndSpacing)
        .Field("useOcclusionCulling", &PanelGlider::useOcclusionCulling)
        .Field("startingPanel", &PanelGlider::startingPanel)
        .Field("swipeGestures", &PanelGlider::swipeGestures)
        .Field("minimumSwipeSpeed", &PanelGlider::minimumSwipeSpeed)
        .Field("minimumSwipeFraction", &PanelGlider::minimumSwipeFraction)
        .Field("previousButton", &PanelGlider::previousButton)
        .Field("nextButton", &PanelGlider::nextButton)
        .Field("pagination", &PanelGlider::pagination)
        .Field("toggleNavigation", &PanelGlider::toggleNavigation)
        .Field("snapTarget", &PanelGlider::snapTarget)
        .Field("snappingSpeed", &PanelGlider::snappingSpeed)
        .Field("thresholdSnappingSpeed", &PanelGlider::thresholdSnappingSpeed)
        .Field("hardSnap", &PanelGlider::hardSnap)
        .Field("useUnscaledTime", &PanelGlider::useUnscaledTime)
        .Field("onPanelChanged", &PanelGlider::onPanelChanged)
        .Field("onPanelSelecting", &PanelGlider::onPanelSelecting)
        .Field("onPanelSelected", &PanelGlider::onPanelSelected)
        .Field("onPanelChanging", &PanelGlider::onPanelChanging)
        .Field("transitionEffects", &PanelGlider::transitionEffects)
        .Reading<bool>("dragging", [](const PanelGlider& g) { return g.Dragging(); })
        .Reading<bool>("selected", [](const PanelGlider& g) { return g.Selected(); })
        .Reading<bool>("pressing", [](const PanelGlider& g) { return g.Pressing(); })
        .Reading<float>("releaseSpeed", [](const PanelGlider& g) { return g.ReleaseSpeed(); })
        .Reading<float>("contentLength", [](const PanelGlider& g) { return g.ContentLength(); })
        .Reading<PanelGlider::Direction>("releaseDirection", [](const PanelGlider& g) { return g.ReleaseDirection(); })
        .Reading<Vector2>("previousContentAnchoredPosition",
                          [](const PanelGlider& g) { return g.PreviousContentAnchoredPosition(); })
        .Reading<Vector2>("velocity", [](const PanelGlider& g) { return g.Velocity(); })
        .Reading<int>("CurrentPanel", [](const PanelGlider& g) { return g.CurrentPanel(); })
        .Reading<int>("TargetPanel", [](const PanelGlider& g) { return g.TargetPanel(); })
        .Reading<int>("NearestPanel", [](const PanelGlider& g) { return g.NearestPanel(); })
        .Reading<float>("_distBetweenElements", [](const PanelGlider& g) { return g.DistBetweenElements(); })
        .Reading<float>("_distBetweenElementsGlobal",
                        [](const PanelGlider& g) { return g.DistBetweenElementsGlobal(); })
        .Method("Setup", &PanelGlider::Setup)
        .Method("GoToNextPanel", &PanelGlider::GoToNextPanel)
        .Method("GoToPreviousPanel", &PanelGlider::GoToPreviousPanel)
        .Method("RemoveFromFront", &PanelGlider::RemoveFromFront)
        .Method("RemoveFromBack", &PanelGlider::RemoveFromBack);
}

void RegisterScrollerComponents() {
    // The generic lambda takes whatever builder the registry passes, by reference, so the chained
    // calls act on the registry's own object.
    ComponentRegistry::Register<PanelGlider>("PanelGlider", [](auto& t) { PanelGlider::Describe(t); });
}

}  // namespace bs
