/*
 * Connects the engine's parts at start-up: component types, asset loaders and the services an
 * engine begins with. RegisterEngineTypes works through static calls and takes no engine, while
 * the two Install functions change just the engine they are given. Each loader is registered under
 * its asset type and turns a file path into a finished asset or an error.
 */
#include "engine/runtime/EngineSetup.h"

#include <memory>
#include <mutex>

#include "engine/anim/NodeAnimation.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/ClipLoader.h"
#include "engine/core/Engine.h"
#include "engine/input/InputComponents.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileSceneSource.h"
#include "engine/io/Resources.h"
#include "engine/io/TextAsset.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Bitmap.h"
#include "engine/rig/RigParser.h"
#include "engine/rig/RigRenderer.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiComponents.h"
#include "engine/video/VideoPlayer.h"

namespace bs {

void RegisterEngineTypes() {
    static std::once_flag once;
    // A thread that arrives while another is inside waits here until registration has finished, so
    // no caller goes on with half of the types known. If the body throws, the flag stays unset and
    // the next call runs it again from the top.
    std::call_once(once, [] {
        RegisterInputComponents();
        RegisterUiComponents();
        RegisterPhysicsComponents();
        RegisterRigComponents();
        RegisterAudioComponents();
        RegisterAnimComponents();
        RegisterTweenComponents();
        RegisterVideoComponents();

        Sprite::SetPngDecoder([](std::span<const uint8_t> bytes, DecodedImage& out, std::string& error) {
            // The sprite loader puts the file's path in front of the reason.
            BitmapResult r = Bitmap::LoadPngFromMemory(bytes, "");
            if (!r) {
                // On failure `out` stays untouched and the caller gets the reason alone.
                error = r.error().message;
                return false;
            }
            out.width = r->Width();
            out.height = r->Height();
            out.rgba = std::move(r->Pixels());
            return true;
        });
        Resources::RegisterLoader<Sprite>(
            [](const std::string& path) { return Sprite::Read(path, Resources::LoadingAssetPath()); }, {".png"});
        Resources::RegisterLoader<AudioClip>([](const std::string& path) { return LoadClip(path); },
                                             {".wav", ".flac", ".ogg"});
        // The scenes name their sounds as WAV; the installed game ships them as FLAC, the browser build as
        // Ogg Vorbis, under the same names.
        Resources::AllowStandIn(".wav", ".flac");
        Resources::AllowStandIn(".wav", ".ogg");
        Resources::RegisterLoader<TextAsset>(
            [](const std::string& path) -> Result<TextAssetPtr> {
                Result<std::string> bytes = ReadWholeFile(path);
                // A read failure is passed on as it came, so an unreadable file never turns into
                // an empty text asset.
                if (!bytes) return std::move(bytes).error();
                return std::make_shared<const TextAsset>(Resources::LoadingAssetPath(), std::move(*bytes));
            },
            {".mid", ".txt"});
        Resources::RegisterLoader<RigData>([](const std::string& path) { return LoadRigFile(path); });
    });
}

void InstallEngineServices(Engine& engine) {
    // Each service is checked by itself, so one that was set earlier stays in use and just the
    // absent one is made.
    if (!engine.FindService<EventSystem>()) engine.SetService(std::make_unique<EventSystem>());
    if (!engine.FindService<PhysicsWorld>()) engine.SetService(std::make_unique<PhysicsWorld>());
}

void InstallSceneFiles(Engine& engine) { engine.Scenes().SetSource(std::make_unique<FileSceneSource>()); }

}  // namespace bs
