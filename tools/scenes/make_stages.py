#!/usr/bin/env python3
"""Writes the four stage scenes (assets/scenes/<Stage>.json) from one layout.

The stages share their layout and differ in scenery, locked musicians and zoom target; edit the
tables below and run `python3 tools/scenes/make_stages.py` to rewrite the scene files. The output is
authored data: it is committed, and the build does not run this script.
"""
import json
import math
import os

from scene_loader import MENU_SCENE, back_control, loader_root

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
            "game": "choir"},
    "Christmas": {"locked": ["DrummerBoy", "RedAkkordeon", "Truba"], "zoom": [-700, -450], "sky": "#101830",
                  "game": "rain"},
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


# --- The animal games: the choir on Sea, the rain in Christmas -------------------------------------------
# The animals' pictures and voices are built by tools/sprites/Animals.cpp and tools/audio/AnimalSounds.cpp;
# these tables must name the same animals.
ANIMALS = ["Cat", "Dog", "Frog", "Bird", "Duck", "Cow", "Sheep", "Pig", "Owl", "Mouse"]
DROPS = ["Star", "Heart", "Note", "Snowflake", "Candy", "Flower"]
ANIMAL_SONGS = 4
RAIN_ANIMALS = 5

# The game's pieces stand in a node counter-scaled like the shared panel's pictures, so they keep their shape.
def counter_scaled(name, children):
    return {"name": name, "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "scale": COUNTER_SCALE,
            "children": children}


def picture(animal, singing):
    return "sprites/animals/%s_%s.png" % (animal, "sing" if singing else "rest")


def choir_group(type_index):
    """Four animals per character type; no two types share a group, and within a group each sings its own tune."""
    animals = [ANIMALS[(type_index * 3 + k * (1 + type_index % 3)) % len(ANIMALS)] for k in range(4)]
    for k in range(4):  # a step that revisits an animal moves on to the next free one
        while animals.count(animals[k]) > 1:
            animals[k] = ANIMALS[(ANIMALS.index(animals[k]) + 1) % len(ANIMALS)]
    return animals


def choir_template(type_index):
    animals = choir_group(type_index)
    nodes = []
    for k, animal in enumerate(animals):
        song = "audio/animals/%s/song%d.wav" % (animal, (type_index + k) % ANIMAL_SONGS)
        nodes.append({
            # 290 wide at 300 apart: each animal's touch area ends before its neighbour's begins.
            "name": animal, "anchoredPosition": [-450 + 300 * k, 10 + (30 if k % 2 else -30)], "sizeDelta": [290, 290],
            "components": [
                {"type": "Image", "sprite": picture(animal, False), "preserveAspect": True},
                {"type": "Button"},
                {"type": "AudioSource", "clip": song, "playOnAwake": False, "volume": 1},
                {"type": "MiniGameAnimal", "_on": picture(animal, False), "_off": picture(animal, True)},
            ]})
    return {"scene": "Choir" + TYPES[type_index],
            "nodes": [{"name": "Choir" + TYPES[type_index], "anchorMin": [0, 0], "anchorMax": [1, 1],
                       "sizeDelta": [0, 0], "children": nodes}]}


def drop_object_template():
    return {"scene": "DropObject", "nodes": [{
        "name": "DropObject", "sizeDelta": [112, 112],
        "components": [
            {"type": "Image", "raycastTarget": False},
            # Only the object's own force pulls it; the mass makes it fall at half the usual pace, so a child
            # sees the rain come down.
            {"type": "Rigidbody2D", "gravityScale": 0, "mass": 2},
            {"type": "FourthMiniGameDropObj", "_gravityForce": [0, -9.8]},
        ]}]}


def rain_set(type_index):
    animal = ANIMALS[(type_index * 3) % len(ANIMALS)]
    big = {"Cow": 1.05, "Mouse": 0.85, "Bird": 0.9}.get(animal, 1.0)
    return {
        "ScaleFactor": big,
        # Every fourth set leaves YOffset at 0, which stands for the default staircase base.
        "YOffset": 0 if type_index % 4 == 0 else -170 - 10 * (type_index % 3),
        "YStepOffset": 34 + 5 * (type_index % 4),
        "SpriteOn": picture(animal, True), "SpriteOff": picture(animal, False),
        "DropSprite": "sprites/minigames/drop_%s.png" % DROPS[type_index % len(DROPS)],
        "AudioClips": ["audio/animals/%s/note%d.wav" % (animal, k) for k in range(RAIN_ANIMALS)],
    }


def looped(duration, property, keys):
    return {"type": "NodeAnimation", "duration": duration, "loop": True,
            "tracks": [{"property": property, "curve": keys}]}


def finale_fx():
    return {"name": "GameFinishFX", "active": False, "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
            "components": [{"type": "AudioSource", "clip": "audio/minigames/fanfare.wav", "playOnAwake": True}],
            "children": [
                {"name": "Burst", "sizeDelta": [1150, 1150],
                 "components": [{"type": "Image", "sprite": "sprites/minigames/finale_burst.png", "raycastTarget": False},
                                looped(8, "localRotation.z", [[0, 0], [8, 360]])]},
                {"name": "Fireworks", "sizeDelta": [1600, 750],
                 "components": [{"type": "Image", "sprite": "sprites/minigames/finale_fireworks.png", "raycastTarget": False},
                                looped(1.2, "localScale", [[0, 0.7], [0.6, 1.08], [1.2, 0.7]])]},
                {"name": "ConfettiA", "sizeDelta": [1600, 900],
                 "components": [{"type": "Image", "sprite": "sprites/minigames/finale_confetti.png", "raycastTarget": False},
                                looped(3, "anchoredPosition.y", [[0, 900], [3, -900]])]},
                {"name": "ConfettiB", "sizeDelta": [1600, 900], "rotation": 180,
                 "components": [{"type": "Image", "sprite": "sprites/minigames/finale_confetti.png", "raycastTarget": False},
                                looped(3, "anchoredPosition.y", [[0, 0], [1.5, -900], [1.5001, 900], [3, 0]])]},
            ]}


def choir_game(cfg):
    """The choir: the opener's group of animals is copied under Stage/Animals when the game opens."""
    name = "ChoirGame"
    return panel(name, cfg, {"type": "ThirdMiniGame", "_animalsRoot": "Canvas/%s/Stage/Animals" % name,
                             "_animals": ["templates/choir/%s.json" % t for t in TYPES]}, [
        counter_scaled("Stage", [{"name": "Animals", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]),
    ])


def rain_game(cfg):
    """The rain: a row of animals dressed by the opener's set; what they drop falls behind them."""
    name = "RainGame"
    stage_path = "Canvas/%s/Stage/" % name
    # 265 apart: each set sizes its animal to its picture (at most about 255 wide), so no two touch areas meet.
    animals = [{"name": "Animal%d" % i, "anchoredPosition": [-530 + 265 * i, -150], "sizeDelta": [256, 256],
                "components": [{"type": "Image", "sprite": picture("Duck", False)}, {"type": "Button"},
                               {"type": "AudioSource", "playOnAwake": False}, {"type": "FourthMiniGameAnimal"}]}
               for i in range(RAIN_ANIMALS)]
    return panel(name, cfg, {"type": "FourthMiniGame", "_sets": [rain_set(t) for t in range(len(TYPES))],
                             "_animals": [stage_path + "Animals/Animal%d:Image" % i for i in range(RAIN_ANIMALS)],
                             "_dropObjTemplate": "templates/minigames/DropObject.json",
                             "_dropObjectsRoot": stage_path + "Drops", "_gameFinishFX": stage_path + "GameFinishFX"}, [
        counter_scaled("Stage", [
            {"name": "Drops", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"name": "Animals", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "children": animals},
            finale_fx(),
        ]),
    ])


GAMES.update(choir=choir_game, rain=rain_game)


def write_animal_game_templates(assets):
    for folder in ("choir", "minigames"):
        os.makedirs(os.path.join(assets, "templates", folder), exist_ok=True)
    files = {"templates/minigames/DropObject.json": drop_object_template()}
    for t in range(len(TYPES)):
        files["templates/choir/%s.json" % TYPES[t]] = choir_template(t)
    for path, data in files.items():
        with open(os.path.join(assets, path), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")

# --- Ways out and tablet layouts -------------------------------------------------------------------
# Every stage gets a back control to the menu and the loader behind it. Screens narrower than 1.76
# (4:3 and 16:10 tablets) open "<Stage>Pad": the same stage with the spots drawn in towards the centre
# so that none is cut off at 4:3, and the background kept at its own aspect (cropped at the sides).
PAD_SUFFIX = "Pad"
PAD_HALF_WIDTH = 1080 * 4 / 3 / 2  # UI units from the centre to the side of a 4:3 screen
PAD_SPOT_MARGIN = 175              # a spot's half width with its glow, and some air


def pad_name(name):
    return name + PAD_SUFFIX


# The record button: big, round and red in the top-right corner, mirroring the back arrow, with a ring of
# dots that fill over the recording (two passes of the 8 s loop) and a white square while it records.
RECORD_DOTS = 24
RECORD_RING_RADIUS = 98


def record_control(stage_name):
    path = "Canvas/Record"
    dots = []
    for i in range(RECORD_DOTS):
        a = math.pi / 2 - 2 * math.pi * i / RECORD_DOTS  # from the top, clockwise
        dots.append({"name": "Dot%d" % i, "anchoredPosition": [round(RECORD_RING_RADIUS * math.cos(a), 1),
                                                                round(RECORD_RING_RADIUS * math.sin(a), 1)],
                     "sizeDelta": [20, 20],
                     "components": [{"type": "Image", "shape": 1, "color": [1, 1, 1, 0.35], "raycastTarget": False,
                                     "enabled": False}]})
    return {"name": "Record", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-125, -125],
            "sizeDelta": [160, 160],
            "components": [{"type": "Image", "shape": 1, "color": [1, 1, 1, 1]},
                           {"type": "Button", "onClick": [{"target": path + ":RecordButton", "method": "Toggle"}]},
                           {"type": "RecordButton", "_stage": stage_name, "_seconds": 16,
                            "_ring": path + "/Ring", "_stopMark": path + "/Stop"}],
            "children": [
                {"name": "Face", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [136, 136],
                 "components": [{"type": "Image", "shape": 1, "color": [0.86, 0.1, 0.12, 1], "raycastTarget": False}]},
                {"name": "Stop", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [52, 52],
                 "components": [{"type": "Image", "shape": 2, "cornerRadius": 8, "color": [1, 1, 1, 1],
                                 "raycastTarget": False, "enabled": False}]},
                {"name": "Ring", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [0, 0],
                 "children": dots},
            ]}


def with_way_out(scene):
    canvas = next(n for n in scene["nodes"] if n["name"] == "Canvas")
    canvas["children"].append(back_control())
    stage_name = scene["scene"][:-len(PAD_SUFFIX)] if scene["scene"].endswith(PAD_SUFFIX) else scene["scene"]
    canvas["children"].append(record_control(stage_name))
    scene["nodes"].append(loader_root(MENU_SCENE))
    return scene


def pad_layout(scene, name):
    spread = (PAD_HALF_WIDTH - PAD_SPOT_MARGIN) / max(abs(x) for x, _ in SPOTS)
    scene["scene"] = pad_name(name)
    canvas = next(n for n in scene["nodes"] if n["name"] == "Canvas")
    location = next(n for n in canvas["children"] if n["name"] == "Location")
    for child in location["children"]:
        if child["name"] == "Background":
            child.update({"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [1920, 1080]})
        if child["name"] == "Spots":
            for s, (x, y) in zip(child["children"], SPOTS):
                s["anchoredPosition"] = [round(x * spread), y]
    return scene


def write(root, scene):
    with open(os.path.join(root, scene["scene"] + ".json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def main():
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    root = os.path.join(assets, "scenes")
    for name, cfg in STAGES.items():
        write(root, with_way_out(stage(name, cfg)))
        write(root, with_way_out(pad_layout(stage(name, cfg), name)))
    write_animal_game_templates(assets)


if __name__ == "__main__":
    main()
