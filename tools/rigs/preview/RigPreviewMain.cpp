// bs_rig_preview [--big] <rigs folder> <out.png> [names...]: a contact sheet for looking at rigs. One
// row per rig: idle at two moments, playing at six, then the locked look; --big draws three larger
// cells per rig (idle, playing, locked). Drawn with the offscreen backend
// at twice the size and scaled down, so edges come out smooth.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/rig/RigParser.h"
#include "engine/rig/RigPose.h"
#include "engine/rig/RigTessellator.h"

namespace fs = std::filesystem;
using namespace bs;

namespace {

// Each output pixel is averaged from SS by SS drawn pixels, so sizes and positions sent to the
// backend must carry this factor.
constexpr int SS = 2;

// One cell of a row. The animation is an index into the rig's list, where 0 is taken as idle and 1
// as playing.
struct Column {
    int animation;
    float time;
    RigMaterial material;
};

const std::vector<Column> BIG_COLUMNS = {
    {0, 0, RigMaterial::Default}, {1, 0.25f, RigMaterial::Default}, {0, 0, RigMaterial::Locked}};
const std::vector<Column> COLUMNS = {{0, 0, RigMaterial::Default},    {0, 1.0f, RigMaterial::Default},
                          {1, 0, RigMaterial::Default},    {1, 0.25f, RigMaterial::Default},
                          {1, 0.5f, RigMaterial::Default}, {1, 0.75f, RigMaterial::Default},
                          {1, 1.0f, RigMaterial::Default}, {1, 1.5f, RigMaterial::Default},
                          {0, 0, RigMaterial::Locked}};

// Averages each SS by SS block per channel. The division drops the remainder: four alphas of 255,
// 255, 0 and 0 add up to 510 and give 127.
Bitmap Downsample(const Bitmap& big) {
    Bitmap small(big.Width() / SS, big.Height() / SS);
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x) {
            int sum[4] = {};
            for (int dy = 0; dy < SS; ++dy)
                for (int dx = 0; dx < SS; ++dx) {
                    Rgba8 p = big.GetPixel(x * SS + dx, y * SS + dy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            int n = SS * SS;
            small.SetPixel(x, y, {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), uint8_t(sum[3] / n)});
        }
    return small;
}

}  // namespace

// Exit code 2 means bad arguments, 1 that a rig would not load or the picture would not save, and
// 0 success.
int main(int argc, char** argv) {
    bool big = argc > 1 && std::string(argv[1]) == "--big";
    // Shifting past the flag leaves the folder in argv[1], the picture in argv[2] and names from
    // argv[3] on in both modes.
    if (big) --argc, ++argv;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--big] <rigs folder> <out.png> [names...]\n", argv[0]);
        return 2;
    }
    const std::vector<Column>& columns = big ? BIG_COLUMNS : COLUMNS;
    const float zoom = big ? 1.8f : 1.0f;
    const int CELL_W = int(300 * zoom), CELL_H = int(300 * zoom);
    fs::path dir = argv[1];
    std::vector<std::string> names(argv + 3, argv + argc);
    if (names.empty())
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Folder listing order is unspecified, so sorting gives a steady sheet. Names typed on the
    // command line are sorted too, so their order is not kept.
    std::sort(names.begin(), names.end());

    const int cols = int(columns.size());
    OffscreenBackend backend(cols * CELL_W * SS, int(names.size()) * CELL_H * SS);
    backend.BeginFrame({0.93f, 0.95f, 1.0f, 1});
    DrawList list;
    int failures = 0;
    for (size_t row = 0; row < names.size(); ++row) {
        RigLoadResult r = LoadRigFile(dir / (names[row] + ".json"));
        if (!r) {
            std::fprintf(stderr, "%s\n", r.error().message.c_str());
            ++failures;
            // The row index still advances, so a failed rig leaves an empty row and the rest keep
            // their places.
            continue;
        }
        RigPose pose(*r);
        for (int c = 0; c < cols; ++c) {
            const Column& col = columns[size_t(c)];
            // A rig with too few animations shows its setup pose instead of being indexed out of
            // range.
            if (col.animation < (*r)->AnimationCount())
                pose.Sample((*r)->Animations()[size_t(col.animation)], col.time, true);
            else
                pose.SetToSetupPose(), pose.UpdateWorld();
            // Feet 20 pixels above the cell's bottom, centred.
            float ox = (float(c) + 0.5f) * CELL_W * SS, oy = (float(row) + 1) * CELL_H * SS - 20 * SS;
            // Draw is given the whole list, so leftovers would paint earlier cells again.
            list.Clear();
            // A floor shadow, so the feet read as standing.
            for (int i = 0; i < 24; ++i) {
                float a0 = 2 * PI * float(i) / 24, a1 = 2 * PI * float(i + 1) / 24;
                Color shadow{0, 0, 0, 0.12f};
                uint32_t v0 = list.AddVertex({{ox, oy}, shadow, {}});
                uint32_t v1 = list.AddVertex({{ox + std::cos(a0) * 70 * SS * zoom, oy + std::sin(a0) * 10 * SS * zoom}, shadow, {}});
                uint32_t v2 = list.AddVertex({{ox + std::cos(a1) * 70 * SS * zoom, oy + std::sin(a1) * 10 * SS * zoom}, shadow, {}});
                list.AddTriangle(v0, v1, v2);
            }
            RigDrawParams p;
            // Rig y points up and image y down, hence the minus. At zoom 1 a point 100 above the
            // feet lands 200 above oy here, and 100 above it after downsampling.
            p.rigToPixels = {SS * zoom, 0, 0, -SS * zoom, ox, oy};
            p.color = Color::White();
            p.material = col.material;
            TessellateRig(pose, p, list);
            backend.Draw(list);
        }
    }
    Bitmap frame;
    backend.ReadPixels(frame);
    std::string error;
    if (!Downsample(frame).SavePng(argv[2], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The sheet has been saved by now even if some rigs failed.
    return failures == 0 ? 0 : 1;
}
