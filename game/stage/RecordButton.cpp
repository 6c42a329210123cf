/*
 * Drives the SongRecorder service from one button and mirrors its progress in a ring of dots.
 * Toggle starts or stops a recording, while LateUpdate follows the mini-game each frame: it ends
 * this button's recording, hides the tree, then redraws if visible. Hidden state and the last
 * drawn state are cached, so unchanged frames touch no graphics.
 */
#include "game/stage/RecordButton.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/runtime/SongRecorder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace bs {
namespace {
constexpr Color DOT_UNLIT{1, 1, 1, 0.35f};
constexpr Color DOT_LIT{1, 0.85f, 0.2f, 1};

SongRecorder& Recorder() { return Engine::Current().Service<SongRecorder>(); }

void EnableTree(Node& node, bool enable) {
    for (auto& c : node.Components())
        if (dynamic_cast<Graphic*>(c.get()) || dynamic_cast<Selectable*>(c.get())) c->SetEnabled(enable);
    for (auto& child : node.Children()) EnableTree(*child, enable);
}
}  // namespace

void RecordButton::Describe(ComponentTypeBuilder<RecordButton>& t) {
    t.Field("_stage", &RecordButton::_stage)
        .Field("_seconds", &RecordButton::_seconds)
        .Field("_ring", &RecordButton::_ring)
        .Field("_stopMark", &RecordButton::_stopMark);
    t.Method("Toggle", &RecordButton::Toggle);
}

bool RecordButton::Recording() const { return _mine && Engine::Current().Service<SongRecorder>().Recording(); }

void RecordButton::Awake() {
    ApplyHidden(_stageLink.Of(*this).MiniGameShown());
    ShowProgress();
}

void RecordButton::Toggle() {
    if (_hidden) return;
    SongRecorder& recorder = Recorder();
    if (recorder.Recording()) {
        // This stops whatever the shared recorder is running, without asking _mine.
        recorder.Stop();
    } else {
        // _mine takes the result of Start, so a refused start does not count as recording. A
        // length of zero or less falls back to 16 seconds.
        _mine = recorder.Start(_stage, _seconds > 0 ? _seconds : DEFAULT_SECONDS);
    }
    ShowProgress();
}

void RecordButton::LateUpdate() {
    const bool hide = _stageLink.Of(*this).MiniGameShown();
    // A game opening over the stage ends the song there; it is kept.
    if (hide && Recording()) Recorder().Stop();
    ApplyHidden(hide);
    ShowProgress();
}

void RecordButton::OnDisable() {
    if (Recording()) Recorder().Stop();
}

void RecordButton::OnDestroy() {
    if (Recording()) Recorder().Stop();
}

void RecordButton::ApplyHidden(bool hide) {
    if (hide == _hidden) return;
    _hidden = hide;
    // Showing again enables every graphic below this node, idle dots included. The reset of _lit
    // makes the next ShowProgress set them right.
    EnableTree(*GetNode(), !hide);
    _lit = -1;  // the ring shows its state again once back
}

void RecordButton::ShowProgress() {
    if (_hidden) return;
    const bool recording = Recording();
    Node* ring = _ring.Get();
    const int dots = ring ? int(ring->Children().size()) : 0;
    // The small addition keeps rounding from losing a dot: with 10 dots, a progress of 0.3 that
    // multiplies out to 2.9999999 still lights 3.
    const int lit = recording ? int(std::floor(Recorder().Progress() * float(dots) + 1e-4f)) : 0;
    // Idle is -2, apart from 0 lit dots while recording and from -1, which matches no state and so
    // forces a redraw.
    const int state = recording ? lit : -2;
    if (state == _lit) return;
    _lit = state;
    if (ring) {
        for (int i = 0; i < dots; ++i) {
            Node& dot = *ring->Children()[size_t(i)];
            if (auto* image = dot.GetComponent<Image>()) {
                image->SetEnabled(recording);
                image->SetColor(i < lit ? DOT_LIT : DOT_UNLIT);
            }
        }
    }
    if (Node* stop = _stopMark.Get())
        if (auto* image = stop->GetComponent<Image>()) image->SetEnabled(recording);
}

}  // namespace bs
