#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "tools/rigs/RigBuilder.h"

namespace bs::rigs {

enum class BodyShape { Round, Tall, Small, Wide, Pear, Boxy };
enum class Hair {
    None, Spikes, Tuft, Antennae, Leaf, Bow, TopHat, Cap, Bun, Curls, Horns, Ears, Slick, Beret, Curl, Crown, Beanie, Crest
};
enum class Mouth { Smile, Open, Blow, Grin, Pucker };
enum class Side { Left, Right };  // as seen on screen

// What makes one musician look like itself.
struct Look {
    std::string name;
    uint32_t body = 0xff8800;
    uint32_t belly = 0;  // lighter tummy patch, 0 for none
    BodyShape shape = BodyShape::Round;
    Vector2 bodySize{120, 140};
    float legLength = 35;
    uint32_t skin = 0;  // a separate round head of this colour (people); 0: the face sits on the body
    float headRadius = 0;
    Hair hair = Hair::None;
    uint32_t hairColor = 0x333333;
    Mouth mouth = Mouth::Smile;
    int eyes = 2;            // 1, 2 or 3
    bool closedEyes = false;  // happy closed eyes (a player lost in the music)
    float offsetX = 0;        // moves the figure off the rig's origin to make room for its instrument
    uint32_t shoes = 0x3a3a5a;
    float upperArm = 38, foreArm = 36;
    float armWidth = 15;
};

// The rest pose and one key of an arm, by where its hand should be (body space).
struct Reach {
    float time;
    Vector2 hand;
    float handAngle = NAN;  // the hand's angle in body space (for things it holds); NaN: no hand key
    Curve curve = Curve::Smooth;
};

// A cartoon musician: body, face, legs and two-segment arms solved to hand targets.
//
// Bones: root > hips > body > (face > eyes, mouth), (head > face when there is a head), legL/legR >
// footL/footR, shoulderL/R > upperL/R > foreL/R > handL/R. Layers: legs 5, body 10, face 20-24,
// hair 26, arms 40 unless moved.
class Figure {
public:
    Figure(RigBuilder& rig, Look look);

    RigBuilder& Rig() { return _rig; }
    const Look& GetLook() const { return _look; }

    // Body, face and legs.
    void Build();
    // Arms with the hands resting at these body-space points.
    void BuildArms(Reach left, Reach right, int layerLeft = 40, int layerRight = 40);

    // Body space: the body bone's origin is the middle of the body's bottom.
    float BodyWidth() const { return _look.bodySize.x; }
    float BodyHeight() const { return _look.bodySize.y; }
    Vector2 Shoulder(Side side) const;
    // The mouth in body space (for wind instruments and microphones).
    Vector2 MouthPoint() const;
    // The face bone ("face") origin in body space, and its bone.
    Vector2 FacePoint() const;
    std::string FaceParent() const { return _look.skin ? "head" : "body"; }
    // Where the hips (the body bone) sit in rig space.
    float HipHeight() const { return _look.legLength; }
    static const char* Suffix(Side s) { return s == Side::Left ? "L" : "R"; }

    // Rotate timelines for one arm that bring the hand through the given targets.
    void ArmKeys(AnimationBuilder& anim, Side side, const std::vector<Reach>& keys);

    // Shared motion: breathing, blinking and a gentle sway (idle); bouncing on every beat of 120 BPM,
    // a foot tap and a head bob (playing). `skip` lists bones the instrument animates itself.
    void IdleMotion(AnimationBuilder& anim, const std::vector<std::string>& skip = {});
    void PlayingMotion(AnimationBuilder& anim, const std::vector<std::string>& skip = {}, float bounce = 4);

private:
    struct ArmAngles {
        float upper, fore, hand;
    };
    ArmAngles Solve(Side side, Vector2 target, float handAngle, float previousUpper) const;
    void BuildBody();
    void BuildFace();
    void BuildHair(const std::string& bone, Vector2 top, float width);
    void BuildLegs();

    RigBuilder& _rig;
    Look _look;
    ArmAngles _rest[2] = {};
    bool _restHandKey[2] = {};
};

float Wrap180(float degrees);

}  // namespace bs::rigs
