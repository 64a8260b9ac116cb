"""The players' page in a real browser against a running tharnok-cli: after a
scripted fight it shows the view's order and statuses, a command updates it
without a reload, and it reads well on a phone held upright and on a television."""

import json
import sys

from browser import Browser
from harness import Cli, check, wait_until

FIGHT = [":neu Söldner", ":neu _Wolf", "add Hagen 12", "add Brin 9", "bereit", "1 ru boden", "sp2 100",
         "4 lang Zauber 3"]

# The page's rows as the browser shows them: classes and the texts of the spans.
ROWS = """return Array.from(document.querySelectorAll('#fighters li')).map(li => ({
  kinds: li.className, name: li.querySelector('.name').textContent,
  details: Array.from(li.querySelectorAll('.detail')).map(d => d.textContent)}));"""

LAYOUT = """const s = getComputedStyle(document.body);
return {width: innerWidth, scroll: document.documentElement.scrollWidth, font: parseFloat(s.fontSize),
        heading: document.getElementById('heading').textContent,
        offline: getComputedStyle(document.getElementById('connection')).display !== 'none',
        marker: window.__marker === 1};"""


def expected_rows(view):
    rows = []
    for f in view["fighters"]:
        kinds = " ".join(k for k in ("next", "out", "pc") if f[k])
        rows.append({"kinds": kinds, "name": f["name"], "details": f["details"]})
    return rows


def main(binary, shots=None):
    cli = Cli(binary)
    browsers = []
    try:
        cli.run(*FIGHT)
        view = cli.state()
        # The view itself after the fight: the player character is next, the fallen wolf last.
        check(expected_rows(view) == [
            {"kinds": "next pc", "name": "Hagen", "details": []},
            {"kinds": "", "name": "Söldner", "details": ["auf den Knien"]},
            {"kinds": "pc", "name": "Brin", "details": ["Zauber (noch 2 Aktionen)"]},
            {"kinds": "out", "name": "Wolf", "details": ["tot"]},
        ], "the view after the fight: %s" % json.dumps(view, ensure_ascii=False))

        for width, height, name, least_font in [(390, 844, "telefon", 18), (1920, 1080, "fernseher", 40)]:
            b = Browser(width, height)
            browsers.append(b)
            b.open(cli.link)
            wait_until(lambda: b.run(ROWS) == expected_rows(cli.state()), what=name + ": rows as the view")
            layout = b.run(LAYOUT)
            check(layout["heading"] == "Kampfrunde 2, Sicht: normal", name + ": heading " + layout["heading"])
            check(not layout["offline"], name + ": connected")
            check(layout["width"] == width, name + ": the viewport %s" % layout)
            check(layout["scroll"] <= layout["width"], name + ": nothing wider than the screen %s" % layout)
            check(layout["font"] >= least_font, name + ": large type %s" % layout)
            if shots:
                b.screenshot("%s/spieleransicht-%s.png" % (shots, name))

        # A command changes the page without a reload: a mark set on the page stays.
        for b in browsers:
            b.run("window.__marker = 1;")
        cli.run("3 ak", "licht dämmerung")
        after = cli.state()
        check(after["heading"] == "Kampfrunde 2, Sicht: dämmerung" and after["fighters"][0]["name"] == "Söldner",
              "the view after the command: %s" % json.dumps(after, ensure_ascii=False))
        for b in browsers:
            wait_until(lambda: b.run(ROWS) == expected_rows(after), what="the update")
            check(b.run(LAYOUT)["marker"], "the page was not reloaded")
    finally:
        for b in browsers:
            b.close()
        cli.close()
    print("browser: the page shows the view and follows the commands")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
