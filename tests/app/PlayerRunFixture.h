#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bs {

// Runs the real player binary headless, as a person would from the command line, in a scratch folder.
class PlayerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bandstage-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string Binary() { return std::string(BS_BUILD_DIR) + "/app/bandstage"; }
    // The player's exit code; what it printed is in Output().
    int RunRaw(const std::string& args, const std::string& prefix = "") {
        std::string cmd = "cd " + dir + " && " + prefix + " " + Binary() + " " + args + " > " + dir + "/out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(const std::string& args, int width = 1920, int height = 1080) {
        return RunRaw("--headless --window " + std::to_string(width) + "x" + std::to_string(height) + " --data-dir " +
                      dir + "/data " + args);
    }
    std::string Output() const { return ReadText(dir + "/out.txt"); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    void WriteScript(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static nlohmann::json ReadJson(const std::string& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in);
    }
    // The dumped node that carries a component of this type whose field has this value.
    static const nlohmann::json* FindNode(const nlohmann::json& dump, const std::string& type, const std::string& field,
                                          const nlohmann::json& value) {
        for (auto& scene : dump["scenes"])
            for (auto& node : scene["nodes"])
                for (auto& c : node["components"])
                    if (c["type"] == type && c["fields"].contains(field) && c["fields"][field] == value) return &node;
        return nullptr;
    }
    static const nlohmann::json* FindPath(const nlohmann::json& dump, const std::string& path) {
        for (auto& scene : dump["scenes"])
            for (auto& node : scene["nodes"])
                if (node["path"] == path) return &node;
        return nullptr;
    }
    static const nlohmann::json* Component(const nlohmann::json& node, const std::string& type) {
        for (auto& c : node["components"])
            if (c["type"] == type) return &c;
        return nullptr;
    }
    // World point -> window pixels (top-left origin): the camera shows 10 world units of height.
    static std::pair<int, int> Window(const nlohmann::json& node, int width = 1920, int height = 1080) {
        double perUnit = height / 10.0;
        double x = node["position"][0].get<double>() * perUnit + width / 2.0;
        double y = height / 2.0 - node["position"][1].get<double>() * perUnit;
        return {int(std::lround(x)), int(std::lround(y))};
    }
    // A script line dragging this musician from where it waits onto that node (both read from a dump).
    static std::string DragLines(const nlohmann::json& from, const nlohmann::json& to) {
        auto [cx, cy] = Window(from);
        auto [sx, sy] = Window(to);
        std::ostringstream s;
        s << "press " << cx << " " << cy << "\nmove " << cx << " " << (cy - 200) << " 0.3\nmove " << sx << " " << sy
          << " 0.3\nrelease\n";
        return s.str();
    }
    static double Rms(const std::vector<float>& samples, size_t from, size_t to, size_t stride = 1) {
        double sum = 0;
        size_t n = 0;
        for (size_t i = from; i < to && i < samples.size(); i += stride, ++n) sum += double(samples[i]) * samples[i];
        return n ? std::sqrt(sum / double(n)) : 0;
    }

    std::string dir;
};

}  // namespace bs
