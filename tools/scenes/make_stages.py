#!/usr/bin/env python3
"""Writes the four stage scenes (assets/scenes/<Stage>.json) from one layout.

The stages share their layout and differ in scenery, locked musicians and zoom target; edit the
tables below and run `python3 tools/scenes/make_stages.py` to rewrite the scene files. The output is
authored data: it is committed, and the build does not run this script.
"""
import json
import os

from scene_loader import MENU_SCENE, back_control, loader_root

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


# --- Ways out and tablet layouts -------------------------------------------------------------------
# Every stage gets a back control to the menu and the loader behind it. Screens narrower than 1.76
# (4:3 and 16:10 tablets) open "<Stage>Pad": the same stage with the spots drawn in towards the centre
# so that none is cut off at 4:3, and the background kept at its own aspect (cropped at the sides).
PAD_SUFFIX = "Pad"
PAD_HALF_WIDTH = 1080 * 4 / 3 / 2  # UI units from the centre to the side of a 4:3 screen
PAD_SPOT_MARGIN = 175              # a spot's half width with its glow, and some air


def pad_name(name):
    return name + PAD_SUFFIX


def with_way_out(scene):
    canvas = next(n for n in scene["nodes"] if n["name"] == "Canvas")
    canvas["children"].append(back_control())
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
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes")
    for name, cfg in STAGES.items():
        write(root, with_way_out(stage(name, cfg)))
        write(root, with_way_out(pad_layout(stage(name, cfg), name)))


if __name__ == "__main__":
    main()
