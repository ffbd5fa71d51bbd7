#!/usr/bin/env python3
"""Writes qel_splash_rocket.json: the splash's rocket as a vector animation.

84 frames at 30 per second in a 240 by 240 canvas: the rocket rises into
view (frames 0-18), hovers with a flickering flame (18-54, played in a loop
while the client starts) and leaves upwards (54-84). Run it again after
changing the drawing: python3 assets/lottie/make_rocket.py
"""
import json
import os

FRAMES = 84
CENTRE = 120.0


def rgba(hex_colour, alpha=1.0):
    h = hex_colour.lstrip('#')
    return [int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, alpha]


def static(value):
    return {"a": 0, "k": value}


def animated(keys, ease_in=(0.33, 0.0), ease_out=(0.67, 1.0), spatial=False):
    """keys: [(frame, value)]; each stretch eases out of one key into the next."""
    frames = []
    for n, (t, v) in enumerate(keys):
        v = v if isinstance(v, list) else [v]
        # Each stretch carries its start and end ("s", "e"); the last key
        # only closes the previous stretch, as the player expects.
        k = {"t": t} if n + 1 == len(keys) else {"t": t, "s": v}
        if n + 1 < len(keys):
            nxt = keys[n + 1][1]
            k["e"] = nxt if isinstance(nxt, list) else [nxt]
            k["o"] = {"x": [ease_in[0]], "y": [ease_in[1]]}
            k["i"] = {"x": [ease_out[0]], "y": [ease_out[1]]}
            if spatial:
                # Straight moves between positions: no spatial tangents.
                k["to"] = [0, 0, 0]
                k["ti"] = [0, 0, 0]
        frames.append(k)
    return {"a": 1, "k": frames}


def path(vertices, ins, outs):
    return {"ty": "sh", "ks": static({"c": True, "v": vertices, "i": ins, "o": outs})}


def polygon(vertices):
    zero = [[0, 0] for _ in vertices]
    return path(vertices, zero, zero)


def fill(colour, opacity=100):
    return {"ty": "fl", "c": static(rgba(colour)), "o": static(opacity), "r": 1}


def transform(position=None, scale=None, opacity=None):
    return {"ty": "tr", "p": position or static([0, 0]), "a": static([0, 0]), "s": scale or static([100, 100]),
            "r": static(0), "o": opacity or static(100), "sk": static(0), "sa": static(0)}


def group(name, items, position=None, scale=None, opacity=None):
    return {"ty": "gr", "nm": name, "it": items + [transform(position, scale, opacity)]}


def layer(index, name, shapes, opacity):
    return {"ddd": 0, "ind": index, "ty": 4, "nm": name, "sr": 1, "ip": 0, "op": FRAMES, "st": 0, "bm": 0,
            "ks": {"o": opacity, "r": static(0), "p": static([CENTRE, CENTRE, 0]), "a": static([0, 0, 0]),
                   "s": static([100, 100, 100])},
            "ao": 0, "shapes": shapes}


# The player keeps a property to one or two stretches reliably, so each move
# is a group of its own and the groups nest: the rise (0-18), two halves of
# the hover (18-36, 36-54) and the leave (54-84). Before its first key a
# group holds its first value, after its last key the last one.
def moved(name, keys, items):
    return group(name, items, position=animated([(t, [0, y]) for t, y in keys]))


def stretched(name, keys, items):
    return group(name, items, scale=animated([(t, [100, y]) for t, y in keys], (0.4, 0), (0.6, 1)))


body = group("body", [
    path([[0, -62], [24, -6], [16, 40], [-16, 40], [-24, -6]],
         [[-16, 14], [0, -22], [4, -10], [0, 0], [0, 18]],
         [[16, 14], [0, 18], [0, 0], [-4, -10], [0, -22]]),
    fill("#FFFFFF")])
stripe = group("stripe", [{"ty": "rc", "p": static([0, 22]), "s": static([40, 5]), "r": static(2)},
                          fill("#C7D2FE")])
window_ring = group("window ring", [{"ty": "el", "p": static([0, -16]), "s": static([24, 24])}, fill("#C7D2FE")])
window = group("window", [{"ty": "el", "p": static([0, -16]), "s": static([17, 17])}, fill("#6366F1")])
shine = group("shine", [{"ty": "el", "p": static([-3.5, -19.5]), "s": static([5, 5])}, fill("#FFFFFF", 70)])
fin_left = group("fin left", [polygon([[-21, 8], [-40, 34], [-38, 50], [-17, 36]]), fill("#9333EA")])
fin_right = group("fin right", [polygon([[21, 8], [40, 34], [38, 50], [17, 36]]), fill("#9333EA")])
fin_mid = group("fin middle", [{"ty": "rc", "p": static([0, 40]), "s": static([5, 20]), "r": static(2.5)},
                               fill("#7C3AED")])
nozzle = group("nozzle", [{"ty": "rc", "p": static([0, 44]), "s": static([24, 8]), "r": static(3)}, fill("#4338CA")])

# The flame hangs from the nozzle, 48 below the rocket's centre, and
# flickers: each stretch of its length is a group of its own again.
outer = group("flame outer", [
    path([[0, 0], [11, 0], [0, 44]], [[0, 0], [0, -2], [6, -14]], [[0, 0], [2, 14], [-6, -14]]),
    path([[-11, 0], [0, 0], [0, 44]], [[0, -2], [0, 0], [0, 0]], [[0, 0], [0, 0], [-2, 14]]),
    fill("#F97316")])
inner = group("flame inner", [
    path([[-6, 0], [6, 0], [0, 28]], [[0, -1], [0, 0], [4, -8]], [[0, 0], [0, 8], [-4, -8]]),
    fill("#FBBF24")])
flame = stretched("flicker intro", [(0, 70), (9, 115), (18, 100)],
        [stretched("flicker loop 1", [(18, 100), (27, 124), (36, 100)],
         [stretched("flicker loop 2", [(36, 100), (45, 88), (54, 100)],
          [stretched("flicker leave", [(54, 100), (84, 175)], [inner, outer])])])])
flame = group("flame", [flame], position=static([0, 48]))

# Leaving, the rocket shrinks into the distance and fades before it reaches
# the canvas's edge.
parts = [shine, window, window_ring, stripe, fin_mid, body, fin_left, fin_right, nozzle, flame]
away = group("away", parts, scale=animated([(60, [100, 100]), (84, [55, 55])]),
             opacity=animated([(66, 100), (82, 0)]))
rocket = moved("rise", [(0, 70), (18, 0)],
         [moved("hover 1", [(18, 0), (27, -6), (36, 0)],
          [moved("hover 2", [(36, 0), (45, 4), (54, 0)],
           [moved("leave", [(54, 0), (60, 8), (84, -60)], [away])])])])

# Drawn front first: the window on the body, the body over the fins and the flame.
appear = animated([(0, 0), (8, 100)])
rocket_layer = layer(1, "rocket", [rocket], appear)

animation = {"v": "5.7.4", "fr": 30, "ip": 0, "op": FRAMES, "w": 240, "h": 240, "nm": "qel splash rocket",
             "ddd": 0, "assets": [], "layers": [rocket_layer], "markers": []}

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "qel_splash_rocket.json")
with open(out, "w") as f:
    json.dump(animation, f, separators=(",", ":"))
    f.write("\n")
print(out)
