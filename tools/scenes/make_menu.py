#!/usr/bin/env python3
"""Writes the intro and the main menu (assets/scenes/Intro.json, assets/scenes/MainMenu.json).

The intro plays the intro video and hands over to the menu; from the second launch on a tap skips it.
The menu is a swipeable list of the four stages: each panel shows its stage with three of its
musicians playing and plays a taste of that stage's band when the list arrives on it; a tap on a panel
(or its pulsing play button) loads the stage, the layout for screens narrower than 1.76 on tablets.
Around it: page dots, previous/next (each hidden at the end it cannot leave), a guiding hand, a
settings panel for grown-ups with the privacy policy, the terms of use and full screen, the version and the review
prompt. Authored data: committed, not run by the build.
"""
import json
import os

from make_stages import STAGES, pad_name, service_nodes
from make_services import ad_banner_node, more_game_node
from scene_loader import MENU_SCENE, loader_root

INTRO_SCENE = "Intro"
INTRO_VIDEO = "video/Intro.mp4"  # made by the build (tools/video)
PRIVACY_URL = "https://bandstage.example/privacy"
TERMS_URL = "https://bandstage.example/terms"

LIST = "Canvas/List"
CONTENT = LIST + "/Viewport/Content"
SOUND = "Canvas/MenuSound:MainMenuSFX"
SETTINGS = "Canvas/SettingsPanel:Settings"

LABELS = {"NewYork": "New York", "Lava": "Lava", "Sea": "Sea", "Christmas": "Christmas"}
# Three of each stage's menu-sound musicians (tools/audio/MenuSounds.h) play in its preview.
PREVIEW_BANDS = {
    "NewYork": ["Trambon", "Pianino", "DrummerBoy"],
    "Lava": ["Elektrogitara", "Tuba", "BlupBasGitara"],
    "Sea": ["SaladUkulele", "PinkArfa", "YellowKlarnet"],
    "Christmas": ["Skripka", "RedAkkordeon", "Truba"],
}
PANEL_SIZE = [820, 500]
HAND_FROM, HAND_TO = [120, -150], [-280, -150]


def camera(colour):
    return {"name": "Main Camera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": colour}]}


def musician(i, name):
    return {"name": name, "anchoredPosition": [-260 + 220 * i, -130], "sizeDelta": [170, 200],
            "components": [{"type": "RigRenderer", "skeletonDataName": name, "startingAnimation": 1,
                            "startingLoop": True, "raycastTarget": False}]}


def panel(i, stage):
    me = "%s/Panel%d" % (CONTENT, i)
    load = [{"target": me + ":SceneInfo", "method": "LoadScene"}]
    return {
        "name": "Panel%d" % i,
        "components": [
            {"type": "Image", "sprite": "sprites/panel_frame.png"},
            {"type": "SceneInfo", "sceneName": stage, "sceneNamePad": pad_name(stage)},
            {"type": "MainMenuScenePreview", "_sfx": "audio/menu/%s.wav" % stage, "Default": i == 0},
            {"type": "Button", "onClick": load},
        ],
        "children": [
            {"name": "Picture", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-36, -36],
             "components": [{"type": "Image", "sprite": "sprites/backgrounds/%s.png" % stage, "raycastTarget": False}]},
            {"name": "Band", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "children": [musician(j, m) for j, m in enumerate(PREVIEW_BANDS[stage])]},
            {"name": "Label", "anchoredPosition": [0, 190], "sizeDelta": [600, 80],
             "components": [{"type": "Text", "text": LABELS[stage], "fontSize": 60, "alignment": 4,
                             "raycastTarget": False}]},
            {"name": "Play", "anchoredPosition": [300, -165], "sizeDelta": [150, 150],
             "components": [{"type": "Image", "sprite": "sprites/button_play.png"},
                            {"type": "Button", "onClick": load}]},
        ],
    }


def dot(i):
    return {"name": "Dot%d" % i, "anchoredPosition": [-90 + 60 * i, 0], "sizeDelta": [48, 48],
            "components": [{"type": "Image", "sprite": "sprites/dot_off.png"},
                           {"type": "Toggle", "graphic": "Canvas/Pagination/Dot%d/On:Image" % i}],
            "children": [{"name": "On", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                          "components": [{"type": "Image", "sprite": "sprites/dot_on.png", "raycastTarget": False}]}]}


def text_button(name, label, y, method):
    return {"name": name, "anchoredPosition": [0, y], "sizeDelta": [560, 110],
            "components": [{"type": "Image", "shape": 2, "cornerRadius": 40, "color": "#5e35b1"},
                           {"type": "Button", "onClick": [{"target": SETTINGS, "method": method}]}],
            "children": [{"name": "Text", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                          "components": [{"type": "Text", "text": label, "fontSize": 44, "alignment": 4,
                                          "raycastTarget": False}]}]}


# "My songs": the songs recorded on the stages, newest first, as a row of their pictures above the list
# (MySongs fills the slots from the recordings folder and hides the row when there are none). The same
# row in the grown-ups' panel deletes the song tapped.
SONG_SLOTS = 6
SONG_SIZE = [150, 96]
SONG_GAP = 14
CHOICES = ["DeleteChoice", "SaveChoice", "ShareChoice"]


def choice_button(name, label, x, method):
    row = "Canvas/SettingsPanel/Window/DeleteSongs:MySongs"
    return {"name": name, "anchoredPosition": [x, -55], "sizeDelta": [240, 76],
            "components": [{"type": "Image", "shape": 2, "cornerRadius": 30, "color": "#5e35b1"},
                           {"type": "Button", "onClick": [{"target": row, "method": method}]}],
            "children": [{"name": "Text", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                          "components": [{"type": "Text", "text": label, "fontSize": 36, "alignment": 4,
                                          "raycastTarget": False}]}]}


def songs_row(name, y, deletes, scale=1.0, slot_count=SONG_SLOTS):
    """The menu's row shows the newest six; the grown-ups' panel all twelve the game keeps, in two rows."""
    path = ("Canvas/SettingsPanel/Window/" if deletes else "Canvas/") + name
    w, h = round(SONG_SIZE[0] * scale), round(SONG_SIZE[1] * scale)
    step, step_y = w + SONG_GAP, h + SONG_GAP
    rows = (slot_count + SONG_SLOTS - 1) // SONG_SLOTS
    slots = []
    for i in range(slot_count):
        col, row = i % SONG_SLOTS, i // SONG_SLOTS
        children = []
        if deletes:
            children.append({"name": "Cross", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-4, -4],
                             "sizeDelta": [44, 44],
                             "components": [{"type": "Image", "shape": 1, "color": "#c62828", "raycastTarget": False}],
                             "children": [{"name": "Text", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                           "components": [{"type": "Text", "text": "x", "fontSize": 34,
                                                           "alignment": 4, "raycastTarget": False}]}]})
        slots.append({"name": "Song%d" % i, "active": False,
                      "anchoredPosition": [round((col - (SONG_SLOTS - 1) / 2) * step, 1),
                                           round(((rows - 1) / 2 - row) * step_y, 1)], "sizeDelta": [w, h],
                      "components": [{"type": "Image", "color": [1, 1, 1, 1]},
                                     {"type": "Button", "onClick": [{"target": "%s/Song%d:SongSlot" % (path, i),
                                                                     "method": "Tap"}]},
                                     {"type": "SongSlot", "_index": i}],
                      "children": children})
    return {"name": name, "anchoredPosition": [0, y],
            "sizeDelta": [SONG_SLOTS * step + SONG_GAP, rows * step_y + SONG_GAP],
            "components": [{"type": "Image", "shape": 2, "cornerRadius": 24, "color": [0, 0, 0, 0.25],
                            "raycastTarget": False, "enabled": False},
                           dict({"type": "MySongs", "_action": 1 if deletes else 0, "_columns": SONG_SLOTS,
                                 "_slots": ["%s/Song%d" % (path, i) for i in range(slot_count)]},
                                **({"_choices": ["Canvas/SettingsPanel/Window/" + c for c in CHOICES]} if deletes else {}))],
            "children": slots}


def settings_panel():
    return {
        "name": "SettingsPanel", "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
        "components": [{"type": "Image", "color": [0, 0, 0, 0.6]},
                       {"type": "Settings", "privacyUrl": PRIVACY_URL, "termsOfUseUrl": TERMS_URL}],
        "children": [{
            "name": "Window", "sizeDelta": [1100, 980],
            "components": [{"type": "Image", "shape": 2, "cornerRadius": 48, "color": "#fff3e0"}],
            "children": [
                {"name": "Title", "anchoredPosition": [0, 420], "sizeDelta": [700, 80],
                 "components": [{"type": "Text", "text": "For grown-ups", "fontSize": 56, "alignment": 4,
                                 "color": "#4527a0", "raycastTarget": False}]},
                text_button("PrivacyPolicy", "Privacy policy", 300, "OpenPrivacyPolicy"),
                text_button("TermsOfUse", "Terms of use", 180, "OpenTermsOfUse"),
                # A page goes fullscreen at the grown-up's touch (the gate first, when it is on).
                text_button("Fullscreen", "Full screen", 60, "ToggleFullscreen"),
                {"name": "SongsTitle", "anchoredPosition": [-400, -55], "sizeDelta": [240, 60],
                 "components": [{"type": "Text", "text": "My songs:", "fontSize": 38,
                                 "alignment": 4, "color": "#4527a0", "raycastTarget": False}]},
                choice_button("DeleteChoice", "Delete", -140, "ChooseDelete"),
                choice_button("SaveChoice", "Save", 120, "ChooseSave"),
                choice_button("ShareChoice", "Share", 380, "ChooseShare"),
                songs_row("DeleteSongs", -220, True, scale=0.8, slot_count=12),
                {"name": "DeleteAllSongs", "anchoredPosition": [0, -405], "sizeDelta": [560, 90],
                 "components": [{"type": "Image", "shape": 2, "cornerRadius": 40, "color": "#c62828"},
                                {"type": "Button", "onClick": [{"target": "Canvas/SettingsPanel/Window/DeleteSongs:MySongs",
                                                                "method": "DeleteAll"}]}],
                 "children": [{"name": "Text", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                               "components": [{"type": "Text", "text": "Delete all songs", "fontSize": 44,
                                               "alignment": 4, "raycastTarget": False}]}]},
                {"name": "Close", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-20, -20],
                 "sizeDelta": [120, 120],
                 "components": [{"type": "Image", "sprite": "sprites/button_close.png"},
                                {"type": "Button", "onClick": [{"target": SETTINGS, "method": "SettingsClose"}]}]},
            ],
        }],
    }


def menu():
    stages = list(STAGES)
    glider = {
        "type": "PanelGlider", "sizeControl": 0, "size": PANEL_SIZE, "automaticLayoutSpacing": 0.25,
        "snapTarget": 2, "minimumSwipeSpeed": 300, "snappingSpeed": 8,
        # A slow swipe across a third of the panel the window shows turns the page too.
        "minimumSwipeFraction": 1 / 3,
        "previousButton": "Canvas/Previous:Button", "nextButton": "Canvas/Next:Button",
        "pagination": "Canvas/Pagination",
        # On arrival, not on selection: CurrentPanel is the new panel only once the list gets there.
        "onPanelChanged": [{"target": SOUND, "method": "OnPanelSelected"}],
        "transitionEffects": [
            {"label": "localScale.x", "function": [[-1100, 0.7], [0, 1], [1100, 0.7]]},
            {"label": "localScale.y", "function": [[-1100, 0.7], [0, 1], [1100, 0.7]]},
            {"label": "color.a", "function": [[-1100, 0.5], [0, 1], [1100, 0.5]]}]}
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Background", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
         "components": [{"type": "Image", "sprite": "sprites/menu_background.png", "raycastTarget": False}]},
        {"name": "List", "anchoredPosition": [0, 30], "sizeDelta": [1000, 560],
         "components": [
             {"type": "ScrollRect", "content": CONTENT, "viewport": LIST + "/Viewport", "vertical": False,
              "movementType": 0},
             glider],
         "children": [
             {"name": "Viewport", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
              "components": [{"type": "Image", "color": [1, 1, 1, 0]}],
              "children": [{"name": "Content", "children": [panel(i, s) for i, s in enumerate(stages)]}]}]},
        songs_row("MySongs", 425, False),
        {"name": "Previous", "anchoredPosition": [-590, 30], "sizeDelta": [140, 140],
         "components": [{"type": "Image", "sprite": "sprites/button_prev.png"}, {"type": "Button"}]},
        {"name": "Next", "anchoredPosition": [590, 30], "sizeDelta": [140, 140],
         "components": [{"type": "Image", "sprite": "sprites/button_next.png"}, {"type": "Button"}]},
        {"name": "Pagination", "anchoredPosition": [0, -300], "sizeDelta": [300, 60],
         "children": [dot(i) for i in range(len(stages))]},
        {"name": "Pulse", "components": [
            {"type": "PulseElement", "objs": ["%s/Panel%d/Play" % (CONTENT, i) for i in range(len(stages))]}]},
        # The guiding hand swipes across the list until the menu goes; its tweens go with it. It strokes
        # the panel's lower part, above the page dots and left of the play button.
        {"name": "Hand", "anchoredPosition": HAND_FROM, "sizeDelta": [150, 150],
         "components": [{"type": "Image", "sprite": "sprites/hand.png", "raycastTarget": False},
                        {"type": "TweenAnimation", "property": 0, "to": HAND_TO + [0], "duration": 1.6,
                         "delay": 1, "loops": -1, "loopType": 0, "ease": 4},
                        {"type": "HandTweenKiller"}]},
        {"name": "SettingsButton", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-95, -95],
         "sizeDelta": [120, 120],
         "components": [{"type": "Image", "sprite": "sprites/button_settings.png"},
                        {"type": "Button", "onClick": [{"target": SETTINGS, "method": "SettingsOpen"}]}]},
        {"name": "Version", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-150, 40],
         "sizeDelta": [260, 50],
         "components": [{"type": "Text", "text": "", "fontSize": 30, "alignment": 5, "raycastTarget": False},
                        {"type": "VersionDrawer"}]},
        {"name": "MenuSound", "components": [
            {"type": "AudioSource", "playOnAwake": False, "loop": False},
            {"type": "MainMenuSFX", "scroll": LIST + ":PanelGlider"}]},
        {"name": "Review", "components": [{"type": "ReviewPrompt"}]},
        # The promotion banner, bottom left (the version label has the bottom right).
        ad_banner_node("Canvas", anchor=(0, 0), position=(40, 40)),
        settings_panel(),
    ]}
    return {"scene": MENU_SCENE,
            "nodes": [camera("#3a1c71"), canvas, loader_root("NewYork", LIST + ":PanelGlider"), more_game_node(),
                      run_services()]}


def intro():
    video = {"name": "Video", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "components": [
                 # Until its first picture is ready the video shows the stage it opens on.
                 # It takes the tap that skips the intro once it has been seen.
                 {"type": "Image", "sprite": "sprites/backgrounds/NewYork.png"},
                 {"type": "VideoPlayer", "clip": INTRO_VIDEO, "playOnAwake": True},
                 {"type": "Intro", "_sceneLoader": "Loader/Cover:SceneLoader"}]}
    return {"scene": INTRO_SCENE,
            "nodes": [camera("#000000"), {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [video]},
                      loader_root(MENU_SCENE), run_services()]}


def run_services():
    """Ads and analytics are set up by the run's first scene (the intro, or the menu or a stage opened
    directly) and kept for the whole run; the copies in later scenes change nothing."""
    return service_nodes("")[0]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes")
    for scene in (intro(), menu()):
        with open(os.path.join(root, scene["scene"] + ".json"), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
