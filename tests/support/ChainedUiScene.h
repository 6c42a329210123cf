#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace bs::test {

// The engine-core frame scene, shared by the core frame benchmark and its allocation test so both
// look at the same work: a camera, one canvas and 2,000 UI nodes in chains of ten (every tenth node
// under the canvas, the others under the node before), the first 50 with a 40 x 40 coloured image,
// the first 100 gliding 300 units right over 2 s, out-quad, restarting forever.
struct ChainedUiScene {
    static constexpr int NODES = 2000;
    static constexpr int CHAIN = 10;
    static constexpr int IMAGES = 50;
    static constexpr int TWEENS = 100;
    static constexpr float GLIDE = 300;
    static constexpr float GLIDE_SECONDS = 2;

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    Node* nodes[NODES] = {};

    // Builds into the current engine's active scene.
    void Build() {
        Node* cam = Node::Create("Main Camera");
        cam->SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        Node* canvasNode = Node::Create("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
        for (int i = 0; i < NODES; ++i) {
            Node* parent = i % CHAIN == 0 ? canvasNode : nodes[i - 1];
            Node* n = Node::Create("Node " + std::to_string(i), parent);
            n->SetAnchoredPosition({float(i % 1920), float(7 * i % 1080)});
            if (i < IMAGES) {
                n->SetSizeDelta({40, 40});
                n->AddComponent<Image>()->SetColor({float(i) / IMAGES, 0.5f, 1 - float(i) / IMAGES, 1});
            }
            if (i < TWEENS) {
                Vector2 to = n->AnchoredPosition() + Vector2{GLIDE, 0};
                Tweens::AnchoredPosition(n, to, GLIDE_SECONDS).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Restart);
            }
            nodes[i] = n;
        }
    }
};

}  // namespace bs::test
