#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "game/stage/CharacterType.h"
#include "game/stage/StageContext.h"

namespace bs {

class AudioSource;
class BoxCollider2D;
class Canvas;
class DragNDropSpot;
class Image;
class RigRenderer;

// One musician of the band: its place (carousel or spot), lock look, tap feedback, ducking, the
// moves between carousel and spots and the unlock reveal. Its instrument loop plays from the scene
// start; the character is heard because its volume goes up on a spot.
class CharacterBase : public Component {
public:
    // The stage this component belongs to (its scene's), taken when it wakes.
    StageContext& Stage() const { return _stage.Of(*this); }

    // --- fields, in declared order ---
    bs::CharacterType CharacterType = bs::CharacterType::Trambon;
    Node* RectTransform() const { return _rectTransform; }
    Ref<DragNDropSpot> CurrentSpot;

    // Where the character left the carousel (recorded by StartDrag and the reveal); the slot chosen
    // by BackToCarousel, or -1 (append at the end), overwrites the sibling index. Read-only: the
    // moves pass a slot to each other explicitly.
    Vector3 DragStartPos() const { return _dragStart.position; }
    Node* DragStartParent() const { return _dragStart.parent.Get(); }
    int DragStartSiblingIndex() const { return _dragStart.siblingIndex; }

    // --- properties ---
    CharacterPlace Place() const { return _place; }
    void SetPlace(CharacterPlace place);
    bool IsLocked() const { return _isLocked; }
    void SetIsLocked(bool locked);
    AudioSource* GetAudioSource() const;
    RigRenderer* Rig() const { return _rig.Get(); }
    Vector3 InitialScale() const { return _initialScale; }
    Image* LockImage() const;
    bool IsRevealing() const { return _revealing; }
    // How often the place has been played (volume and animation) and how many volume changes the
    // character has sent its audio player, since the scene began: a move plays its place once, so a
    // drop is one of each for every character it moves.
    unsigned PlaceChanges() const { return _placeChanges; }
    unsigned VolumeCommands() const { return _volumeCommands; }

    // --- tap, drag, ducking ---
    void OnTap();
    void CancelDrag();
    void StartDrag();
    void MuteAudio(bool forceMute);
    void UnmuteAudio();
    void SetOpacity(bool flag);

    // --- moves between carousel and spots ---
    void EndDrag(DragNDropSpot* spot, std::optional<Vector3> dragEndPos);
    void BackToCarousel(std::optional<Vector3> dragEndPos, CharacterBase* whoReplaced);
    void ForceBackToCarousel();

    // --- unlock reveal ---
    void OnUnlock();
    void TryUnlock() { OnUnlock(); }

    // Pan of each spot channel (0..7); other channels change nothing.
    static std::optional<float> ChannelPan(int channel);

    // Takes its scene's stage now: a musician kept across a load still plays on the stage it woke on.
    void Awake() override { Stage(); }
    void Start() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<CharacterBase>& t);

private:
    // A place in the carousel's row: the parent, anchors, anchored position and child index a
    // character had there.
    struct CarouselSlot {
        Ref<Node> parent;
        Vector2 anchorMin{}, anchorMax{};
        Vector3 position{};
        int siblingIndex = 0;
    };
    // Where a move puts the character, worked out before anything changes and then applied once by
    // Land: on a spot, into a recorded slot of the row, gliding into the row where it was let go,
    // or at the row's end.
    struct Landing {
        enum class Where { Spot, Slot, IntoRowAt, RowEnd };
        Where where = Where::RowEnd;
        DragNDropSpot* spot = nullptr;  // Spot
        bool closeGap = false;          // Spot: it came out of the row, which closes the gap it left
        CarouselSlot slot;              // Slot: its own slot, or the one a newcomer left (a swap)
        bool resetScale = false;        // Slot: back to its initial size first
        Vector3 point{};                // IntoRowAt: the release point over the row
        bool slideIn = false;           // RowEnd: the row takes it in with a slide
    };
    void RecordDragStart();
    void SetUp();

    // --- the moves: where to, then there ---
    Landing RowLanding(std::optional<Vector3> dragEndPos, const CharacterBase* whoReplaced) const;
    void Land(const Landing& to);
    void LeaveSpot();
    void SetOnSpot(DragNDropSpot* spot);      // the node under the spot's anchor
    void TakeSlot(const CarouselSlot& slot);  // the node back into a place of the row
    int GlideIntoRow(Vector3 dragEndPos);     // the node towards the row's gap; the gap's index

    // --- what its place sounds and looks like: pan, volume, animation, size ---
    void ApplySound(int spotChannel);
    void PlayPlace();
    void SendVolume(float volume);
    void ResetScale();

    Routine Reveal();

    Node* _rectTransform = nullptr;
    Ref<RigRenderer> _rig;
    Color _defaultColor{};
    Ref<AudioSource> _audioSource;
    Ref<BoxCollider2D> _boxCollider;
    CharacterPlace _place = CharacterPlace::InCarousel;
    Vector3 _initialScale{1, 1, 1};
    float _lastVolume = 0;
    TweenHandle _scaleTween;
    std::string _locked = "locked";
    std::string _default = "default";
    Ref<Image> _lockImage;
    bool _isLocked = false;
    Ref<Canvas> _temporaryCanvas;
    CarouselSlot _dragStart;
    bool _revealing = false;
    bool _setUp = false;
    // Which of the two place animations the rig was found to lack (bit 0 idle, bit 1 playing):
    // a broken rig is reported once per character, not at every drop.
    unsigned _missingAnimationsLogged = 0;
    unsigned _placeChanges = 0;
    unsigned _volumeCommands = 0;
    mutable StageLink _stage;
};

}  // namespace bs
