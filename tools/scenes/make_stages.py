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

STAGES = {
    "NewYork": {"locked": ["OperniyPevec", "PinkArfa", "Valtorna"], "zoom": [-692, -447], "sky": "#1c2448"},
    "Lava": {"locked": ["MamaPiano", "SvistChechyotka", "Tuba"], "zoom": [-600, -420], "sky": "#2a1010"},
    "Sea": {"locked": ["QuibKsilofon", "Skripka", "YellowKlarnet"], "zoom": [-650, -430], "sky": "#06304a"},
    "Christmas": {"locked": ["DrummerBoy", "RedAkkordeon", "Truba"], "zoom": [-700, -450], "sky": "#101830"},
}

# Two rows of four spots on the stage floor; channels 0..7 (their pans alternate left and right).
SPOTS = [(-630, 200), (-210, 200), (210, 200), (630, 200), (-840, 10), (-420, 10), (420, 10), (840, 10)]

CAROUSEL = "Canvas/Carousel"
CONTENT = CAROUSEL + "/Viewport/Content"


def spot(i, x, y):
    return {"template": "templates/Spot.json", "name": "Spot%d" % i, "anchoredPosition": [x, y],
            "set": {"DragNDropSpot._channel": i}}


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
             "components": [{"type": "Image", "sprite": "sprites/backgrounds/%s.png" % name, "raycastTarget": False}]},
            {"name": "Spots", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "children": [spot(i, x, y) for i, (x, y) in enumerate(SPOTS)]},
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
    return {
        "scene": name,
        "nodes": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": cfg["sky"]}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}],
             "children": [location, carousel, {"name": "Controller", "components": [{"type": "DragNDropController"}]}]},
        ],
    }


# --- The animal games: the choir on Sea, the rain in Christmas -------------------------------------------
# The animals' pictures and voices are built by tools/sprites/Animals.cpp and tools/audio/AnimalSounds.cpp;
# these tables must name the same animals.
ANIMALS = ["Cat", "Dog", "Frog", "Bird", "Duck", "Cow", "Sheep", "Pig", "Owl", "Mouse"]
DROPS = ["Star", "Heart", "Note", "Snowflake", "Candy", "Flower"]
ANIMAL_SONGS = 4
RAIN_ANIMALS = 5

# The panel opens to (1.05, 1.25) times its size; its content is squeezed back so pictures keep their shape.
PANEL_SIZE = [1600, 720]
CONTENT_SCALE = [1, round(1.05 / 1.25, 4), 1]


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
            "name": animal, "anchoredPosition": [-570 + 380 * k, -10 + (30 if k % 2 else -30)], "sizeDelta": [300, 300],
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
    big = {"Cow": 1.1, "Sheep": 1.05, "Mouse": 0.85, "Bird": 0.9}.get(animal, 1.0)
    return {
        "ScaleFactor": big,
        # Every fourth set leaves YOffset at 0, which stands for the default staircase base.
        "YOffset": 0 if type_index % 4 == 0 else -170 - 10 * (type_index % 3),
        "YStepOffset": 36 + 6 * (type_index % 4),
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


def game_panel(game, colour, content_children, hand_at):
    # The panel itself only scales; what it shows sits in Content, whose squeeze cancels the open
    # scale's stretch, so the frame and the pictures keep their shape.
    stretch = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {
        "name": "MiniGame", "sizeDelta": PANEL_SIZE, "scale": [0, 0, 1],
        "components": [game],
        "children": [
            dict(name="Content", scale=CONTENT_SCALE, children=[
                dict(name="Background", components=[{"type": "Image", "shape": 2, "cornerRadius": 60, "color": colour}],
                     **stretch),
                dict(name="Frame", components=[{"type": "Image", "sprite": "sprites/minigames/panel_frame_wide.png",
                                                "raycastTarget": False}], **stretch),
            ] + content_children + [
                {"name": "Hand", "anchoredPosition": hand_at, "sizeDelta": [170, 170],
                 "components": [{"type": "Image", "sprite": "sprites/hand.png", "raycastTarget": False}]},
                {"name": "Back", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [110, -110],
                 "sizeDelta": [150, 150],
                 "components": [{"type": "Image", "sprite": "sprites/button_back.png"}, {"type": "Button"}]},
            ], **stretch),
        ],
    }


PANEL = "Canvas/MiniGame"


def choir_panel():
    game = {"type": "ThirdMiniGame", "_backBtn": PANEL + "/Content/Back:Button", "_handGuide": PANEL + "/Content/Hand:Image",
            "_animalsRoot": PANEL + "/Content/Animals",
            "_animals": ["templates/choir/%s.json" % t for t in TYPES]}
    animals_root = {"name": "Animals", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return game_panel(game, "#d8f3ff", [animals_root], [-480, -150])


def rain_panel():
    row = PANEL + "/Content/Animals/"
    game = {"type": "FourthMiniGame", "_backBtn": PANEL + "/Content/Back:Button", "_handGuide": PANEL + "/Content/Hand:Image",
            "_sets": [rain_set(t) for t in range(len(TYPES))],
            "_animals": [row + "Animal%d:Image" % i for i in range(RAIN_ANIMALS)],
            "_dropObjTemplate": "templates/minigames/DropObject.json",
            "_dropObjectsRoot": PANEL + "/Content/Drops",
            "_gameFinishFX": PANEL + "/Content/GameFinishFX"}
    animals = [{"name": "Animal%d" % i, "anchoredPosition": [-600 + 300 * i, -150], "sizeDelta": [256, 256],
                "components": [{"type": "Image", "sprite": picture("Duck", False)}, {"type": "Button"},
                               {"type": "AudioSource", "playOnAwake": False}, {"type": "FourthMiniGameAnimal"}]}
               for i in range(RAIN_ANIMALS)]
    children = [
        {"name": "Drops", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"name": "Animals", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "children": animals},
        finale_fx(),
    ]
    return game_panel(game, "#eaf6ff", children, [-520, -60])


# Which stage opens which animal game, and the spot that opens it.
ANIMAL_GAMES = {"Sea": choir_panel, "Christmas": rain_panel}
ANIMAL_GAME_SPOT = 2


def add_animal_game(name, scene):
    if name not in ANIMAL_GAMES:
        return
    canvas = scene["nodes"][1]
    canvas["children"].append(ANIMAL_GAMES[name]())
    spots = canvas["children"][0]["children"][1]["children"]
    spots[ANIMAL_GAME_SPOT]["set"]["DragNDropSpot._triggersMiniGame"] = True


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


def main():
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    for name, cfg in STAGES.items():
        scene = stage(name, cfg)
        add_animal_game(name, scene)
        with open(os.path.join(assets, "scenes", name + ".json"), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
    write_animal_game_templates(assets)


if __name__ == "__main__":
    main()
