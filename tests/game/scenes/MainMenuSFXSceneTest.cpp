#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/scenes/MainMenuSFX.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {
namespace {

// Two menus open at once (one in the scene kept across loads): each scene's pieces reach their own
// menu player, and a gone one is not replaced by the other scene's.
class MainMenuSFXSceneTest : public EngineFixture {
protected:
    MainMenuSFX* MakePlayer(const char* name, bool kept) {
        engine->BeginBuild();
        Node* n = MakeNode(name);
        if (kept) engine->Scenes().DontDestroyOnLoad(n);
        n->AddComponent<AudioSource>();
        auto* sfx = n->AddComponent<MainMenuSFX>();
        engine->EndBuild();
        return sfx;
    }
};

TEST_F(MainMenuSFXSceneTest, EachSceneReachesItsOwnPlayer) {
    MainMenuSFX* played = MakePlayer("Menu", false);
    Node* playedPiece = MakeNode("Preview", played->GetNode());
    MainMenuSFX* kept = MakePlayer("KeptMenu", true);
    Node* keptPiece = MakeNode("Preview", kept->GetNode());

    EXPECT_EQ(MainMenuSFX::Instance, kept) << "the static names the last one woken";
    EXPECT_EQ(MainMenuSFX::Of(playedPiece), played);
    EXPECT_EQ(MainMenuSFX::Of(keptPiece), kept);

    Object::Destroy(kept->GetNode());
    Step();
    EXPECT_EQ(MainMenuSFX::Instance, nullptr);
    EXPECT_EQ(MainMenuSFX::Of(playedPiece), played) << "the first scene's player is still its own";
    Node* lone = MakeNode("Elsewhere");
    engine->Scenes().DontDestroyOnLoad(lone);
    EXPECT_EQ(MainMenuSFX::Of(lone), nullptr) << "a scene without a player gets none, not another's";
}

}  // namespace
}  // namespace bs::test
