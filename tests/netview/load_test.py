"""50 clients on the event stream while 1,000 commands run: every client ends
with the final view, and the program's memory does not grow with the updates
sent, not even for clients that stop reading."""

import os
import sys
import time

from harness import Cli, EventClient, check, wait_until

CLIENTS = 50
STALLED = 10
COMMANDS = 1000


def main(binary):
    # Freed memory is given back at once, so what stays is what is kept.
    asan = os.environ.get("ASAN_OPTIONS", "")
    cli = Cli(binary, env={"ASAN_OPTIONS": (asan + ":" if asan else "") + "quarantine_size_mb=0"})
    clients = []
    try:
        cli.run(":gruppe Kultzirkel 30", "add Hagen 12", "bereit")
        clients = [EventClient(cli) for _ in range(CLIENTS)]
        stalled = [EventClient(cli, read=False) for _ in range(STALLED)]
        for c in clients:
            c.start()
        wait_until(lambda: all(c.last is not None for c in clients), what="every client's first view")

        lights = ["licht dämmerung", "licht normal"]
        started = time.monotonic()
        rss = {}
        for i in range(COMMANDS):
            cli.send(lights[i % 2])
            if i + 1 in (200, COMMANDS):
                cli.run()
                rss[i + 1] = cli.rss_kib()
        cli.run("kr")
        seconds = time.monotonic() - started
        final = cli.state()
        wait_until(lambda: all(c.last == final for c in clients), timeout=60, what="the final view everywhere")
        events = sum(c.events for c in clients)
        growth = rss[COMMANDS] - rss[200]
        print("load: %d clients (%d more not reading), %d commands in %.1f s, %d events received, "
              "memory %d KiB after 200 commands, %d KiB after %d (+%d KiB)"
              % (CLIENTS, STALLED, COMMANDS + 1, seconds, events, rss[200], rss[COMMANDS], COMMANDS, growth))
        check(all(not c.ended for c in clients), "no reading client was dropped")
        if not os.environ.get("THARNOK_TSAN"):
            check(growth < 8 * 1024, "memory grew by %d KiB" % growth)
        for c in clients + stalled:
            c.close()
        check(cli.close() == 0, "the program ends normally")
    finally:
        if cli.alive():
            cli.proc.kill()


if __name__ == "__main__":
    main(sys.argv[1])
