#!/usr/bin/env python3
"""Writes assets/scenes/ScrollerDemo.json: a snapping list of four panels with page dots and
previous/next buttons, and a carousel of 19 coloured panels riding a curve and drifting.
Authored data: committed, not run by the build."""
import colorsys
import json
import os

STAGES = ["NewYork", "Lava", "Sea", "Christmas"]
LIST = "Canvas/List"
CAROUSEL = "Canvas/Carousel"


def panel(i, name):
    return {"name": "Panel%d" % i, "components": [{"type": "Image", "sprite": "sprites/panel_frame.png"}],
            "children": [
                {"name": "Picture", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40],
                 "components": [{"type": "Image", "sprite": "sprites/backgrounds/%s.png" % name, "raycastTarget": False}]},
                {"name": "Label", "anchoredPosition": [0, -120], "sizeDelta": [600, 80],
                 "components": [{"type": "Text", "text": name, "fontSize": 56, "alignment": 4, "raycastTarget": False}]}]}


def dot(i):
    return {"name": "Dot%d" % i, "anchoredPosition": [-90 + 60 * i, 0], "sizeDelta": [48, 48],
            "components": [{"type": "Image", "sprite": "sprites/dot_off.png"},
                           {"type": "Toggle", "graphic": "Canvas/Pagination/Dot%d/On:Image" % i}],
            "children": [{"name": "On", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                          "components": [{"type": "Image", "sprite": "sprites/dot_on.png", "raycastTarget": False}]}]}


def carousel_panel(i):
    r, g, b = colorsys.hsv_to_rgb(i / 19.0, 0.55, 0.95)
    return {"name": "C%d" % i, "components": [{"type": "Image", "shape": 2, "cornerRadius": 40,
                                               "color": [round(r, 3), round(g, 3), round(b, 3), 1]}],
            "children": [{"name": "Number", "sizeDelta": [200, 100],
                          "components": [{"type": "Text", "text": str(i + 1), "fontSize": 72, "alignment": 4, "raycastTarget": False}]}]}


def main():
    scene = {
        "scene": "ScrollerDemo",
        "nodes": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "backgroundColor": "#23305a"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Background", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                 "components": [{"type": "Image", "sprite": "sprites/menu_background.png", "raycastTarget": False}]},
                {"name": "List", "anchoredPosition": [0, 170], "sizeDelta": [900, 520],
                 "components": [
                     {"type": "ScrollRect", "content": LIST + "/Viewport/Content", "viewport": LIST + "/Viewport",
                      "vertical": False, "movementType": 0},
                     {"type": "PanelGlider", "sizeControl": 0, "size": [700, 440], "automaticLayoutSpacing": 0.3,
                      "snapTarget": 2, "minimumSwipeSpeed": 300, "snappingSpeed": 8,
                      "previousButton": "Canvas/Previous:Button", "nextButton": "Canvas/Next:Button",
                      "pagination": "Canvas/Pagination",
                      "transitionEffects": [
                          {"label": "localScale.x", "function": [[-900, 0.75], [0, 1], [900, 0.75]]},
                          {"label": "localScale.y", "function": [[-900, 0.75], [0, 1], [900, 0.75]]},
                          {"label": "color.a", "function": [[-900, 0.55], [0, 1], [900, 0.55]]}]}],
                 "children": [
                     {"name": "Viewport", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                      "components": [{"type": "Image", "color": [1, 1, 1, 0]}],
                      "children": [{"name": "Content", "children": [panel(i, n) for i, n in enumerate(STAGES)]}]}]},
                {"name": "Previous", "anchoredPosition": [-560, 170], "sizeDelta": [130, 130],
                 "components": [{"type": "Image", "sprite": "sprites/button_prev.png"}, {"type": "Button"}]},
                {"name": "Next", "anchoredPosition": [560, 170], "sizeDelta": [130, 130],
                 "components": [{"type": "Image", "sprite": "sprites/button_next.png"}, {"type": "Button"}]},
                {"name": "Pagination", "anchoredPosition": [0, -130], "sizeDelta": [300, 60],
                 "children": [dot(i) for i in range(4)]},
                {"name": "Carousel", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                 "sizeDelta": [0, 300], "anchoredPosition": [0, 40],
                 "components": [
                     {"type": "ScrollRect", "content": CAROUSEL + "/Viewport/Content",
                      "viewport": CAROUSEL + "/Viewport", "vertical": False, "movementType": 0},
                     {"type": "PanelGlider", "isCharactersCarousel": True, "infinitelyScroll": True,
                      "sizeControl": 0, "size": [200, 230],
                      "infiniteScrollingEndSpacing": 0.25,
                      "transitionEffects": [{"label": "localScale.y",
                                             "function": [[-1300, -0.04], [0, 0.08], [1300, -0.04]]}]},
                     {"type": "CharactersCarousel", "_panelGlider": CAROUSEL + ":PanelGlider",
                      "_viewport": CAROUSEL + "/Viewport:Image", "_scrollView": CAROUSEL + ":ScrollRect"}],
                 "children": [
                     {"name": "Strip", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                      "components": [{"type": "Image", "sprite": "sprites/carousel_strip.png", "raycastTarget": False}]},
                     {"name": "Viewport", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                      "components": [{"type": "Image", "color": [1, 1, 1, 0]}],
                      "children": [{"name": "Content", "children": [carousel_panel(i) for i in range(19)]}]}]},
            ]},
        ],
    }
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes")
    with open(os.path.join(root, "ScrollerDemo.json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
