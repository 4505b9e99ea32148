#!/usr/bin/env python3
"""The README's pictures still come out pixel for pixel: every docs/*.keys is run headless by
tools/make-pictures, as the pictures were made, and each snapshot is compared with docs/NAME.png.
A picture that differs is kept as NAME-ACTUAL.png beside a copy of the expected NAME.png in
build/test-output/golden_pictures; when the change was meant, tools/make-pictures remakes docs/.

Usage: golden_pictures_test.py BIN_DIR
"""
import os, re, shutil, subprocess, sys, tempfile

from headless_session import fail, read_png_rgb

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DOCS = os.path.join(SOURCE, "docs")
BIN = os.path.abspath(sys.argv[1])
OUTPUT = os.path.join(os.path.dirname(BIN), "test-output", "golden_pictures")
WIDTH, HEIGHT = 640, 400
KEYBOARD_HEIGHT = 212


def snapped_names():
    """The name of every picture the key scripts make, which docs/ must hold: each snapshot, and
    its keyboard picture where the script's first line turns that on."""
    names = []
    for script in sorted(os.listdir(DOCS)):
        if script.endswith(".keys"):
            with open(os.path.join(DOCS, script), encoding="utf-8") as f:
                text = f.read()
            snaps = re.findall(r"^snap (\S+)", text, re.MULTILINE)
            names += snaps
            if re.match(r"# run: (RUDATYPE_\S+=\S+ )*RUDATYPE_KEYBOARD_PICTURE=on ", text):
                names += [name + "-keyboard" for name in snaps]
    return names


def size_of(name):
    """The width and height a picture of that name has."""
    return (WIDTH, KEYBOARD_HEIGHT) if name.endswith("-keyboard") else (WIDTH, HEIGHT)


def first_difference(expected, actual, width):
    """The count of differing pixels and the first of them, as (x, y)."""
    differing = [i // 3 for i in range(0, len(expected), 3) if expected[i:i + 3] != actual[i:i + 3]]
    return len(differing), (differing[0] % width, differing[0] // width)


def keep(name, made):
    """Keeps the picture the scripts made and a copy of the expected one; gives both paths."""
    os.makedirs(OUTPUT, exist_ok=True)
    expected_copy = os.path.join(OUTPUT, name + ".png")
    actual = os.path.join(OUTPUT, name + "-ACTUAL.png")
    shutil.copy(os.path.join(DOCS, name + ".png"), expected_copy)
    shutil.copy(made, actual)
    return expected_copy, actual


def main(work):
    shutil.rmtree(OUTPUT, ignore_errors=True)
    made = subprocess.run(["sh", os.path.join(SOURCE, "tools", "make-pictures"), BIN, work],
                          capture_output=True, text=True, errors="replace", timeout=240)
    if made.returncode != 0:
        fail("tools/make-pictures ended with status %d: %s" % (made.returncode, (made.stdout + made.stderr)[-600:]))
    problems = []
    for name in snapped_names():
        path = os.path.join(work, name + ".png")
        if not os.path.exists(os.path.join(DOCS, name + ".png")):
            problems.append("docs/%s.png is missing: the key scripts take a snapshot %s" % (name, name))
        elif not os.path.exists(path):
            problems.append("the key scripts wrote no %s.png" % name)
        else:
            expected, actual = read_png_rgb(os.path.join(DOCS, name + ".png")), read_png_rgb(path)
            width, height = size_of(name)
            if len(actual) != len(expected) or len(expected) != width * height * 3:
                problems.append("%s.png is not %d x %d like docs/%s.png" % (name, width, height, name))
            elif actual != expected:
                count, (x, y) = first_difference(expected, actual, width)
                expected_copy, actual_path = keep(name, path)
                problems.append("%s: %d pixels differ, the first at (%d, %d); expected %s, made %s" %
                                (name, count, x, y, expected_copy, actual_path))
    if problems:
        fail("\n  ".join(["the README's pictures changed (tools/make-pictures remakes them if meant):"] + problems))
    print("golden pictures: %d pictures as in docs/" % len(snapped_names()))


# The folder goes with everything in it, whether the pictures match or not.
with tempfile.TemporaryDirectory(prefix="golden-pictures-") as folder:
    main(folder)
