#include "engine/platform/HouseAds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "engine/platform/OverlayWidgets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace bs {

namespace {

// The names are also the picture file names under sprites/backgrounds, and their number must match
// the "% 4" in ShowInterstitial.
const char* const STAGES[] = {"NewYork", "Lava", "Sea", "Christmas"};

void Stretch(Node* n) {
    n->SetAnchorMin({0, 0});
    n->SetAnchorMax({1, 1});
    n->SetSizeDelta({0, 0});
}

// A root of its own that survives scene loads, laid out over the whole window and drawn above every
// scene canvas.
Node* OverlayRoot(const char* name, int sortingOrder) {
    Node* root = Node::Create(name);
    Engine::Current().Scenes().DontDestroyOnLoad(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->coversWindow = true;
    return root;
}

// Keeps the banner's strip out of the game: while it shows, the engine keeps the strip's height clear
// at the bottom of the window and the game lays itself out above it. The strip is as tall as the
// window asks (its canvas scales with the window's height) and never wider than the window.
class BannerStrip : public Component {
public:
    void LateUpdate() override { Fit(); }
    void OnDisable() override { Engine::Current().SetBottomInset(0); }
    void OnDestroy() override {
        if (Engine::HasCurrent()) Engine::Current().SetBottomInset(0);
    }
    void Fit() {
        Node* root = GetNode();
        Canvas* canvas = root->GetComponent<Canvas>();
        Node* strip = _strip.Get();
        if (!canvas || !strip) return;
        canvas->RefreshLayout();
        const float width = std::min(_size.x, root->GetRect().width);
        if (strip->SizeDelta().x != width) strip->SetSizeDelta({width, _size.y});
        Engine::Current().SetBottomInset(int(std::ceil(_size.y * canvas->ScaleFactor())));
    }
    Ref<Node> _strip;
    Vector2 _size;  // UI units
};

// The bottom-centre strip: one of our stages and the game's name.
class HouseBanner : public AdBannerView {
public:
    HouseBanner(AdManager& manager, AdSize size, AdPosition position)
        : _manager(manager), _size(size), _position(position) {}
    // Scene loads leave the strip's root alone, so the view has to remove it. The engine is
    // checked first because the view may be destroyed after it.
    ~HouseBanner() override {
        if (Engine::HasCurrent())
            if (Node* n = _node.Get()) Object::Destroy(n);
    }

    void Load() override {
        if (!_node) Build();
        _loaded = true;
        if (_visible) SetVisible(true);
        _manager.Post([cb = onLoaded] {
            if (cb) cb();
        });
    }
    void SetVisible(bool visible) override {
        _visible = visible;
        Node* n = _node.Get();
        if (!n) return;
        // The picture is decoded when the strip first shows, not in the first frame of the game.
        if (Image* back = _back.Get(); back && visible && _loaded && !back->sprite)
            back->sprite = Resources::Load<Sprite>(PICTURE);
        n->SetActive(visible && _loaded);
        // The game moves up at once, in the frame the strip appears, not one frame later.
        if (BannerStrip* fit = n->GetComponent<BannerStrip>(); fit && n->ActiveInHierarchy()) fit->Fit();
    }
    bool IsVisible() const override { return _visible && _loaded; }
    bool IsLoaded() const override { return _loaded; }
    AdPosition Position() const override { return _position; }

private:
    void Build() {
        Node* root = OverlayRoot("HouseBanner", HouseAdManager::BANNER_SORTING_ORDER);
        Node* strip = Node::Create("Strip", root);
        float bottom = _position == AdPosition::BottomCenter ? 0.0f : 1.0f;
        strip->SetAnchorMin({0.5f, bottom});
        strip->SetAnchorMax({0.5f, bottom});
        strip->SetPivot({0.5f, bottom});
        // Points to UI units: the 1080-unit-tall canvas stands for a phone about 360 points tall.
        const Vector2 size{float(_size.width) * 3, float(_size.height) * 3};
        strip->SetSizeDelta(size);
        // Only a bottom banner takes space from the game; the game has no top banner.
        if (_position == AdPosition::BottomCenter) {
            auto* fit = root->AddComponent<BannerStrip>();
            fit->_strip = strip;
            fit->_size = size;
        }
        Image* back = strip->AddComponent<Image>();
        back->SetColor({0.75f, 0.75f, 0.75f, 1});
        _back = back;
        AddCentredLabel(strip, "Caption", "Bandstage: four stages, one band", 44, {1, 1, 1, 1});
        root->SetActive(_visible);
        _node = root;
    }

    AdManager& _manager;
    AdSize _size;
    AdPosition _position;
    static constexpr const char* PICTURE = "sprites/backgrounds/Sea.png";
    Ref<Node> _node;
    Ref<Image> _back;
    bool _loaded = false;
    bool _visible = false;
};

}  // namespace

bool HouseAdManager::IsInterstitialReady() const {
    return IsInitialized() && IsFormatEnabled(AdFormat::Interstitial) && !_shown;
}

void HouseAdManager::ShowInterstitial() {
    double now = Time::UnscaledTimeSinceStart();
    // The interval runs from the last close, not from the last show. Since _lastClosed starts at
    // -1e9, a first ad asked for at 5 seconds sees a gap of about a billion seconds.
    // IsInterstitialReady leaves the interval out, so it can say true and the show still be
    // refused here.
    if (!IsInterstitialReady() || now - _lastClosed < InterstitialInterval()) {
        Post([cb = interstitial.onFailedToShow] {
            if (cb) cb("not ready");
        });
        return;
    }
    // Counts 0 to 3 pick NewYork, Lava, Sea and Christmas; the fifth ad starts over with NewYork.
    // Refused shows return earlier and do not use up a stage.
    const char* stage = STAGES[_count % 4];
    ++_count;

    Node* root = OverlayRoot("HouseInterstitial", SORTING_ORDER);
    Stretch(root);
    Node* picture = AddStretchedChild(root, "Picture");
    Image* image = picture->AddComponent<Image>();
    image->sprite = Resources::Load<Sprite>(std::string("sprites/backgrounds/") + stage + ".png");
    // The click listeners below capture this bare pointer; their buttons sit under the same root
    // as the component.
    auto* view = root->AddComponent<HouseInterstitial>();
    view->manager = this;
    picture->AddComponent<Button>()->onClick.AddListener([view] { view->Click(); });
    // Raising the lower anchor to 0.75 confines the caption to the top quarter of the picture.
    AddCentredLabel(picture, "Caption", "Four stages, one band: play them all!", 72, {1, 1, 1, 1})
        ->GetNode()
        ->SetAnchorMin({0, 0.75f});

    Node* close = Node::Create("Close", root);
    close->SetAnchorMin({1, 1});
    close->SetAnchorMax({1, 1});
    close->SetPivot({1, 1});
    close->SetAnchoredPosition({-40, -40});
    close->SetSizeDelta({140, 140});
    Image* disc = close->AddComponent<Image>();
    disc->sprite = Sprite::Shape(ShapeKind::Ellipse, 140, 140);
    disc->SetColor({0.1f, 0.1f, 0.12f, 0.85f});
    close->AddComponent<Button>()->onClick.AddListener([view] { view->Close(); });
    AddCentredLabel(close, "X", "X", 72, {1, 1, 1, 1});
    // Hidden until the delay is over. The component that reveals it sits on the root, which stays
    // active, so its Update goes on counting.
    close->SetActive(false);
    view->closeButton = close;

    _shown = root;
    Post([cb = interstitial.onShown] {
        if (cb) cb();
    });
}

// The close time and the freed slot are recorded before the callback is posted, so a game that
// asks for the next ad from onClosed already meets the new interval.
void HouseAdManager::OnClosed() {
    _lastClosed = Time::UnscaledTimeSinceStart();
    _shown = {};
    Post([cb = interstitial.onClosed] {
        if (cb) cb();
    });
}

// The view keeps a reference to this manager and posts through it, so the manager must outlive the
// view.
std::unique_ptr<AdBannerView> HouseAdManager::CreateBanner(AdSize size, AdPosition position) {
    return std::make_unique<HouseBanner>(*this, size, position);
}

void HouseInterstitial::Update() {
    // Unscaled time, so slowing or pausing the game behind the ad does not delay the close button.
    elapsed += Time::UnscaledDeltaTime();
    if (elapsed >= HouseAdManager::CLOSE_DELAY)
        if (Node* c = closeButton.Get(); c && !c->ActiveSelf()) c->SetActive(true);
}

bool HouseInterstitial::CloseVisible() const {
    Node* c = closeButton.Get();
    return c && c->ActiveSelf();
}

// Does nothing until the button is revealed, so a direct call has to wait out the delay as well.
void HouseInterstitial::Close() {
    if (!CloseVisible()) return;
    // Copied first, because this component belongs to the node about to be destroyed. The manager
    // may have been replaced while the ad was up, so its address is compared with the current one
    // before it is followed.
    HouseAdManager* m = manager;
    Object::Destroy(GetNode());
    if (m && AdMediation::Current() == m) m->OnClosed();
}

// A tap leaves the ad open and its timer running; only Close takes it down.
void HouseInterstitial::Click() {
    if (manager && AdMediation::Current() == manager)
        manager->Post([cb = manager->interstitial.onClicked] {
            if (cb) cb();
        });
}

}  // namespace bs
