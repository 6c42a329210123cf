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
        .State("dragging", &PanelGlider::dragging)
        .State("selected", &PanelGlider::selected)
        .State("pressing", &PanelGlider::pressing)
        .State("releaseSpeed", &PanelGlider::releaseSpeed)
        .State("contentLength", &PanelGlider::contentLength)
        .State("releaseDirection", &PanelGlider::releaseDirection)
        .State("previousContentAnchoredPosition", &PanelGlider::previousContentAnchoredPosition)
        .State("velocity", &PanelGlider::velocity)
        .State("CurrentPanel", &PanelGlider::_currentPanel)
        .State("TargetPanel", &PanelGlider::_targetPanel)
        .State("NearestPanel", &PanelGlider::_nearestPanel)
        .State("_distBetweenElements", &PanelGlider::_distBetweenElements)
        .State("_distBetweenElementsGlobal", &PanelGlider::_distBetweenElementsGlobal)
        .Method("Setup", &PanelGlider::Setup)
        .Method("GoToNextPanel", &PanelGlider::GoToNextPanel)
        .Method("GoToPreviousPanel", &PanelGlider::GoToPreviousPanel)
        .Method("RemoveFromFront", &PanelGlider::RemoveFromFront)
        .Method("RemoveFromBack", &PanelGlider::RemoveFromBack);
}

void RegisterScrollerComponents() {
    ComponentRegistry::Register<PanelGlider>("PanelGlider", [](auto& t) { PanelGlider::Describe(t); });
}

}  // namespace bs
