/*
 * Passes a song file from the program's file system to the browser, as a shared file or as a
 * download. Save and Share both go through one JavaScript function, whose share flag decides
 * whether the share sheet is tried before the download. Outside a browser build nothing is handed
 * over and both calls return false.
 */
#include "engine/platform/SongShare.h"

#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, bs_song_can_share_files, (), {
    try {
        if (!navigator.share || !navigator.canShare || typeof File === 'undefined') return 0;
        // The browser judges the actual files it is given, so a one-byte file of the same type as
        // a real song stands in for one.
        var probe = new File([new Uint8Array(1)], 'song.ogg', {type: 'audio/ogg'});
        return navigator.canShare({files: [probe]}) ? 1 : 0;
    } catch (e) { return 0; }
});

EM_JS(int, bs_song_hand_over, (const char* path, const char* name, const char* title, int share), {
    try {
        var bytes = FS.readFile(UTF8ToString(path));
        var fileName = UTF8ToString(name);
        var blob = new Blob([bytes], {type: 'audio/ogg'});
        if (share && navigator.share && typeof File !== 'undefined') {
            var file = new File([blob], fileName, {type: 'audio/ogg'});
            if (navigator.canShare && navigator.canShare({files: [file]})) {
                // The promise settles after this function has returned 1, so success means the
                // sheet was requested, not that the song was sent. A later rejection, such as a
                // dismissed sheet, is only logged and starts no download.
                navigator.share({files: [file], title: UTF8ToString(title)}).catch(function (e) {
                    console.log('the song was not shared: ' + e);
                });
                return 1;
            }
        }
        // Reached when sharing was not asked for or the browser refuses this file: a temporary
        // link with a download name is clicked by script.
        var url = URL.createObjectURL(blob);
        var a = document.createElement('a');
        a.href = url;
        a.download = fileName;
        document.body.appendChild(a);
        a.click();
        a.remove();
        // The download may still be reading the blob after the click, so its URL is released only
        // after 60000 ms, one minute.
        setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
        if (window.bandstageSongsHandedOver) window.bandstageSongsHandedOver.push(fileName);
        return 1;
    } catch (e) {
        console.warn('the song could not be saved: ' + e);
        return 0;
    }
});
// clang-format on
#endif

namespace bs {

#ifdef __EMSCRIPTEN__
bool SongShare::Available() { return true; }
bool SongShare::CanShareFiles() { return bs_song_can_share_files() != 0; }
bool SongShare::Save(const std::string& path, const std::string& fileName) {
    if (bs_song_hand_over(path.c_str(), fileName.c_str(), "", 0)) return true;
    Log::Warning("recordings: " + fileName + " could not be saved");
    return false;
}
bool SongShare::Share(const std::string& path, const std::string& fileName, const std::string& title) {
    if (bs_song_hand_over(path.c_str(), fileName.c_str(), title.c_str(), 1)) return true;
    Log::Warning("recordings: " + fileName + " could not be shared");
    return false;
}
#else
bool SongShare::Available() { return false; }
bool SongShare::CanShareFiles() { return false; }
bool SongShare::Save(const std::string&, const std::string& fileName) {
    Log::Info("recordings: " + fileName + " stays in the recordings folder (saving is for the page)");
    return false;
}
// Takes the same fallback as in the browser, so here it logs the Save message and returns false.
bool SongShare::Share(const std::string& path, const std::string& fileName, const std::string&) {
    return Save(path, fileName);
}
#endif

}  // namespace bs
