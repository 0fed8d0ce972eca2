#!/usr/bin/env python3
"""Loopback HTTP server for the network tests (standard library only).

    httpd.py start STATE_DIR FIXTURES [LIMIT_SECONDS]
    httpd.py stop STATE_DIR

`start` copies the fixture tree FIXTURES to a fresh folder under /tmp
(adding a.bin, every byte value in a 70,000-byte file) that STATE_DIR/www
links to, binds 127.0.0.1 on a free port below 32000, writes the port to
STATE_DIR/port and its process id to STATE_DIR/pid, and returns once it is
serving; the server ends by itself after LIMIT_SECONDS (default 1800). `stop`
ends it. Either way the served tree is removed. Tests may write files of
their own into STATE_DIR/www. The tree's own path is short whatever
STATE_DIR's, so that tests using it as a local site stay within the length
limits of site texts and the messages naming it do not wrap.

GET /PATH serves STATE_DIR/www/PATH. A request line naming a whole URL ("GET
http://host:port/path") is answered as a proxy would: the path is served the
same way. Every request head is kept, so a test asks for GET /__last to see
the bytes of the request before it, or GET /__last/PREFIX for the last
request whose path began with /PREFIX. GET /raw/NAME answers with the canned
response NAME of RAW below (protocol cases a well-behaved server never
sends); /stall/N sends a head promising N bytes, then 64 KiB, then nothing.
"""
import os
import random
import shutil
import signal
import socket
import socketserver
import sys
import tempfile
import threading
import time

SILENCE_SECONDS = 30  # how long the silent responses keep the connection open
HISTORY_KEPT = 500    # request heads kept for /__last/PREFIX

RAW = {
    "nocode": b"HTTP/1.0 OK\r\n\r\nnot a file\n",
    "garbage": b"<html>garbage</html>\r\n\r\n",
    "code5": b"HTTP/1.0 20000 OK\r\n\r\nnot a file\n",
    "code18": b"HTTP/1.0 200888888888888888 OK\r\nContent-Length: 3\r\n\r\nabc",
    "eol404": b"HTTP/1.1 404\r\n\r\nnot a file\n",
    "r301": b"HTTP/1.0 301 Moved\r\nLOCATION: http://127.0.0.1/New/Place.txt\r\n\r\n",
    "r302": b"HTTP/1.0 302 Found\r\nlocation:  /Temp/Place.txt\r\n\r\n",
    "r302bare": b"HTTP/1.0 302 Found\r\nServer: test\r\n\r\n",
    "r302long": b"HTTP/1.0 302 Found\r\nLocation: /" + b"x" * 503 + b"\r\n\r\n",
    "s400": b"HTTP/1.0 400 Bad Request\r\n\r\n",
    "s401": b"HTTP/1.0 401 Unauthorized\r\n\r\n",
    "s403": b"HTTP/1.0 403 Forbidden\r\n\r\n",
    "s404": b"HTTP/1.0 404 Not Found\r\n\r\n",
    "s500": b"HTTP/1.0 500 Internal Server Error\r\n\r\n",
    "s503": b"HTTP/1.0 503 Unavailable\r\n\r\n",
    "short": b"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789",
    "nolength": b"HTTP/1.0 200 OK\r\n\r\nline one\nline two\n",
    "lennodigits": b"HTTP/1.0 200 OK\r\nContent-Length: abc\r\n\r\nbody without a length\n",
    "lenlong": b"HTTP/1.0 200 OK\r\nContent-Length: " + b"1" * 33 + b"\r\n\r\nx\n",
    "longer": b"HTTP/1.0 200 OK\r\ncontent-length: 4\r\n\r\nabcdefgh",
    # Header lines of 2,046 and 2,047 bytes with their LF.
    "line2046": b"HTTP/1.0 200 OK\nX-Pad: " + b"a" * (2046 - 8) + b"\n\nfits\n",
    "line2047": b"HTTP/1.0 200 OK\nX-Pad: " + b"a" * (2047 - 8) + b"\n\nfits\n",
    "cronly": b"HTTP/1.0 200 OK\rContent-Length: 6\r\rcr ok\n",
    "midline": b"HTTP/1.0 200 OK\r\nContent-Le",
    "silent": None,
}


class Handler(socketserver.BaseRequestHandler):
    def read_head(self):
        data = b""
        self.request.settimeout(10)
        while b"\r\n\r\n" not in data and b"\n\n" not in data:
            chunk = self.request.recv(4096)
            if not chunk:
                break
            data += chunk
        return data

    def send(self, data):
        try:
            self.request.sendall(data)
        except OSError:
            pass

    def handle(self):
        head = self.read_head()
        if not head:
            return
        first = head.split(b"\r\n", 1)[0].decode("latin-1")
        parts = first.split(" ")
        target = parts[1] if len(parts) > 1 else "/"
        if target.startswith("http://"):
            rest = target[len("http://"):]
            target = rest[rest.find("/"):] if "/" in rest else "/"
        if target == "/__last" or target.startswith("/__last/"):
            # /__last/PREFIX: the last request whose path began with /PREFIX,
            # so that tests running side by side do not see each other's.
            prefix = "/" + target[len("/__last/"):] if target.startswith("/__last/") else ""
            with self.server.lock:
                last = self.server.last
                if prefix:
                    last = next((h for t, h in reversed(self.server.history) if t.startswith(prefix)), b"")
            self.send(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(last) + last)
            return
        with self.server.lock:
            self.server.last = head
            self.server.history.append((target, head))
            del self.server.history[:-HISTORY_KEPT]
        if target.startswith("/raw/"):
            name = target[len("/raw/"):]
            if name not in RAW:
                self.send(b"HTTP/1.0 404 Not Found\r\n\r\n")
            elif RAW[name] is None:
                self.wait_for_close()
            else:
                self.send(RAW[name])
            return
        if target.startswith("/stall/"):
            total = int(target[len("/stall/"):])
            self.send(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % total + b"s" * 65536)
            self.wait_for_close()
            return
        self.serve_file(target)

    def wait_for_close(self):
        self.request.settimeout(SILENCE_SECONDS)
        try:
            while self.request.recv(4096):
                pass
        except OSError:
            pass

    def serve_file(self, target):
        rel = target.split("?", 1)[0].lstrip("/")
        path = os.path.realpath(os.path.join(self.server.root, rel))
        if not path.startswith(self.server.root + os.sep) or not os.path.isfile(path):
            self.send(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
            return
        size = os.path.getsize(path)
        self.send(b"HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
                  b"Content-Length: %d\r\n\r\n" % size)
        with open(path, "rb") as f:
            while True:
                block = f.read(1 << 20)
                if not block:
                    break
                self.send(block)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = False
    # Cases run side by side connect at once; the default backlog of 5 would
    # drop connections and stall them in SYN retries.
    request_queue_size = 128


def bind_server():
    # A free port below 32000, so that tests can also name it as the proxy
    # port (`set httpproxyport` takes 1 to 32000).
    rng = random.Random(os.getpid())
    for _ in range(200):
        try:
            return Server(("127.0.0.1", rng.randrange(20000, 32000)), Handler)
        except OSError:
            continue
    return Server(("127.0.0.1", 0), Handler)


TREE_PREFIX = "ovxwww."  # the served trees under /tmp


def remove_tree(state):
    """Removes STATE_DIR/www and the tree under /tmp it links to."""
    link = os.path.join(state, "www")
    if os.path.islink(link):
        target = os.readlink(link)
        if os.path.basename(target).startswith(TREE_PREFIX):
            shutil.rmtree(target, ignore_errors=True)
        os.remove(link)
    else:
        shutil.rmtree(link, ignore_errors=True)


def start(state, fixtures, limit):
    os.makedirs(state, exist_ok=True)
    remove_tree(state)
    tree = tempfile.mkdtemp(prefix=TREE_PREFIX, dir="/tmp")
    shutil.copytree(fixtures, tree, dirs_exist_ok=True)
    root = os.path.join(state, "www")
    os.symlink(tree, root)
    with open(os.path.join(root, "a.bin"), "wb") as f:
        f.write(bytes(i % 256 for i in range(70000)))
    for name in ("port", "pid"):
        try:
            os.remove(os.path.join(state, name))
        except FileNotFoundError:
            pass
    pid = os.fork()
    if pid:
        # Parent: wait until the child has written its port.
        for _ in range(100):
            if os.path.exists(os.path.join(state, "port")):
                return 0
            time.sleep(0.05)
        print("httpd did not start", file=sys.stderr)
        return 1
    os.setsid()
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    server = bind_server()
    server.root = os.path.realpath(root)
    server.lock = threading.Lock()
    server.last = b""
    server.history = []
    with open(os.path.join(state, "pid"), "w") as f:
        f.write("%d\n" % os.getpid())
    tmp = os.path.join(state, "port.tmp")
    with open(tmp, "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.rename(tmp, os.path.join(state, "port"))
    def expire():
        remove_tree(state)
        os._exit(0)

    threading.Timer(limit, expire).start()
    server.serve_forever()
    return 0


def stop(state):
    try:
        with open(os.path.join(state, "pid")) as f:
            pid = int(f.read())
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        pass
    remove_tree(state)
    return 0


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "start":
        sys.exit(start(sys.argv[2], sys.argv[3], float(sys.argv[4]) if len(sys.argv) > 4 else 1800))
    if len(sys.argv) == 3 and sys.argv[1] == "stop":
        sys.exit(stop(sys.argv[2]))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
