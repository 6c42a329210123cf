#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/ComponentRegistry.h"
#include "engine/io/Resources.h"
#include "engine/math/Color.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bs-io-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& relative) const { return _path + "/" + relative; }

    // Writes a file below the folder, making its folders.
    std::string Write(const std::string& relative, const std::string& content) const {
        std::filesystem::path p = std::filesystem::path(_path) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    std::string _path;
};

// Sets (or with nullopt unsets) an environment variable and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name.c_str(), _old->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

// A text asset: its path and content. Its loader counts loads and notes the loading thread.
struct TextAsset {
    std::string path;
    std::string text;
    const std::string& AssetPath() const { return path; }
};

// A component with one field of each kind the loader must handle.
class Probe : public Component {
public:
    int _count = 0;
    float _speed = 0;
    bool _loud = false;
    std::string _label;
    Vector2 _offset{};
    Color _tint{1, 1, 1, 1};
    Ref<Node> _target;
    Ref<Probe> _peer;
    std::shared_ptr<const TextAsset> _clip;
    TemplatePtr _spawn;
    int _awakeCount = -1;        // state: _count as Awake saw it
    bool _awakeSawTarget = false;

    void Awake() override {
        _awakeCount = _count;
        _awakeSawTarget = bool(_target);
    }

    static void Describe(ComponentTypeBuilder<Probe>& t) {
        t.Field("_count", &Probe::_count)
            .Field("_speed", &Probe::_speed)
            .Field("_loud", &Probe::_loud)
            .Field("_label", &Probe::_label)
            .Field("_offset", &Probe::_offset)
            .Field("_tint", &Probe::_tint)
            .Field("_target", &Probe::_target)
            .Field("_peer", &Probe::_peer)
            .Field("_clip", &Probe::_clip)
            .Field("_spawn", &Probe::_spawn)
            .State("_awakeCount", &Probe::_awakeCount);
    }
};

// Refuses to load with its range upside down.
class Range : public Component {
public:
    int _min = 0;
    int _max = 0;
    void CheckSceneData(std::vector<std::string>& problems) const override {
        if (_min > _max) problems.push_back("_min is above _max");
    }
};

// What the text-asset loader saw. Globals: the registered loader outlives any one test.
struct TextLoads {
    static inline std::atomic<int> count{0};
    static inline std::atomic<bool> offMainThread{false};
    static inline std::atomic<bool> open{true};  // while false, the loader waits (a slow decode)
    static inline std::thread::id mainThread;
    static void Open() {
        open = true;
        open.notify_all();
    }
};

// Asset folders in a temporary root, the test components registered, and a text-asset loader for ".txt"
// (a file starting with "broken" fails to load).
class AssetsFixture : public EngineFixture {
protected:
    AssetsFixture() {
        Resources::SetRoots({assets.Path()});
        ComponentRegistry::Register<Probe>("Probe", [](auto& t) { Probe::Describe(t); });
        ComponentRegistry::Register<Range>("Range", [](auto& t) { t.Field("_min", &Range::_min).Field("_max", &Range::_max); });
        TextLoads::count = 0;
        TextLoads::offMainThread = false;
        TextLoads::open = true;
        TextLoads::mainThread = std::this_thread::get_id();
        Resources::RegisterLoader<TextAsset>(
            [](const std::string& full) -> Result<std::shared_ptr<const TextAsset>> {
                ++TextLoads::count;
                if (std::this_thread::get_id() != TextLoads::mainThread) TextLoads::offMainThread = true;
                TextLoads::open.wait(false);
                std::ifstream in(full, std::ios::binary);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (text.starts_with("broken")) return Error::In(ErrorKind::Format, "", "the text is broken");
                return std::make_shared<const TextAsset>(TextAsset{Resources::LoadingAssetPath(), text});
            },
            {".txt"});
    }
    ~AssetsFixture() override {
        TextLoads::Open();  // a load still waiting must finish before the engine goes
        Resources::UseDefaultRoots();
    }

    // Writes an asset file under the temporary root.
    std::string Asset(const std::string& relative, const std::string& content) { return assets.Write(relative, content); }

    TempDir assets;
};

}  // namespace bs::test
