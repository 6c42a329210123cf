#!/usr/bin/env python3
"""Writes the promotion banner's scene data: the loader template (assets/templates/BannerLoader.json)
and a small scene to try the banner on (assets/scenes/BannerDemo.json).

The menu takes the banner from here: add more_game_node() to the menu scene's roots and
ad_banner_node() under its canvas. Run `python3 tools/scenes/make_services.py` after an edit; the
output is committed.
"""
import json
import os

# The node that carries the run's BannerLoader; the banner view finds it by this name. It is a root,
# because the loader keeps its root alive across scene loads.
LOADER_NODE = "MoreGame"


def loader_component():
    # No address here: it comes from the settings file or the command line (--promotion-url).
    return {"type": "BannerLoader", "jsonURI": ""}


def more_game_node():
    return {"name": LOADER_NODE, "components": [loader_component()]}


def ad_banner_node(canvas_path, anchor=(1, 0), position=(-40, 40)):
    """The banner view: a 16:9 video surface with a frame, tapped to open the store page."""
    path = canvas_path + "/AdBanner"
    return {
        "name": "AdBanner",
        "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(anchor),
        "anchoredPosition": list(position), "sizeDelta": [480, 270],
        "components": [
            {"type": "Image", "sprite": "shape:roundedrect:480x270:24", "color": [0.08, 0.08, 0.12, 1]},
            {"type": "Button", "onClick": [{"target": path + ":AdBanner", "method": "ShowAdGame"}]},
            {"type": "AdBanner", "videoPlayer": path + "/Video:VideoPlayer", "nameLoader": LOADER_NODE},
        ],
        "children": [
            {"name": "Video", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-16, -16],
             "components": [{"type": "Image", "color": [1, 1, 1, 1], "raycastTarget": False},
                            {"type": "VideoPlayer", "source": 1, "playOnAwake": False, "isLooping": True,
                             "mute": True}]},
        ],
    }


def loader_template():
    return {"nodes": [{"name": "BannerLoader", "components": [loader_component()]}]}


def show_ad_button(canvas_path):
    """A button that asks for an interstitial (shown from 60 s after the ads were set up)."""
    path = canvas_path + "/ShowAd"
    return {
        "name": "ShowAd",
        "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [40, -40],
        "sizeDelta": [400, 120],
        "components": [
            {"type": "Image", "sprite": "shape:roundedrect:400x120:24", "color": [0.95, 0.62, 0.15, 1]},
            {"type": "Button", "onClick": [{"target": path + ":ShowAds", "method": "ShowIntestitial"}]},
            {"type": "ShowAds"},
        ],
        "children": [
            {"name": "Label", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "components": [{"type": "Text", "text": "Show an ad", "fontSize": 48, "alignment": 4,
                             "raycastTarget": False}]},
        ],
    }


def banner_demo():
    return {
        "scene": "BannerDemo",
        "nodes": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#1c2448"}]},
            more_game_node(),
            {"name": "Services", "components": [{"type": "Ads"}, {"type": "Analytic"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}],
             "children": [
                 {"name": "Background", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                  "components": [{"type": "Image", "sprite": "sprites/menu_background.png", "raycastTarget": False}]},
                 ad_banner_node("Canvas"),
                 show_ad_button("Canvas"),
             ]},
        ],
    }


def main():
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    for relative, content in (("templates/BannerLoader.json", loader_template()), ("scenes/BannerDemo.json", banner_demo())):
        with open(os.path.join(assets, relative), "w") as f:
            json.dump(content, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
