#include <algorithm>

#include "engine/render/Bitmap.h"
#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

struct Box {
    double left, top, right, bottom;  // window pixels, top-left origin
};

// A node's rect in window pixels, from the dump's world position, pivot, size and scale.
Box NodeBox(const nlohmann::json& node, int width, int height) {
    const double perUnit = height / 10.0;  // the lossy scale turns UI units into world units
    const double w = node["size"][0].get<double>() * node["lossyScale"][0].get<double>() * perUnit;
    const double h = node["size"][1].get<double>() * node["lossyScale"][1].get<double>() * perUnit;
    const double px = node["pivot"][0].get<double>(), py = node["pivot"][1].get<double>();
    const double x = node["position"][0].get<double>() * perUnit + width / 2.0;
    const double y = height / 2.0 - node["position"][1].get<double>() * perUnit;
    return {x - px * w, y - (1 - py) * h, x + (1 - px) * w, y + py * h};
}

// The box a spot's collider covers (what a finger must reach), centred on the node plus its offset.
Box ColliderBox(const nlohmann::json& node, const nlohmann::json& collider, int width, int height) {
    const double perUnit = height / 10.0;
    const double w = collider["fields"]["size"][0].get<double>() * node["lossyScale"][0].get<double>() * perUnit;
    const double h = collider["fields"]["size"][1].get<double>() * node["lossyScale"][1].get<double>() * perUnit;
    const double ox = collider["fields"]["offset"][0].get<double>() * node["lossyScale"][0].get<double>() * perUnit;
    const double oy = collider["fields"]["offset"][1].get<double>() * node["lossyScale"][1].get<double>() * perUnit;
    const double x = node["position"][0].get<double>() * perUnit + width / 2.0 + ox;
    const double y = height / 2.0 - node["position"][1].get<double>() * perUnit - oy;
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

::testing::AssertionResult Inside(const Box& b, double left, double right, int height) {
    if (b.left >= left && b.right <= right && b.top >= 0 && b.bottom <= height) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom
                                         << " leaves x " << left << ".." << right << ", y 0.." << height;
}

// The New York backdrop (1920 x 1080) has curtains whose inner edges stand at x = 170 and 1750 of the
// picture. Scaled to cover the window and centred, that is where they fall in window pixels.
std::pair<double, double> CurtainOpening(int width, int height) {
    const double scale = std::max(width / 1920.0, height / 1080.0);
    const double crop = (1920 * scale - width) / 2;
    return {170 * scale - crop, 1750 * scale - crop};
}

const int WINDOW_SHAPES[][2] = {{1728, 1080}, {1920, 1080}, {2520, 1080}};  // 16:10, 16:9, 21:9

// From 16:10 to 21:9 every spot (its touch area and its platform) and the carousel stay inside the
// window, and on the curtained stage nothing a child must touch is under a curtain.
TEST_F(PlayerRunTest, SpotsAndCarouselStayInsideTheWindowFrom16By10To21By9) {
    for (const char* stage : {"NewYork", "Lava", "Sea", "Christmas"})
        for (auto& shape : WINDOW_SHAPES) {
            const int width = shape[0], height = shape[1];
            SCOPED_TRACE(std::string(stage) + " at " + std::to_string(width) + "x" + std::to_string(height));
            ASSERT_EQ(Run(std::string("--scene ") + stage + " --seconds 2 --dump " + Path("d.json"), width, height), 0);
            nlohmann::json dump = ReadJson(Path("d.json"));
            double left = 0, right = width;
            if (std::string(stage) == "NewYork") std::tie(left, right) = CurtainOpening(width, height);
            int spots = 0;
            for (auto& node : dump["scenes"][0]["nodes"]) {
                if (!Component(node, "DragNDropSpot")) continue;
                ++spots;
                const std::string path = node["path"];
                EXPECT_TRUE(
                    Inside(ColliderBox(node, *Component(node, "BoxCollider2D"), width, height), left, right, height))
                    << path << " touch area";
                const nlohmann::json* platform = FindPath(dump, path + "/Platform");
                ASSERT_NE(platform, nullptr) << path;
                EXPECT_TRUE(Inside(NodeBox(*platform, width, height), 0, width, height)) << path << " platform";
            }
            EXPECT_EQ(spots, 8);
            const nlohmann::json* carousel = FindPath(dump, "Canvas/Carousel");
            ASSERT_NE(carousel, nullptr);
            EXPECT_TRUE(Inside(NodeBox(*carousel, width, height), -0.5, width + 0.5, height)) << "carousel";
        }
}

// The backdrop keeps its proportions: scaled to cover the window and cropped at the edges, not
// stretched on each axis. The curtain's golden tie-back (x 55..145, y 600..622 of the picture) shows
// where a stretched picture would put curtain cloth.
TEST_F(PlayerRunTest, TheBackdropCoversTheWindowKeepingItsProportions) {
    struct Case {
        int width, height;
        int x, y;  // a window pixel inside the covering picture's tie-back, on the cloth when stretched
    };
    const Case cases[] = {{2520, 1080, 131, 633}, {1728, 1080, 20, 611}, {1920, 1080, 100, 611}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_EQ(Run("--scene NewYork --seconds 0.5 --screenshot " + Path("s.png"), c.width, c.height), 0);
        BitmapResult shot = Bitmap::LoadPng(Path("s.png"));
        ASSERT_TRUE(shot) << shot.error().message;
        ASSERT_EQ(shot->Width(), c.width);
        const uint8_t* p = shot->Data() + 4 * (size_t(c.y) * size_t(c.width) + size_t(c.x));
        const int tie[3] = {0xf2, 0xc1, 0x4e};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(int(p[k]), tie[k], 40) << "channel " << k << " at " << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace bs
