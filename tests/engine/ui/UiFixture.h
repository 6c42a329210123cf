#pragma once
#include <string>
#include <vector>

#include "engine/input/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureProvider.h"
#include "engine/ui/UiComponents.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// A main camera at z = -10 and one root canvas. On the default 1920x1080 screen one UI unit is one
// pixel and the canvas centre is the screen centre, so tests can place things by hand.
class UiFixture : public EngineFixture {
protected:
    UiFixture() {
        RegisterUiComponents();
        cameraNode = MakeNode("Main Camera");
        cameraNode->SetLocalPosition({0, 0, -10});
        camera = cameraNode->AddComponent<Camera>();
        canvasNode = MakeNode("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
    }

    // A centred image of this size at this anchored position (UI units from the parent's centre).
    Image* AddImage(const char* name, Node* parent, Vector2 position = {}, Vector2 size = {100, 100}) {
        Node* n = MakeNode(name, parent ? parent : canvasNode);
        n->SetSizeDelta(size);
        n->SetAnchoredPosition(position);
        return n->AddComponent<Image>();
    }

    // Screen pixel of a canvas point given in UI units from the centre, on a 1920x1080 screen.
    static Vector2 At(float x, float y) { return {960 + x, 540 + y}; }

    void Click(Vector2 p) {
        PointerDown(p);
        Step();
        PointerUp(p);
        Step();
    }

    Node* cameraNode = nullptr;
    Camera* camera = nullptr;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

// Hands out fixed texture ids and measures text as half an em per character, one em tall.
class FakeTextures : public TextureProvider {
public:
    static constexpr TextureId SPRITE_TEXTURE = 7;
    static constexpr TextureId TEXT_TEXTURE = 9;

    TextureId SpriteTexture(const Sprite& sprite) override {
        spriteRequests.push_back(sprite.AssetPath());
        return SPRITE_TEXTURE;
    }
    RenderedText RenderText(const TextRequest& request) override {
        textRequests.push_back({std::string(request.text), request.pixelSize, request.wrapWidth, request.align});
        return {TEXT_TEXTURE, {float(request.text.size()) * request.pixelSize * 0.5f, request.pixelSize}};
    }

    struct TextCall {
        std::string text;
        float pixelSize;
        float wrapWidth;
        HorizontalAlign align;
    };
    std::vector<std::string> spriteRequests;
    std::vector<TextCall> textRequests;
};

}  // namespace bs::test
