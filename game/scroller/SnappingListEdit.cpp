// Adding and removing panels of a snapping list at run time.
#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "game/scroller/PanelGlider.h"
#include "game/scroller/SnappingList.h"

namespace bs {

int SnappingList::ClampedPanelIndex(int index) const { return std::clamp(index, 0, std::max(_row.Count() - 1, 0)); }

// While the finger holds the list, the panel nearest the centre (other than one leaving) is the one
// under it; an empty result when the list is not held.
SnappingList::HeldPanel SnappingList::PanelUnderPointer(const Node* leaving) const {
    HeldPanel held;
    if (!(_row.Dragging() || _row.Pressing())) return held;
    float best = std::numeric_limits<float>::infinity();
    const auto& panels = _row.Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        Node* p = panels[i].Get();
        if (!p || p == leaving) continue;
        Vector2 d = _row.DisplacementFromCenter(int(i));
        if (d.Length() < best) {
            best = d.Length();
            held.panel = p;
            held.displacement = d;
        }
    }
    held.content = _row.Content()->AnchoredPosition();
    return held;
}

// Puts the held panel back where it stood before the list was set up again, carrying the scroll
// view's drag along so the row goes on following the finger from there.
void SnappingList::KeepInPlace(const HeldPanel& held) {
    Node* panel = held.panel.Get();
    ScrollRect* sv = _g.ScrollView();
    if (!panel || !sv) return;
    const auto& panels = _row.Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].Get() != panel) continue;
        Node* content = _row.Content();
        Vector2 wanted = content->AnchoredPosition() + held.displacement - _row.DisplacementFromCenter(int(i));
        // From where the drag had the content, so the drag's own start moves by the same amount.
        content->SetAnchoredPosition(held.content);
        sv->OffsetContent(wanted - held.content);
        _row.SetPreviousContentAnchoredPosition(wanted);
        SettleAroundView();
        return;
    }
}

void SnappingList::Add(Node* panel, int index) {
    int n = _row.Count();
    if (n != 0 && (index < 0 || index > n)) {
        Log::Error(
            std::string(PanelGlider::LOG_PREFIX) + "Index must be an integer from 0 to " + std::to_string(n) + ".",
            _g.GetNode());
        return;
    }
    if (!_g.automaticallyLayout) {
        Log::Error(std::string(PanelGlider::LOG_PREFIX) +
                   "\"Automatic Layout\" must be enabled for content to be dynamically added during runtime.");
        return;
    }
    HeldPanel held = PanelUnderPointer(nullptr);
    // `index` counts in the panels' own order: put a wrapped list's children back in it first.
    _g.Mode().ReadPanels();
    Node* copy = bs::Instantiate(*panel, _row.Content());
    index = std::clamp(index, 0, n);
    copy->SetSiblingIndex(index);
    _row.Panels().insert(_row.Panels().begin() + index, Ref<Node>(copy));
    _g.Initialize();
    if (_g.Validate()) {
        _g.startingPanel = ClampedPanelIndex(_targetPanel > index ? _targetPanel + 1 : _targetPanel);
        _g.Setup();
        KeepInPlace(held);
    }
}

void SnappingList::Remove(int index) {
    int n = _row.Count();
    if (n == 0) {
        Log::Error(std::string(PanelGlider::LOG_PREFIX) + "There are no panels to remove.", _g.GetNode());
        return;
    }
    if (index < 0 || index > n - 1) {
        Log::Error(
            std::string(PanelGlider::LOG_PREFIX) + "Index must be an integer from 0 to " + std::to_string(n - 1) + ".",
            _g.GetNode());
        return;
    }
    if (!_g.automaticallyLayout) {
        Log::Error(std::string(PanelGlider::LOG_PREFIX) +
                   "\"Automatic Layout\" must be enabled for content to be dynamically removed during runtime.");
        return;
    }
    // `index` counts in the panels' own order: put a wrapped list's children back in it first.
    _g.Mode().ReadPanels();
    Node* victim = _row.Panels()[size_t(index)].Get();
    HeldPanel held = PanelUnderPointer(victim);
    Object::DestroyImmediate(victim);
    _row.Panels().erase(_row.Panels().begin() + index);
    _g.Initialize();
    if (_g.Validate()) {
        int newCount = _row.Count();
        int start;
        if (_targetPanel == index && index == newCount)
            start = _targetPanel - 1;
        else if (_targetPanel > index)
            start = _targetPanel - 1;
        else
            start = _targetPanel;
        _g.startingPanel = ClampedPanelIndex(start);
        // The last panel gone: nothing to set up, and every index back at 0 for the next Add.
        if (newCount == 0) _currentPanel = _targetPanel = _nearestPanel = 0;
        _g.Setup();
        KeepInPlace(held);
    }
}

}  // namespace bs
