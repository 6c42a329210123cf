#!/usr/bin/env python3
"""Makes a next version of a published site for the browser test's update check: a copy whose page and
service worker carry another build id (the files they name stay the same), compressed as the build does.
Usage: make_next_version.py SITE NEXT_SITE   (prints the old and the new build id)"""
import os
import re
import shutil
import subprocess
import sys

site, nxt = sys.argv[1], sys.argv[2]
shutil.rmtree(nxt, ignore_errors=True)
shutil.copytree(site, nxt)
page_path = os.path.join(nxt, "index.html")
with open(page_path, encoding="utf-8") as f:
    page = f.read()
old = re.search(r'"build": "([0-9a-f]+)"', page).group(1)
new = ("f" + old[1:]) if old[0] != "f" else ("e" + old[1:])
with open(page_path, "w", encoding="utf-8") as f:
    f.write(page.replace('"build": "%s"' % old, '"build": "%s"' % new))
worker_path = os.path.join(nxt, "sw.js")
with open(worker_path, encoding="utf-8") as f:
    worker = f.read()
with open(worker_path, "w", encoding="utf-8") as f:
    f.write(worker.replace("const BUILD = '%s';" % old, "const BUILD = '%s';" % new))
for path in (page_path, worker_path):
    subprocess.run(["gzip", "-9", "-n", "-k", "-f", path], check=True)
    if shutil.which("brotli"):
        subprocess.run(["brotli", "-f", "-k", "-o", path + ".br", path], check=True)
print(old, new)
