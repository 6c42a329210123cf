#!/usr/bin/env python3
"""Serves the browser build's site (build-web/site, made by web/app/publish.py) on 127.0.0.1 as a web
app wants it served: files named by their content (NAME.HASH.EXT) as immutable for a year, the page,
the service worker and the manifest revalidated every time (ETag, 304 when unchanged), each as brotli
or gzip when the browser accepts it (the build leaves a .br and a .gz beside each file). Nothing else
from the folder is served."""
import argparse
import hashlib
import http.server
import os
import re
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}
HASHED = re.compile(r"^[A-Za-z0-9_-]+\.[0-9a-f]{12}\.[a-z]+$")
IMMUTABLE = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings the Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        if not fields[0]:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0
        if q > 0:
            out.add(fields[0].lower())
    return out


class Tags:
    """ETags by file, computed once per (path, size, mtime)."""

    def __init__(self):
        self._lock = threading.Lock()
        self._tags = {}

    def get(self, path):
        path = os.path.realpath(path)  # the site may be a link that moves to the next version
        st = os.stat(path)
        key = (path, st.st_size, st.st_mtime_ns)
        with self._lock:
            tag = self._tags.get(key)
        if tag is None:
            h = hashlib.sha256()
            with open(path, "rb") as f:
                for block in iter(lambda: f.read(1 << 20), b""):
                    h.update(block)
            tag = '"%s"' % h.hexdigest()[:24]
            with self._lock:
                self._tags[key] = tag
        return tag


class PageHandler(http.server.BaseHTTPRequestHandler):
    folder = "."
    page = "index.html"
    tags = Tags()
    protocol_version = "HTTP/1.1"

    def do_HEAD(self):
        self.send_file(head=True)

    def do_GET(self):
        self.send_file(head=False)

    def send_file(self, head):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = self.page if path in ("", "/") else path.lstrip("/")
        ext = os.path.splitext(name)[1]
        # Only the site's own files at the top of the folder: no other path reaches the disk.
        if "/" in name or "\\" in name or name.startswith(".") or ext not in TYPES:
            self.send_error(404)
            return
        file = os.path.join(self.folder, name)
        if not os.path.isfile(file):
            self.send_error(404)
            return
        encoding = None
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for coding, suffix in ENCODINGS:
            if coding in allowed and os.path.isfile(file + suffix) and \
                    os.path.getmtime(file + suffix) >= os.path.getmtime(file):
                file, encoding = file + suffix, coding
                break
        tag = self.tags.get(file)
        headers = [("Content-Type", TYPES[ext]),
                   ("Cache-Control", IMMUTABLE if HASHED.match(name) else REVALIDATE),
                   ("ETag", tag), ("Vary", "Accept-Encoding")]
        wanted = [t.strip() for t in self.headers.get("If-None-Match", "").split(",") if t.strip()]
        if tag in wanted or "*" in wanted or ("W/" + tag) in wanted:
            self.send_response(304)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(file, "rb") as f:
            body = f.read()
        self.send_response(200)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def log_message(self, fmt, *args):
        if os.environ.get("BS_WEB_LOG"):
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--query", default="", help="added to the printed URL, e.g. scene=Lava")
    args = parser.parse_args()
    PageHandler.folder = os.path.abspath(args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), PageHandler)
    server.daemon_threads = True
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    if args.query:
        url += "?" + args.query
    print("Bandstage in the browser: " + url, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
