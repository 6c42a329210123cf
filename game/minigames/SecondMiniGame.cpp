/*
 * Turns presses into bubbles that play the notes of the character who opened the game. Opening
 * looks up that character's instrument data, and each press then either taps the bubbles under the
 * pointer or makes a new one there, handing it the clips and the character type. Bubbles live
 * under _soundsRoot and are cleared when the panel has shrunk. A reopening during that shrink is
 * the special case: _closingBubbles separates the old bubbles from the new.
 */
#include "game/minigames/SecondMiniGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/EventSystem.h"
#include "game/minigames/DestroyChildren.h"
#include "game/minigames/InstrumentTable.h"
#include "game/minigames/MiniGameBubble.h"
#include "game/minigames/MiniGameDescribe.h"
#include "game/stage/CharacterBase.h"

namespace bs {

namespace {
// Gives Init something to refer to when there is no instrument data; both branches of the choice
// in MakeBubble are then existing vectors, and no temporary copy is made.
const std::vector<ClipPtr> NO_CLIPS;
}

void SecondMiniGame::Awake() {
    MiniGameBase::Awake();
    _bubbleLayer = Layers::NameToLayer("MiniGameObj");
}

void SecondMiniGame::ActivateMiniGame(DragNDropSpot* spot) {
    // The base call comes first because it stores the spot, through which ChooseInstrument finds
    // the opener.
    MiniGameBase::ActivateMiniGame(spot);
    // Opened again while the panel shrinks: that closing takes the bubbles there are now, and
    // leaves the ones this opening makes.
    _closingBubbles.clear();
    if (Node* root = _soundsRoot.Get())
        for (size_t i = 0; i < root->ChildCount(); ++i) _closingBubbles.emplace_back(root->Child(i));
    // Presses during the 0.5 s opening already play the opener's notes.
    ChooseInstrument(true);
}

// Reads the spot afresh when the panel has grown. The warning is left to the first lookup, so
// missing data is reported once per opening.
void SecondMiniGame::OnMiniGameActivated() { ChooseInstrument(false); }

void SecondMiniGame::ChooseInstrument(bool warn) {
    CharacterBase* opener = OpeningCharacter();
    if (!opener) return;
    if (InstrumentDataPtr data =
            FindInstrumentData(_instrumentsCharacterTypes, _instrumentsDatas, opener->CharacterType)) {
        _currentInstrData = std::move(data);
    } else if (warn) {
        Log::Warning(NoInstrumentDataMessage("bubbles game '" + GetNode()->Name() + "'", opener->CharacterType));
    }
}

// Without an event system the answer is false and the press goes to the bubbles.
bool SecondMiniGame::PressIsOnAControl() {
    const EventSystem* events = Engine::Current().FindService<EventSystem>();
    return events && events->IsPressing() && (events->PressedNode() || events->DragNode());
}

void SecondMiniGame::Update() {
    // IsActive drops as soon as closing starts, so presses on a shrinking panel make no bubbles
    // that the closing would have to remove.
    if (!IsActive || !Input::GetMouseButtonDown(0)) return;
    // The back button (or any control) takes its press; a bubble under it would play a note and
    // be gone with the closing.
    if (PressIsOnAControl()) return;
    _raycastHitsCache.fill(RaycastHit2D{});
    Camera* cam = Camera::Main();
    if (!cam) return;
    // Only the bubbles' layer: the stage's spots and musicians under the zoomed panel would
    // otherwise fill the three hits before the bubble under the finger.
    int count =
        Physics2D::GetRayIntersectionNonAlloc(cam->ScreenPointToRay(Input::MousePosition()), _raycastHitsCache.data(),
                                              HIT_CACHE_SIZE, Physics2D::INFINITE_DISTANCE, _bubbleLayer);
    // Overlapping bubbles under the pointer are all tapped, up to the size of the hit cache. A
    // bubble that is already popping ignores the tap but still sets the flag, so pressing on it
    // does not make a new one.
    bool tapped = false;
    for (int i = 0; i < count; ++i) {
        const RaycastHit2D& hit = _raycastHitsCache[size_t(i)];
        if (!hit.collider) continue;
        Node* node = hit.collider->GetNode();
        if (node->Layer() != _bubbleLayer) continue;
        if (MiniGameBubble* bubble = node->GetComponent<MiniGameBubble>()) {
            bubble->OnTap();
            tapped = true;
        }
    }
    if (!tapped) MakeBubble();
}

// Relies on Update having found a main camera. Only x and y come from the pointer; z stays as
// instantiated, which keeps the bubble at its template's depth under the root.
void SecondMiniGame::MakeBubble() {
    Node* bubble = bs::Instantiate(*_bubbleTemplate, _soundsRoot.Get());
    if (!bubble) return;
    Vector3 pointer = Input::MousePosition();
    Vector3 world = Camera::Main()->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    bubble->SetPosition({world.x, world.y, bubble->Position().z});
    CharacterBase* opener = OpeningCharacter();
    // With no character on the spot the bubble still needs a type to choose its picture, so a
    // fixed one stands in.
    CharacterType type = opener ? opener->CharacterType : CharacterType::Trambon;
    if (MiniGameBubble* b = bubble->GetComponent<MiniGameBubble>())
        b->Init(_currentInstrData ? _currentInstrData->NotesTracks : NO_CLIPS, type);
}

void SecondMiniGame::OnMiniGameDeactivated() {
    // Closed for good, everything under the root goes. If the game was reopened during the shrink,
    // IsActive is true again and only the bubbles noted at that reopening go: with three old and
    // two new ones, the two stay. The refs skip old bubbles that have popped meanwhile.
    if (!IsActive) {
        DestroyChildren(_soundsRoot.Get(), nullptr, DestroyTime::EndOfFrame);
    } else {
        for (Ref<Node>& bubble : _closingBubbles)
            if (Node* n = bubble.Get()) Object::Destroy(n);
    }
    _closingBubbles.clear();
}

void SecondMiniGame::CheckSceneData(std::vector<std::string>& problems) const {
    MiniGameBase::CheckSceneData(problems);
    if (!_bubbleTemplate) problems.push_back(Problem("has no bubble template"));
    // Bubbles size themselves to counter the panel's stretch, so under a root outside the panel
    // their proportions would be wrong, and they would not shrink with it on closing.
    if (!_soundsRoot)
        problems.push_back(Problem("has no root for its bubbles"));
    else if (!_soundsRoot->IsChildOf(GetNode()))
        problems.push_back(Problem("has its bubbles root '" + _soundsRoot->Name() + "' outside its panel"));
    CheckInstrumentTable(Problem("(bubbles)"), _instrumentsCharacterTypes, _instrumentsDatas, problems);
}

void SecondMiniGame::Describe(ComponentTypeBuilder<SecondMiniGame>& t) {
    DescribeBase(t);
    t.Field("_bubbleTemplate", &SecondMiniGame::_bubbleTemplate)
        .Field("_soundsRoot", &SecondMiniGame::_soundsRoot)
        .Field("_instrumentsCharacterTypes", &SecondMiniGame::_instrumentsCharacterTypes)
        .Field("_instrumentsDatas", &SecondMiniGame::_instrumentsDatas)
        .State("_currentInstrData", &SecondMiniGame::_currentInstrData);
}

}  // namespace bs
