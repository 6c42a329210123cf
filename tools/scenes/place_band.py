#!/usr/bin/env python3
"""Writes a player script that places six musicians of a stage on its spots (for screenshots).

Usage: place_band.py SCENE [PLAYER]  -> band.txt in the current folder; then
  bandstage --headless --window 1920x1080 --scene SCENE --script band.txt --screenshot band.png
It reads where the musicians wait from a first short run's state dump."""
import json, subprocess, sys
scene = sys.argv[1]
exe = sys.argv[2] if len(sys.argv) > 2 else 'build/app/bandstage'
subprocess.run([exe, '--headless', '--window', '1920x1080', '--scene', scene, '--seconds', '2', '--dump', 'd.json'], capture_output=True)
d = json.load(open('d.json'))
chars, spots = [], {}
for n in d['scenes'][0]['nodes']:
    for c in n['components']:
        if c['type'] == 'CharacterBase' and not c['fields']['_isLocked']:
            chars.append(n['position'])
    if n['path'].startswith('Canvas/Location/Spots/Spot') and n['path'].count('/') == 3:
        spots[int(n['path'][-1])] = n['position']
w = lambda p: (round(p[0] * 108 + 960), round(540 - p[1] * 108))
vis = sorted([w(p) for p in chars if 150 < w(p)[0] < 1770], key=lambda q: -q[0])[:6]
lines = ['wait 2']
for i, (cx, cy) in enumerate(vis):
    sx, sy = w(spots[[1, 2, 5, 6, 0, 3][i]])
    lines += ['press %d %d' % (cx, cy), 'move %d %d 0.25' % (cx, cy - 200), 'move %d %d 0.25' % (sx, sy), 'release', 'wait 0.5']
lines += ['wait 1.5']
open('band.txt', 'w').write('\n'.join(lines) + '\n')
