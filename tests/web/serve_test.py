#!/usr/bin/env python3
"""web/serve.py serves the site as a web app wants it: content-named files immutable, the rest
revalidated with ETags (304), brotli or gzip by Accept-Encoding, and nothing outside the site's files."""
import http.client
import os
import sys
import tempfile
import threading
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import serve  # noqa: E402

HASHED = "app.0123456789ab.js"


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        d = cls.dir.name
        files = {"index.html": b"<p>page</p>", HASHED: b"var a = 1;", "sw.js": b"// worker",
                 "secret.txt": b"no", ".hidden.js": b"no", "stale.js": b"new text"}
        for name, body in files.items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(body)
        for name in ("index.html", HASHED):
            for suffix in (".gz", ".br"):
                with open(os.path.join(d, name + suffix), "wb") as f:
                    f.write(suffix.encode() + b" of " + name.encode())
        # A compressed copy older than its file is not served for it.
        with open(os.path.join(d, "stale.js.gz"), "wb") as f:
            f.write(b"old")
        past = time.time() - 100
        os.utime(os.path.join(d, "stale.js.gz"), (past, past))
        os.mkdir(os.path.join(d, "sub"))
        with open(os.path.join(d, "sub", "x.js"), "wb") as f:
            f.write(b"no")
        serve.PageHandler.folder = d
        cls.server = serve.http.server.ThreadingHTTPServer(("127.0.0.1", 0), serve.PageHandler)
        cls.thread = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.dir.cleanup()

    def get(self, path, method="GET", **headers):
        c = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1], timeout=10)
        c.request(method, path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_cache_rules(self):
        for path, cache in (("/", "no-cache"), ("/index.html", "no-cache"), ("/sw.js", "no-cache"),
                            ("/" + HASHED, "public, max-age=31536000, immutable")):
            r, _ = self.get(path)
            self.assertEqual(r.status, 200, path)
            self.assertEqual(r.getheader("Cache-Control"), cache, path)
            self.assertEqual(r.getheader("Vary"), "Accept-Encoding", path)

    def test_unchanged_files_are_revalidated_with_304(self):
        r, body = self.get("/")
        tag = r.getheader("ETag")
        self.assertTrue(tag and tag.startswith('"'))
        for sent in (tag, "W/" + tag, '"other", ' + tag):
            r, body = self.get("/", **{"If-None-Match": sent})
            self.assertEqual((r.status, body), (304, b""), sent)
            self.assertEqual(r.getheader("ETag"), tag)
        r, body = self.get("/", **{"If-None-Match": '"other"'})
        self.assertEqual((r.status, body), (200, b"<p>page</p>"))
        # Each coding has its own tag: a cached gzip body is not taken for the plain one.
        r, _ = self.get("/", **{"Accept-Encoding": "gzip"})
        self.assertNotEqual(r.getheader("ETag"), tag)

    def test_the_coding_follows_accept_encoding(self):
        cases = [("br, gzip", "br", b".br of " + HASHED.encode()),
                 ("gzip, deflate, br", "br", b".br of " + HASHED.encode()),
                 ("gzip", "gzip", b".gz of " + HASHED.encode()),
                 ("br;q=0, gzip", "gzip", b".gz of " + HASHED.encode()),
                 ("gzip;q=0", None, b"var a = 1;"),
                 ("", None, b"var a = 1;"),
                 ("identity", None, b"var a = 1;")]
        for accept, coding, body in cases:
            r, got = self.get("/" + HASHED, **{"Accept-Encoding": accept})
            self.assertEqual((r.getheader("Content-Encoding"), got), (coding, body), accept)
            self.assertEqual(r.getheader("Content-Length"), str(len(body)), accept)
        r, got = self.get("/stale.js", **{"Accept-Encoding": "gzip"})
        self.assertEqual((r.getheader("Content-Encoding"), got), (None, b"new text"))

    def test_only_the_sites_own_files(self):
        for path in ("/secret.txt", "/.hidden.js", "/sub/x.js", "/../serve.py", "/%2e%2e/x.js", "/missing.js",
                     "/index.html.gz"):
            r, _ = self.get(path)
            self.assertEqual(r.status, 404, path)

    def test_head_sends_the_headers_alone(self):
        r, body = self.get("/", method="HEAD")
        self.assertEqual((r.status, body), (200, b""))
        self.assertEqual(r.getheader("Content-Length"), str(len(b"<p>page</p>")))


if __name__ == "__main__":
    unittest.main(verbosity=1)
