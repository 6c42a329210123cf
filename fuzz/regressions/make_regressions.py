#!/usr/bin/env python3
"""Writes the inputs that once crashed, silenced or stalled a loader (one folder per harness).

Each file is replayed by its harness in every test run. Run from the repository root after adding a
case: `python3 fuzz/regressions/make_regressions.py`.
"""
import json
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(harness, name, data):
    folder = os.path.join(HERE, harness)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def scene(*nodes):
    return json.dumps({"nodes": list(nodes)})


def wav(rate, channels, bits, fmt_code, frames_bytes):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_code, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(frames_bytes)) + frames_bytes
    return b"RIFF" + struct.pack("<I", len(body)) + body


# --- scenes (the harness writes each as scenes/Fuzz.json) ---
write("scene", "names_itself.json", scene({"name": "S", "components": [{"type": "Text", "text": "scenes/Fuzz.json"}]}))
write("scene", "number_beyond_double.json", '{"nodes": [{"name": "A", "position": [1e400, 0]}]}')
write("scene", "float_overflow_on_narrowing.json",
      scene({"name": "A", "position": [3.5e38, 0], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [1, 1]}]}))
write("scene", "huge_scale_with_collider.json",
      scene({"name": "A", "scale": 1e30, "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [1, 1]}]}))
write("scene", "huge_box.json",
      scene({"name": "A", "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [1e30, 1e30]}]}))
write("scene", "override_index_beyond_any_number.json",
      scene({"template": "templates/Character.json", "set": {"CharacterBase[99999999999999999999].CharacterType": 1}}))
depth = 11500
write("scene", "children_nested_11500_deep.json",
      '{"nodes": [' + '{"name": "n", "children": [' * depth + '{"name": "leaf"}' + "]}" * depth + "]}")
write("scene", "arrays_nested_106000_deep.json",
      '{"nodes": [{"name": "A", "components": [{"type": "Text", "text": ' + "[" * 106000 + "]" * 106000 + "}]}]}")
write("scene", "rig_time_scale_1e38.json",
      scene({"name": "R", "components": [{"type": "RigRenderer", "skeletonDataName": "Tuba", "timeScale": 1e38}]}))
write("scene", "nodes_given_twice.json", '{"nodes": [{"name": "A"}], "nodes": []}')
write("scene", "junk_after_nul.json", b'{"nodes": []}\x00{"nodes": [{"name": 7}]}')
write("scene", "text_alignment_out_of_range.json", scene({"name": "T", "components": [{"type": "Text", "alignment": 2147483647}]}))
write("scene", "scroll_movement_type_negative.json",
      scene({"name": "S", "components": [{"type": "ScrollRect", "movementType": -7}]}))
write("scene", "camera_of_no_height.json", scene({"name": "C", "components": [{"type": "Camera", "orthographicSize": 0}]}))
write("scene", "camera_near_beyond_far.json",
      scene({"name": "C", "components": [{"type": "Camera", "nearClip": 10, "farClip": 1}]}))

# --- clips ---
huge = struct.pack("<4f", 3e38, -3e38, 3e38, 3e38)
write("clip", "float_samples_near_float_max.wav", wav(48000, 1, 32, 3, huge))
write("clip", "eight_bit_1khz_ten_minutes_and_more.wav", wav(1000, 1, 8, 1, b"\x80" * 601000))
write("clip", "resamples_to_no_frame.wav", wav(768000, 1, 16, 1, b"\x00\x10"))

# --- rigs ---
points = []
for i in range(24000):
    points += [round(100 * (1 + (i % 7) / 10.0) * __import__("math").cos(i * 0.000261799), 3),
               round(100 * __import__("math").sin(i * 0.000261799), 3)]
write("rig", "polygon_of_24000_points.json", json.dumps({
    "name": "Spiky",
    "bones": [{"name": "root", "parent": None}],
    "slots": [{"name": "body", "bone": "root", "shape": {"type": "polygon", "points": points}}],
    "animations": [{"name": "idle", "duration": 1, "timelines": []}]}))

# Seven bones in a chain, each scaled a million times: the product (1e42) is past any float, so every
# vertex posed to infinity and the rig drew nothing without a word.
chain = [{"name": "b0", "parent": None, "scaleX": 1e6, "scaleY": 1e6}]
chain += [{"name": "b%d" % i, "parent": "b%d" % (i - 1), "scaleX": 1e6, "scaleY": 1e6} for i in range(1, 7)]
write("rig", "chain_of_7_bones_scaled_1e6.json", json.dumps({
    "name": "Tower",
    "bones": chain,
    "slots": [{"name": "top", "bone": "b6", "shape": {"type": "rect", "w": 1, "h": 1}}],
    "animations": [{"name": "idle", "duration": 1, "timelines": []}]}))
# The same tower built by an animation: the setup pose is plain, the second animation scales every bone.
plain = [{"name": "b0", "parent": None}] + [{"name": "b%d" % i, "parent": "b%d" % (i - 1)} for i in range(1, 7)]
write("rig", "animation_scales_chain_1e6.json", json.dumps({
    "name": "Grower",
    "bones": plain,
    "slots": [{"name": "top", "bone": "b6", "shape": {"type": "ellipse", "rx": 2, "ry": 2}}],
    "animations": [
        {"name": "idle", "duration": 1, "timelines": []},
        {"name": "playing", "duration": 2, "timelines": [
            {"bone": b["name"], "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 2, "value": [1e6, -1e6]}]}
            for b in plain]}]}))

# A bone named with a line break, twice: the refusal quoted the name and broke its one line in two.
write("rig", "bone_name_with_line_break.json", json.dumps({"bones": [{"name": "arm\nInjected: line"}] * 2}))

# --- pictures ---
# A header, then a text chunk that claims 2 GiB and holds 46 bytes: libpng allocated the claimed length
# before reading it (the fuzzer's malloc limit calls that out of memory).
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", __import__("zlib").crc32(kind + data))
write("png", "text_chunk_claims_2_gib.png", b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0)) +
      struct.pack(">I", 0x7FFFFFFF) + b"tEXt" + b"Title\x00" + b"x" * 40)

# --- prefs ---
write("prefs", "number_beyond_double.json", '{"volume": 1e400}')
write("prefs", "key_given_twice.json", '{"ShowRate": 1, "ShowRate": 2}')

# --- midi: one delta time of 0x0FFFFFFF ticks, twice: the tick counter would wrap ---
def varlen(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))
track = b""
for _ in range(17):
    track += varlen(0x0FFFFFFF) + b"\x90\x3c\x40"
track += varlen(1) + b"\x80\x3c\x00" + b"\x00\xff\x2f\x00"
midi = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track
write("midi", "tick_counter_wraps.mid", midi)

# --- scripts ---
write("script", "binary_garbage.txt", b"press 10 10\n\x1b[2J\xff\xfe jump\n")
write("script", "position_beyond_float.txt", "wait 1.5\npress " + "5" * 60 + " 10\n")
write("script", "place_spot_beyond_int.txt", b"place 555555555555-6r\x17")
