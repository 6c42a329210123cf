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


def spot(i, x, y, channel):
    return {"template": "templates/Spot.json", "name": "Spot%d" % i, "anchoredPosition": [x, y],
            "set": {"DragNDropSpot._channel": channel}}


def background_image(name):
    """The scenery keeps its proportions on every window shape: scaled to cover, cropped at the edges."""
    return {"type": "Image", "sprite": "sprites/backgrounds/%s.png" % name, "raycastTarget": False,
            "coverRect": True}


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
             "children": [spot(i, x, y, c) for i, ((x, y), c) in enumerate(zip(SPOTS, spot_channels(SPOTS)))]},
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
