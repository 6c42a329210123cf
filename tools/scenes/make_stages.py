#!/usr/bin/env python3
"""Writes the four stage scenes (assets/scenes/<Stage>.json) from one layout.

The stages share their layout and differ in scenery, locked musicians and zoom target; edit the
tables below and run `python3 tools/scenes/make_stages.py` to rewrite the scene files. The output is
authored data: it is committed, and the build does not run this script.
"""
import json
import os

TYPES = ["Trambon", "Elektrogitara", "GreenShaiker", "Kontrabas", "QuibKsilofon", "OperniyPevec", "Pianino",
         "PinkArfa", "RedAkkordeon", "SaladUkulele", "SvistChechyotka", "Tuba", "BlupBasGitara", "DrummerBoy",
         "MamaPiano", "Skripka", "Truba", "Valtorna", "YellowKlarnet"]

# "game": the stage's mini-game (a key of GAMES below), opened by a drop on spot GAME_SPOT; None: none.
STAGES = {
    "NewYork": {"locked": ["OperniyPevec", "PinkArfa", "Valtorna"], "zoom": [-692, -447], "sky": "#1c2448",
                "game": "notes"},
    "Lava": {"locked": ["MamaPiano", "SvistChechyotka", "Tuba"], "zoom": [-600, -420], "sky": "#2a1010",
             "game": "bubbles"},
    "Sea": {"locked": ["QuibKsilofon", "Skripka", "YellowKlarnet"], "zoom": [-650, -430], "sky": "#06304a",
            "game": None},
    "Christmas": {"locked": ["DrummerBoy", "RedAkkordeon", "Truba"], "zoom": [-700, -450], "sky": "#101830",
                  "game": None},
}

# Two staggered rows of four spots on the stage floor (Spot0-3 at the back, Spot4-7 in front), 300
# apart in a row, spanning x = -600 to 600: every platform stays inside a 16:10 window and clear of the
# curtains (the backgrounds are scaled to cover the window, so 16:10 shows their middle 1728 units).
SPOTS = [(-450, 220), (-150, 220), (150, 220), (450, 220), (-600, 10), (-300, 10), (300, 10), (600, 10)]

# The stereo pan each audio channel gives the musician on a spot (the characters' channel table).
CHANNEL_PANS = [-0.9, 0.9, -0.9, 0.0, 0.9, -0.9, 0.0, 0.9]


def spot_channels(spots):
    """Channel of each spot so that the band is heard where it stands: the left-most spots get the
    left-panned channels, the middle ones the centred channels, the right-most the right-panned ones."""
    by_pan = sorted(range(len(CHANNEL_PANS)), key=lambda c: (CHANNEL_PANS[c], c))
    by_x = sorted(range(len(spots)), key=lambda i: (spots[i][0], -spots[i][1]))
    channels = [0] * len(spots)
    for spot_index, channel in zip(by_x, by_pan):
        channels[spot_index] = channel
    return channels


CAROUSEL = "Canvas/Carousel"
CONTENT = CAROUSEL + "/Viewport/Content"


# --- Services (ads, analytics) ---------------------------------------------------------------------
# Whichever stage a run opens first sets ads and analytics up; the Ads component keeps its root for
# the whole run and later copies do nothing. Every stage, alternative layouts included, carries its
# own session timer named after the stage it really is (stage() adds them, so every layout of a
# stage built from it carries them too).
def service_nodes(stage_name):
    return [
        {"name": "Services", "components": [{"type": "Ads", "androidInterstitialPeriod": 1, "iOSIntestitialPeriod": 2},
                                            {"type": "Analytic"}]},
        {"name": "SceneSession", "components": [{"type": "SceneSessionAnalytic", "sceneName": stage_name}]},
    ]


def spot(i, x, y, channel, triggers=False):
    node = {"template": "templates/Spot.json", "name": "Spot%d" % i, "anchoredPosition": [x, y],
            "set": {"DragNDropSpot._channel": channel}}
    if triggers:
        trigger_spot(node)
    return node


def background_image(name):
    """The scenery keeps its proportions on every window shape: scaled to cover, cropped at the edges."""
    return {"type": "Image", "sprite": "sprites/backgrounds/%s.png" % name, "raycastTarget": False,
            "coverRect": True}

# --- Mini-games -------------------------------------------------------------------------------------
# A stage's mini-game is a panel over the canvas, held at zero scale until a drop on the triggering spot
# opens it. Every game's panel shares one frame (background, back button, hand guide); GAMES builds the
# game's own part. The panel is 1400 x 864 at the canvas centre and opens to 1.05 x 1.25, so it covers
# the screen's height; pictures on it are counter-scaled by (0.95, 0.75) to keep their shape.
GAME_SPOT = 1  # the same spot on every stage: back row, left of centre
PANEL_SIZE = [1400, 864]
COUNTER_SCALE = [0.95, 0.75, 1]


def trigger_spot(node):
    """Marks a spot as the one that opens the stage's game: the same gold badge on every stage."""
    node["set"]["DragNDropSpot._triggersMiniGame"] = True
    node["children"] = [{"name": "GameMark", "anchoredPosition": [0, -150], "sizeDelta": [96, 96],
                         "components": [{"type": "Image", "sprite": "sprites/minigames/spot_mark.png",
                                         "raycastTarget": False}]}]


def panel_colour(sky):
    """The stage's sky, lighter, nearly opaque: the game reads as part of its stage."""
    rgb = [int(sky[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % int(v + (255 - v) * 0.3) for v in rgb) + "ee"


def instrument_tables():
    return {"_instrumentsCharacterTypes": list(range(len(TYPES))),
            "_instrumentsDatas": ["minigames/instruments/%s.instrument.json" % t for t in TYPES]}


def panel(name, cfg, component, children):
    """The game's panel: background, the game's own nodes, then the frame, the back button and the hand guide."""
    path = "Canvas/" + name
    component = dict(component, _backBtn=path + "/BackButton:Button", _handGuide=path + "/HandGuide:Image")
    return {
        "name": name, "sizeDelta": PANEL_SIZE, "scale": [0, 0, 1],
        "components": [component],
        "children": [
            {"name": "Background", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "components": [{"type": "Image", "color": panel_colour(cfg["sky"]), "raycastTarget": False}]},
        ] + children + [
            # Over the game's pieces, so that notes and bubbles slide in under the frame.
            {"name": "Frame", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "components": [{"type": "Image", "sprite": "sprites/panel_frame.png", "raycastTarget": False}]},
            {"name": "BackButton", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [120, -110],
             "sizeDelta": [150, 150], "scale": COUNTER_SCALE,
             "components": [{"type": "Image", "sprite": "sprites/button_back.png"}, {"type": "Button"}]},
            {"name": "HandGuide", "anchoredPosition": [260, -160], "sizeDelta": [170, 170], "scale": COUNTER_SCALE,
             "components": [{"type": "Image", "sprite": "sprites/hand.png", "raycastTarget": False}]},
        ],
    }


def notes_game(cfg):
    """Notes: the melody falls towards the play line, 1.3 world units (112 panel units) above the
    panel's centre; the notes root starts 200 units up, so the first note falls in before it stops."""
    name = "NotesGame"
    return panel(name, cfg, dict({"type": "FirstMiniGame", "_noteTemplate": "templates/MiniGameNote.json",
                                  "_notesRoot": "Canvas/%s/NotesArea/NotesRoot" % name}, **instrument_tables()), [
        {"name": "PlayLine", "anchoredPosition": [0, 112], "sizeDelta": [1100, 14],
         "components": [{"type": "Image", "sprite": "sprites/minigames/play_line.png", "raycastTarget": False}]},
        {"name": "NotesArea", "anchoredPosition": [0, 450], "sizeDelta": [0, 0],
         "children": [{"name": "NotesRoot", "sizeDelta": [0, 0]}]},
    ])


def wall(name, x, y, w, h):
    return {"name": name, "anchoredPosition": [x, y], "sizeDelta": [w, h],
            "components": [{"type": "BoxCollider2D", "size": [w, h]}]}


def bubbles_game(cfg):
    """Bubbles: four walls just inside the frame keep them on the panel."""
    name = "BubblesGame"
    w, h = PANEL_SIZE
    t = 110  # as thick as the frame, so bubbles turn at its inner edge
    return panel(name, cfg, dict({"type": "SecondMiniGame", "_bubbleTemplate": "templates/MiniGameBubble.json",
                                  "_soundsRoot": "Canvas/%s/Bubbles" % name}, **instrument_tables()), [
        {"name": "Walls", "children": [wall("Top", 0, h / 2 - t / 2, w, t), wall("Bottom", 0, -h / 2 + t / 2, w, t),
                                       wall("Left", -w / 2 + t / 2, 0, t, h), wall("Right", w / 2 - t / 2, 0, t, h)]},
        {"name": "Bubbles", "sizeDelta": [0, 0]},
    ])


GAMES = {"notes": notes_game, "bubbles": bubbles_game}


def character(name, locked):
    return {"template": "templates/Character.json", "name": name,
            "set": {"CharacterBase.CharacterType": TYPES.index(name), "CharacterBase._isLocked": locked,
                    "Rig/RigRenderer.skeletonDataName": name}}


def stage(name, cfg):
    characters = [character(t, t in cfg["locked"]) for t in TYPES]
    location = {
        "name": "Location",
        "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
        "components": [{
            "type": "Location",
            "_targetAnchor": cfg["zoom"],
            "_targetScale": [1.8, 1.8, 1.8],
            "_characters": ["%s/%s:CharacterBase" % (CONTENT, t) for t in TYPES],
            "_audioClips": ["audio/loops/%s.wav" % t for t in TYPES],
        }],
        "children": [
            {"name": "Background", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "components": [background_image(name)]},
            {"name": "Spots", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "children": [spot(i, x, y, c, cfg["game"] is not None and i == GAME_SPOT)
                          for i, ((x, y), c) in enumerate(zip(SPOTS, spot_channels(SPOTS)))]},
        ],
    }
    carousel = {
        "name": "Carousel",
        "layer": "Carousel",
        "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
        "sizeDelta": [0, 300], "anchoredPosition": [0, 70],
        "components": [
            {"type": "BoxCollider2D", "size": [4000, 300], "offset": [0, 150]},
            {"type": "ScrollRect", "content": CONTENT, "viewport": CAROUSEL + "/Viewport", "vertical": False,
             "movementType": 0, "inertia": True, "decelerationRate": 0.135},
            # No occlusion culling here: a culled (deactivated) musician's loop would stop, and the band
            # must keep every loop running from the first frame.
            {"type": "PanelGlider", "isCharactersCarousel": True, "infinitelyScroll": True,
             "useOcclusionCulling": False, "sizeControl": 0, "size": [200, 260], "automaticLayoutSpacing": 0.25,
             "infiniteScrollingEndSpacing": 0.25,
             "transitionEffects": [{"label": "localScale.y",
                                    "function": [[-1300, -0.03], [0, 0.05], [1300, -0.03]]}]},
            {"type": "CharactersCarousel", "_panelGlider": CAROUSEL + ":PanelGlider",
             "_viewport": CAROUSEL + "/Viewport:Image", "_scrollView": CAROUSEL + ":ScrollRect",
             "_handGuide": CAROUSEL + "/Hand:Image", "_appearAnimation": True},
            {"type": "NodeAnimation", "duration": 1.2,
             "tracks": [{"property": "anchoredPosition.y",
                         "curve": [{"time": 0, "value": -420, "inTangent": 0, "outTangent": 900},
                                   {"time": 1.2, "value": 70, "inTangent": 0, "outTangent": 0}]}],
             "events": [{"time": 1.2, "target": CAROUSEL + ":CharactersCarousel", "method": "AppearAnimationEnd"}]},
        ],
        "children": [
            {"name": "Strip", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "components": [{"type": "Image", "sprite": "sprites/carousel_strip.png", "raycastTarget": False}]},
            {"name": "Viewport", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "components": [{"type": "Image", "color": [1, 1, 1, 0]}],
             "children": [{"name": "Content", "children": characters}]},
            {"name": "Hand", "anchoredPosition": [60, 120], "sizeDelta": [170, 170],
             "components": [{"type": "Image", "sprite": "sprites/hand.png", "raycastTarget": False}]},
        ],
    }
    games = [GAMES[cfg["game"]](cfg)] if cfg["game"] is not None else []
    return {
        "scene": name,
        "nodes": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": cfg["sky"]}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}],
             "children": [location, carousel] + games +
                         [{"name": "Controller", "components": [{"type": "DragNDropController"}]}]},
        ] + service_nodes(name),
    }


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes")
    for name, cfg in STAGES.items():
        with open(os.path.join(root, name + ".json"), "w") as f:
            json.dump(stage(name, cfg), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
