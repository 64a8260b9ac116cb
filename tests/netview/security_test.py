"""The players' page refuses everything but its few fixed routes with its token,
and no client, however it behaves, harms the program."""

import socket
import sys
import time

from harness import Cli, EventClient, check, raw, request, status_of, wait_until


def main(binary):
    cli = Cli(binary)
    try:
        token = cli.token
        check(len(token) == 32 and all(c in "0123456789abcdef" for c in token), "token of 128 bits: " + token)
        check(request(cli, "GET", "/%s/" % token)[0] == 200, "the page itself")

        # Without the token, with a wrong one, or beside the fixed routes: 404, the same text.
        wrong = ("0" if token[0] != "0" else "1") + token[1:]
        refused = ["/", "/state", "/events", "/app.js", "/%s/" % wrong, "/%s/state" % wrong, "/%s" % token,
                   "/%s/state" % token[:31], "/%s0/state" % token, "/%s/STATE" % token,
                   # Path tricks: dot segments, encoded slashes and dots, queries, doubled slashes.
                   "/%s/../%s/state" % (token, token), "/%s/./state" % token, "/%s//state" % token,
                   "/%s%%2Fstate" % token, "/%s/%%73tate" % token, "/%s/%%2e%%2e/%s/" % (token, token),
                   "/%s/state?x=1" % token, "/../../etc/passwd",
                   "/%s/../../../etc/passwd" % token, "/%s/..%%2F..%%2Fetc%%2Fpasswd" % token,
                   "/%s/index.html" % token, "/%s/events/" % token, "http://x/%s/state" % token]
        bodies = set()
        for target in refused:
            status, headers, body = request(cli, "GET", target)
            check(status == 404, "%s gives %d" % (target, status))
            check(headers.get("cache-control") == "no-store", target + " is not to be kept")
            bodies.add(body)
        check(len(bodies) == 1, "every refusal reads the same: %r" % bodies)

        # Read-only: every other method of a known route is 405, with or without a body.
        for method in ["POST", "PUT", "DELETE", "PATCH", "OPTIONS", "HEAD", "TRACE", "CONNECT"]:
            status, headers, _ = request(cli, method, "/%s/state" % token, body=b"x=1")
            check(status == 405, "%s gives %d" % (method, status))
            check(headers.get("allow") == "GET", method + " names the one method")

        # Long and malformed requests are refused, or the connection is closed.
        for data in [("GET /%s/%s HTTP/1.1\r\nHost: x\r\n\r\n" % (token, "a" * 20000)).encode(),
                     ("GET /%s/state HTTP/1.1\r\nHost: x\r\nX: %s\r\n\r\n" % (token, "b" * 20000)).encode(),
                     ("GET /%s/state HTTP/1.1\r\n" % token + "X-A: b\r\n" * 3000 + "\r\n").encode(),
                     b"\x00\xff\xfe garbage\r\n\r\n", b"GET\r\n\r\n", b"GET / HTTP/9.9\r\n\r\n",
                     b"FOO /%s/state HTTP/1.1\r\n\r\n" % token.encode(), b"\r\n" * 5000]:
            status = status_of(raw(cli, data))
            check(status in (0, 400, 414, 431), "refused (%d): %r…" % (status, data[:40]))

        # A request that never ends is dropped, and meanwhile others are served.
        slow = socket.create_connection((cli.host, cli.port))
        slow.sendall(b"GET /" + token.encode() + b"/state HTTP/1.1\r\nHost: x\r\n")
        check(request(cli, "GET", "/%s/state" % token)[0] == 200, "served beside a slow request")

        # 200 connections at once: the server serves its bound at most and refuses the
        # rest at once; the program goes on answering commands and the page still comes.
        crowd = []
        for _ in range(200):
            s = socket.create_connection((cli.host, cli.port), timeout=30)
            crowd.append(s)
        for s in crowd:
            s.sendall(("GET /%s/events HTTP/1.1\r\nHost: x\r\n\r\n" % token).encode())
        served = refused_count = 0
        for s in crowd:
            head = b""
            try:
                while b"\r\n" not in head:
                    chunk = s.recv(4096)
                    if not chunk:
                        break
                    head += chunk
            except OSError:
                pass
            if status_of(head) == 200:
                served += 1
            else:
                refused_count += 1
        check(served <= 64, "at most 64 served at once, not %d" % served)
        check(served + refused_count == 200 and refused_count >= 136, "the rest refused: %d" % refused_count)
        started = time.monotonic()
        out = cli.run("add Hagen 12")
        check(any("Hagen" in line for line in out) or out == [""], "the program answers: %r" % out)
        check(time.monotonic() - started < 10, "a command does not wait for the crowd")
        for s in crowd:
            s.close()
        slow.close()
        # Until the crowd's workers notice their clients left, a request may still find
        # them all busy (503); then the page comes with the new fighter.
        def view_has_hagen():
            status, _, body = request(cli, "GET", "/%s/state" % token)
            check(status in (200, 503), "after the crowd: %d" % status)
            return status == 200 and '"name":"Hagen"' in body

        wait_until(view_has_hagen, what="the view with the new fighter after the crowd")

        # The crowd's workers are free again soon, and a stream gets the view at once.
        def stream_gets_view():
            stream = EventClient(cli)
            stream.start()
            stream.join(timeout=2)
            stream.close()
            return stream.last is not None

        wait_until(stream_gets_view, what="a stream after the crowd")
        # The token is new at the next start.
        check(cli.close() == 0, "the program ends normally")
        second = Cli(binary)
        check(second.token != token, "a new token at each start")
        check(second.close() == 0, "the second run ends normally")
    finally:
        if cli.alive():
            cli.proc.kill()
    print("security: all refused, program unharmed")


if __name__ == "__main__":
    main(sys.argv[1])
