"""The scene loader's cover, shared by every scene that leads to another (intro, menu, stages).

`loader_root(next_scene)` is a root node of its own canvas, drawn over everything: the cover picture
with its group alpha, the loading note that shows while the next scene loads, and the SceneLoader.
Controls that leave the scene call "Loader/Cover:SceneLoader" (LOADER).
"""

LOADER = "Loader/Cover:SceneLoader"
MENU_SCENE = "MainMenu"
COVER_SORTING_ORDER = 25000  # above the banner ad (20000), below an interstitial (30000)


def loader_root(next_scene, panel_glider=None):
    loader = {"type": "SceneLoader", "_scene": next_scene}
    if panel_glider:
        loader["_panelGlider"] = panel_glider
    return {
        "name": "Loader",
        # Over the whole window and above a banner ad: the cover hides everything while a scene loads.
        "components": [{"type": "Canvas", "overrideSorting": True, "sortingOrder": COVER_SORTING_ORDER,
                        "coversWindow": True}],
        "children": [{
            "name": "Cover", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
            "components": [
                {"type": "Image", "enabled": False, "sprite": "sprites/loading_cover.png", "color": [1, 1, 1, 0]},
                {"type": "CanvasGroup", "alpha": 0},
                loader,
            ],
            "children": [{
                "name": "Loading", "anchoredPosition": [0, -40], "sizeDelta": [320, 320],
                "components": [{"type": "RigRenderer", "skeletonDataName": "Loading", "color": [1, 1, 1, 0],
                                "raycastTarget": False}],
            }],
        }],
    }


def back_control():
    """The way out of a stage: a big arrow button in the top-left corner, leading to the menu. While the
    stage's mini-game is on screen only the game's own back button shows there."""
    return {"name": "Back", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [115, -115],
            "sizeDelta": [160, 160],
            "components": [{"type": "Image", "sprite": "sprites/button_back.png"},
                           {"type": "Button", "onClick": [{"target": LOADER, "method": "LoadScene"}]},
                           {"type": "HiddenWhileMiniGameShows"}]}
