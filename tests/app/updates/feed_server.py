#!/usr/bin/env python3
"""An update feed server for the update check's tests, over HTTPS on loopback.

Makes a test authority and a certificate for updates.test and elsewhere.test
with the openssl command in --folder, prints "CA <file>" with the authority's
certificate, "PORT <n>" once ready and "HIT <path>" for every request. Paths:
/newer /same   an RSS appcast whose newest release is 2.4.0 / the given --current
/html          a captive portal's HTML page with status 200
/late          an RSS feed whose "<rss" starts after 4,096 bytes of comment
/missing       404
/slow          waits 30 seconds before answering
/big           2 MiB of feed
"""
import argparse
import os
import subprocess
import http.server
import ssl
import sys
import time

FEED = """<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:release="https://updates.test/xml-namespaces/release">
<channel>
<title>Rizozazez Zudur</title>
<link>https://updates.test/</link>
{items}
</channel>
</rss>
"""

ITEM = """<item>
<title>Version {version}</title>
<link>https://updates.test/releases/{version}</link>
<enclosure url="https://updates.test/files/{version}.tar" release:shortVersionString="{version}" release:version="{build}" length="1" type="application/octet-stream"/>
</item>"""


def feed(*versions):
    items = "\n".join(ITEM.format(version=v, build=i + 100) for i, v in enumerate(versions))
    return FEED.format(items=items).encode()


def say(line):
    print(line, flush=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, kind="application/rss+xml"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        say(f"HIT {self.path}")
        current = self.server.current
        if self.path == "/newer":
            self.answer(200, feed("2.3.9", "2.4.0", "2.3.10"))
        elif self.path == "/same":
            self.answer(200, feed("0.9.0", current))
        elif self.path == "/html":
            self.answer(200, b"<!doctype html><html><body>Sign in to the Wi-Fi</body></html>",
                        "text/html")
        elif self.path == "/late":
            self.answer(200, b"<?xml version='1.0'?><!--" + b"x" * 4096 + b"-->" + feed("9.0"))
        elif self.path == "/missing":
            self.answer(404, b"not here", "text/plain")
        elif self.path == "/slow":
            time.sleep(30)
            self.answer(200, feed("9.0"))
        elif self.path == "/big":
            self.answer(200, feed("9.0")[:-20] + b"<!--" + b"x" * (2 * 1024 * 1024) + b"-->"
                        + b"</channel></rss>\n")
        else:
            self.answer(404, b"", "text/plain")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, capture_output=True)


def make_certificates(folder):
    """A P-256 authority and a server certificate it signs, valid two days."""
    ca, ca_key = os.path.join(folder, "ca.pem"), os.path.join(folder, "ca.key")
    cert, key = os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")
    common = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "2"]
    openssl("req", "-x509", *common, "-keyout", ca_key, "-out", ca, "-subj", "/CN=feed-test-ca")
    openssl("req", "-x509", *common, "-keyout", key, "-out", cert, "-subj", "/CN=updates.test",
            "-CA", ca, "-CAkey", ca_key,
            "-addext", "subjectAltName=DNS:updates.test,DNS:elsewhere.test",
            "-addext", "basicConstraints=critical,CA:FALSE")
    return ca, cert, key


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--current", required=True)
    options = parser.parse_args()
    ca, cert, key = make_certificates(options.folder)
    say(f"CA {ca}")
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(cert, key)
    server = Server(("127.0.0.1", 0), Handler)
    server.current = options.current
    server.socket = tls.wrap_socket(server.socket, server_side=True)
    say(f"PORT {server.server_address[1]}")
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
