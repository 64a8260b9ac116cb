#!/usr/bin/env python3
"""Writes the input of one corpus session: a random but reproducible script of
command lines for tharnok-cli, drawn from the commands the program knows today.

    tests/corpus/make_session.py NAME SEED [--script]

creates tests/corpus/sessions/NAME/ with `input` and `args` (the dice seed, or
with --script a file `random` of uniform draws that runs out near the end).
Record its expected output with tests/corpus/replay.sh --record.
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")


def names(folder):
    return sorted(f[:-4] for f in os.listdir(os.path.join(DATA, folder)) if f.endswith(".txt"))


def skills():
    out = []
    with open(os.path.join(DATA, "daten", "skills.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            out.append(line.split("\t")[0])
    return out


SINGLES = names("einzelne")
GROUPS = names("gruppen")
SKILLS = skills()
PCS = ["Hagen", "Alrik", "Yasmina", "Rondrian", "Thorgrim", "Elanor", "Zwerg_Xaro", "Éowyn"]
LIGHT = ["normal", "sonnenschein", "fackel", "lagerfeuer", "dämmerung", "mondlicht", "dunst",
         "nebel", "dichter nebel", "undurchdringlicher nebel", "sternenlicht", "dunkelheit",
         "-3", "0", "+1", "+2", "-8", "grell", "dichter"]
ZONES = ["ko", "br", "ba", "ru", "rü", "ra", "la", "rb", "lb", "n", "xx"]
INVALID = ["xyz", "foo bar", "", " ", "99 ak", "tp99 5", "ini1", "ini1 x", "debug", "debug vielleicht",
           "add", "add Hagen", "add Hagen zwölf", "tp1", "tp1 abc", "sp1 5 qq", "tp1 5 br 2 x-1",
           "1 lang", "1 lang Zauber", "1 lang Zauber x", "licht", "l grell", "rem99", "1 debug",
           "tp1 5 x", "tp1 99999999999999999999", "iniX 3", "sp1 5*", "tp1 4 br -2 x1,5"]


def session(rng, with_script):
    lines = []
    fighters = 0
    saves = []

    def slot():
        if fighters == 0 or rng.random() < 0.05:
            return rng.randint(1, fighters + 3)
        return rng.randint(1, fighters)

    length = rng.randint(40, 140)
    # Start with someone on the list most of the time.
    for _ in range(rng.randint(0, 3)):
        kind = rng.random()
        if kind < 0.35:
            lines.append(f"add {rng.choice(PCS)} {rng.randint(5, 20)}")
            fighters += 1
        elif kind < 0.7:
            lines.append(f":neu {rng.choice(SINGLES)}")
            fighters += 1
        else:
            n = rng.randint(1, 5)
            lines.append(f":gruppe {rng.choice(GROUPS)} {n}")
            fighters += n
    while len(lines) < length:
        r = rng.random()
        s = slot()
        if r < 0.10:
            lines.append("kr")
        elif r < 0.17:
            lines.append(f"{s} {rng.choice(['ak', 'aktion', 'ak'])}")
        elif r < 0.20:
            lines.append(f"{s} {rng.choice(['rk', 'reaktion'])}")
        elif r < 0.27:
            dmg = rng.choice([1, 2, 3, 5, 8, 12, 15, 20, 30])
            parts = [f"{rng.choice(['tp', 'tp', 'sp'])}{s}", f"{dmg}{'*' if rng.random() < 0.1 else ''}"]
            if rng.random() < 0.7:
                parts.append(rng.choice(ZONES))
                if rng.random() < 0.2:
                    parts.append(str(rng.randint(-3, 3)))
                if rng.random() < 0.15:
                    parts.append(rng.choice(["x2", "x0,5", "x1.5", "x3"]))
            lines.append(" ".join(parts))
        elif r < 0.31:
            lines.append(f"{s} {rng.choice(SKILLS)}" + (f" {rng.randint(-5, 5)}" if rng.random() < 0.4 else ""))
        elif r < 0.34:
            lines.append(f"{s} lang {rng.choice(['Zauber', 'Ritual', 'Nachladen', 'Heilen'])} {rng.randint(1, 5)}")
        elif r < 0.37:
            lines.append(f"{s} {rng.choice(['o', 'orient'])}")
        elif r < 0.40:
            lines.append(f"{s} {rng.choice(['auf', 'aufstehen', 'auf langsam', 'aufstehen kniend'])}")
        elif r < 0.43:
            lines.append(f"{s} {rng.choice(['ru', 'runter', 'ru knien'])}")
        elif r < 0.47:
            lines.append(f"{s} {rng.choice(['i', 'info', 'desc', 'char', 'c', 'attribute', 'rü', 'rüstung', 'w', 'waffen', 'sfs'])}")
        elif r < 0.49:
            lines.append(f"{s} debug")
        elif r < 0.51:
            lines.append(rng.choice(["debug an", "debug aus"]))
        elif r < 0.54:
            lines.append(f"ini{s} {rng.choice(['+3', '-2', '5', '-20', '0', '+12'])}")
        elif r < 0.555:
            lines.append(f"rem{s}")
            fighters = max(fighters - 1, 0)
        elif r < 0.57:
            lines.append(f"{rng.choice(['q', 'aus'])}{s}")
        elif r < 0.60:
            lines.append(f"{rng.choice(['licht', 'l'])} {rng.choice(LIGHT)}")
        elif r < 0.62:
            lines.append(rng.choice(["w6", "w20"]))
        elif r < 0.70:
            lines.append(rng.choice([":übersicht", ":übersicht", ":html"]))
        elif r < 0.76:
            for _ in range(rng.randint(1, 4)):
                lines.append("back")
        elif r < 0.79:
            name = f"stand{len(saves) + 1}.thk"
            saves.append(name)
            lines.append(f":speichern {name}")
        elif r < 0.81 and saves:
            lines.append(f":laden {rng.choice(saves)}")
            lines.append(":übersicht")
        elif r < 0.82:
            lines.append(rng.choice([":laden fehlt.thk", ":laden", ":speichern", ":laden stand0.thk"]))
        elif r < 0.85:
            lines.append(rng.choice(INVALID))
        elif r < 0.88:
            lines.append(f"add {rng.choice(PCS)} {rng.choice(['12', '8', '15.5', '3', '0', '20'])}"
                         + (f" {rng.choice(['2', 'x', '1.5'])}" if rng.random() < 0.2 else ""))
            fighters += 1
        elif r < 0.92:
            lines.append(f":neu {rng.choice(SINGLES + ['Unbekannt', '../daten/skills'])}")
            fighters += 1
        elif r < 0.94:
            n = rng.choice([1, 2, 3, 4, 6, 0, 101])
            lines.append(f":gruppe {rng.choice(GROUPS)} {n}")
            if 1 <= n <= 100:
                fighters += n
        elif r < 0.95:
            lines.append(rng.choice([":liste", ":unbekannt", ":gruppe Wolfsrudel", ":neu"]))
        elif r < 0.955:
            lines.append("clear")
            fighters = 0
        else:
            lines.append("kr")
    lines.append(":übersicht")
    lines.append(":html")
    name = f"ende.thk"
    lines.append(f":speichern {name}")
    if rng.random() < 0.5:
        lines.append("back")
        lines.append(f":laden {name}")
        lines.append("kr")
        lines.append(":übersicht")
    return lines


def main():
    name, seed = sys.argv[1], int(sys.argv[2])
    with_script = "--script" in sys.argv
    rng = random.Random(seed)
    lines = session(rng, with_script)
    folder = os.path.join(HERE, "sessions", name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "input"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(folder, "args"), "w", encoding="utf-8") as f:
        if with_script:
            draws = [f"{rng.random():.6f}" for _ in range(rng.randint(100, 600))]
            with open(os.path.join(folder, "random"), "w", encoding="utf-8") as r:
                r.write("# uniform draws for this session\n" + "\n".join(draws) + "\n")
            f.write("--random-script random\n")
        else:
            f.write(f"--seed {seed}\n")


if __name__ == "__main__":
    main()
