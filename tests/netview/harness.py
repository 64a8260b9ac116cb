"""A running tharnok-cli with its players' view, and plain HTTP for the tests.

Standard library only: the tests talk to the program through its standard input
and through sockets, as a terminal user and a phone would.
"""

import json
import os
import queue
import socket
import subprocess
import sys
import threading
import time
import urllib.parse


class Cli:
    """tharnok-cli --spieleransicht 0 on the loopback address, fed line by line."""

    def __init__(self, binary, *options, env=None):
        environment = dict(os.environ)
        environment.update(env or {})
        self.proc = subprocess.Popen(
            [binary, "--seed", "5", "--spieleransicht", "0", *options],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            env=environment)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        first = self.lines.get(timeout=30)
        if not first.startswith("Spieleransicht: "):
            raise AssertionError("no address: " + first)
        self.link = first.split(" ", 1)[1]
        parts = urllib.parse.urlsplit(self.link)
        self.host, self.port = parts.hostname, parts.port
        self.token = parts.path.strip("/")

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
        self.lines.put(None)

    def send(self, *lines):
        for line in lines:
            self.proc.stdin.write((line + "\n").encode("utf-8"))
        self.proc.stdin.flush()

    def run(self, *lines):
        """Sends the lines and waits until the program has answered them all."""
        marker = "Diesen Befehl der Oberfläche gibt es nicht: :fertig"
        self.send(*lines, ":fertig")
        out = []
        while True:
            line = self.lines.get(timeout=120)
            if line is None:
                raise AssertionError("the program ended: " + self.proc.stderr.read().decode())
            if line.startswith(marker):
                return out
            out.append(line)

    def state(self):
        status, _, body = request(self, "GET", "/%s/state" % self.token)
        assert status == 200, status
        return json.loads(body)

    def rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS")

    def alive(self):
        return self.proc.poll() is None

    def close(self):
        if self.alive():
            self.proc.stdin.close()
            try:
                self.proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode


def raw(cli, data, timeout=10.0):
    """Sends bytes on a fresh connection and gives all that comes back until it closes."""
    with socket.create_connection((cli.host, cli.port), timeout=timeout) as s:
        s.sendall(data)
        try:
            s.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        got = b""
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                got += chunk
        except (ConnectionResetError, socket.timeout):
            pass
        return got


def status_of(reply):
    """The status code of a raw HTTP reply, 0 for none."""
    try:
        return int(reply.split(b" ", 2)[1])
    except (IndexError, ValueError):
        return 0


def request(cli, method, target, headers=None, body=b""):
    lines = ["%s %s HTTP/1.1" % (method, target), "Host: %s:%d" % (cli.host, cli.port), "Connection: close"]
    for k, v in (headers or {}).items():
        lines.append("%s: %s" % (k, v))
    if body:
        lines.append("Content-Length: %d" % len(body))
    reply = raw(cli, ("\r\n".join(lines) + "\r\n\r\n").encode() + body)
    head, _, payload = reply.partition(b"\r\n\r\n")
    fields = {}
    for line in head.split(b"\r\n")[1:]:
        k, _, v = line.partition(b":")
        fields[k.decode().strip().lower()] = v.decode().strip()
    return status_of(reply), fields, payload.decode("utf-8", "replace")


class EventClient(threading.Thread):
    """One event stream, keeping the last view it received."""

    def __init__(self, cli, read=True):
        super().__init__(daemon=True)
        self.sock = socket.create_connection((cli.host, cli.port), timeout=60)
        self.sock.sendall(("GET /%s/events HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n"
                           % cli.token).encode())
        self.read = read
        self.last = None
        self.events = 0
        self.ended = False
        self.connected = threading.Event()

    def run(self):
        if not self.read:
            return
        buffer = b""
        try:
            while True:
                chunk = self.sock.recv(65536)
                if not chunk:
                    break
                buffer += chunk
                if b"\r\n\r\n" in buffer and not self.connected.is_set():
                    self.connected.set()
                while b"data: " in buffer and b"\n\n" in buffer[buffer.index(b"data: "):]:
                    start = buffer.index(b"data: ")
                    end = buffer.index(b"\n\n", start)
                    self.last = json.loads(buffer[start + 6:end].decode())
                    self.events += 1
                    buffer = buffer[end + 2:]
        except OSError:
            pass
        self.ended = True

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def wait_until(predicate, timeout=30.0, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def check(condition, message):
    if not condition:
        print("FAILED: " + message, file=sys.stderr)
        sys.exit(1)
