/*
 * Runs a scroll view as a row of panels by passing the work to a shared row and one of two modes.
 * Awake finds the scroll view, Start checks the fields, and Setup picks the mode and lays the row
 * out. Update then hands each frame to that mode. Without a scroll view the panel count is 0, so
 * Setup stops early and Update does nothing.
 */
#include "game/scroller/PanelGlider.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"

namespace bs {

Node* PanelGlider::Content() const { return _scrollView ? _scrollView->content.Get() : nullptr; }
Node* PanelGlider::Viewport() const { return _scrollView ? _scrollView->Viewport() : nullptr; }
int PanelGlider::NumberOfPanels() const {
    Node* c = Content();
    return c ? int(c->ChildCount()) : 0;
}

void PanelGlider::Awake() { Initialize(); }

void PanelGlider::Initialize() {
    _scrollView = GetComponent<ScrollRect>();
    _row.CollectNewPanelsGraphics();
}

// A bad configuration switches the scroller off: the list stays as authored and the game goes on.
void PanelGlider::Start() {
    if (!Validate()) {
        Log::Error(std::string(LOG_PREFIX) + "Invalid configuration.", GetNode());
        SetEnabled(false);
        return;
    }
    Setup();
}

// Goes through both checks before answering, so one start logs every problem found; with no
// pagination node the toggle count is not compared.
bool PanelGlider::Validate() {
    bool valid = true;
    if (Node* p = pagination.Get(); p && int(p->ChildCount()) != NumberOfPanels()) {
        Log::Error(std::string(LOG_PREFIX) +
                       "The number of Toggles should be equivalent to the number of Panels. There are currently " +
                       std::to_string(p->ChildCount()) + " Toggles and " + std::to_string(NumberOfPanels()) +
                       " Panels. If you are adding Panels dynamically during runtime, please update your pagination to "
                       "reflect the number of Panels you will have before adding.",
                   GetNode());
        valid = false;
    }
    if (snappingSpeed < 0) {
        Log::Error(std::string(LOG_PREFIX) + "Snapping speed cannot be negative.", GetNode());
        valid = false;
    }
    return valid;
}

// Effects and any unknown label are refused here, at load, rather than doing nothing every frame.
void PanelGlider::CheckSceneData(std::vector<std::string>& problems) const {
    for (size_t i = 0; i < transitionEffects.size(); ++i) {
        const std::string& label = transitionEffects[i].label;
        if (!ParsePanelEffectLabel(label))
            problems.push_back("scroller '" + GetNode()->Name() + "': transitionEffects[" + std::to_string(i) +
                               "] has the unknown label '" + label + "'");
    }
}

// The use is chosen here, once per set-up; so are the effects' properties.
void PanelGlider::Setup() {
    _mode = CarouselRow::Claims(*this) ? static_cast<RowMode*>(&_carousel) : &_list;
    _row.ResolveEffects(_mode->CurveHeights());
    // An empty row stops here with its mode and effects already resolved.
    if (NumberOfPanels() == 0) return;
    _mode->ReadPanels();
    _row.LayOut();
    _list.OpenOnStartingPanel();
    _list.WireButtons();
    _list.ShowUsefulArrows();
    _list.SetUpPagination();
    // Must come before FinishSetup: the carousel places its panels there at multiples of
    // DistBetweenElements.
    _row.MeasureSpacing();
    _mode->FinishSetup();
}

void PanelGlider::Update() {
    // Realign's slides own the panel positions until RealignStep clears this flag; a wrap in
    // between would move panels in mid-slide.
    if (IsAnimating) return;
    if (NumberOfPanels() == 0 || !_scrollView) return;
    _mode->Frame();
}

// Both arguments are ignored: the carousel reads the whole row again and sorts it by x.
void PanelGlider::InitDragNDrop(Node*, int) { _carousel.InitDragNDrop(); }
void PanelGlider::ForceRealign(Node*) { Setup(); }
float PanelGlider::GetYDisplacement(int, float targetX) const { return _carousel.GetYDisplacement(targetX); }

}  // namespace bs
