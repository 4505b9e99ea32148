#!/usr/bin/env python3
"""The keyboard picture of the headless snapshots (RUDATYPE_KEYBOARD_PICTURE=on): during a kana
drill it lights the PC-98 key that types the question, a different key for a different
question, and the カナ key until the kana lock is on, whose LED then shows it. In the romaji
program it lights the key of the guide's next letter, never SHIFT, and then the next one's once
that is typed; nothing on the course screen, while HELP's spellings stand, or on the results.
Under the keys, the drill of a lesson that holds TAB says what its ★ stands for; the results,
which ask for no character, say nothing of it.

Usage: keyboard_picture_test.py BIN_DIR"""
import os, sys, tempfile

from headless_session import Session, cells, fail, kana_key, read_png_rgb

BIN = os.path.abspath(sys.argv[1])
WIDTH, HEIGHT = 640, 212
LIT = (0xE0, 0x30, 0x2A)
LED_ON = (0x3D, 0xFF, 0x6E)
KANA_LED = (517 + 3, 6 + 5 * 36 + 4 + 10)

# The PC-98 keyboard as the picture draws it: 40 pixels a key from x = 20, rows of 36 pixels from
# y = 6, each character row after its left-hand key (ESC, TAB, CTRL, SHIFT), with the kana of its
# keys in order.
ROWS = [(40, "ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍｰ"), (60, "ﾀﾃｲｽｶﾝﾅﾆﾗｾﾞﾟ"), (70, "ﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑ"), (90, "ﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ")]
# The same rows by their Latin legends, for the romaji guide's keys.
LATIN_ROWS = ["1234567890-^\\", "qwertyuiop@[", "asdfghjkl;:]", "zxcvbnm,./_"]
TAB_KEY = (20, 6 + 36, 60)
KANA_LOCK_KEY = (20 + 60, 6 + 4 * 36, 60)
# The strip under the keys: its text row, the key hints from x = 20 and the marks' meanings in
# yellow ending 16 pixels left of the カナ LED; "★Tab" is the last 40 pixels of them.
STRIP_TEXT_TOP = 6 + 5 * 36 + 4 + 2
MARK_INK = (0xFF, 0xEE, 0x4A)
MARKS_RIGHT = 517 - 5 - 16


def key_of(character):
    """The left edge, top and width of the key that types a character of the lesson, or a Latin
    letter or sign of the romaji guide."""
    if character == "\t":
        return TAB_KEY
    for row, ((left, kana), latin) in enumerate(zip(ROWS, LATIN_ROWS)):
        for legends in (kana, latin):
            if character in legends:
                return (20 + left + 40 * legends.index(character), 6 + 36 * row, 40)
    fail("no key for %r" % character)


def pixel(rgb, x, y):
    return tuple(rgb[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3])


def lit_keys(rgb):
    """The keys lit in the picture, by the keys the test knows: each key whose fill is lit."""
    known = {key_of(c) for _, kana in ROWS for c in kana} | {TAB_KEY, KANA_LOCK_KEY}
    return {k for k in known if pixel(rgb, k[0] + 3, k[1] + 18) == LIT}


def check_all_lit_pixels_inside(rgb, keys, name):
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if pixel(rgb, x, y) == LIT and not any(k[0] <= x < k[0] + k[2] and k[1] <= y < k[1] + 36 for k in keys):
                fail("%s: a lit pixel at (%d, %d) outside the keys %r" % (name, x, y, keys))


def keyboard_png(session, name):
    path = os.path.join(session.snapshots, name + "-keyboard.png")
    if not os.path.exists(path):
        fail("%s: no %s-keyboard.png beside %s.png" % (name, name, name))
    rgb = read_png_rgb(path)
    if len(rgb) != WIDTH * HEIGHT * 3:
        fail("%s-keyboard.png is not %d x %d" % (name, WIDTH, HEIGHT))
    return rgb


def picture(session, name):
    """The question on the screen (as the half-width kana or TAB that types it) and the keyboard
    picture written with the snapshot."""
    lines = session.snap(name)
    shown = cells(lines[1], 40, 2)
    character = "\t" if shown == "★" else kana_key(shown)
    if character is None:
        fail("%s: no kana question at row 2: %r" % (name, lines[1]))
    return character, keyboard_png(session, name)


def mark_ink_columns(rgb):
    """The columns of the strip's text row that hold a pixel in the marks' ink."""
    return {x for x in range(WIDTH) for y in range(STRIP_TEXT_TOP, STRIP_TEXT_TOP + 16)
            if pixel(rgb, x, y) == MARK_INK}


def check_tab_mark_explained(rgb, name):
    """★Tab ends the marks' meanings: ink in each of its four cells, none right of them."""
    columns = mark_ink_columns(rgb)
    cells_inked = [any(x in columns for x in range(left, left + width))
                   for left, width in ((MARKS_RIGHT - 40, 16), (MARKS_RIGHT - 24, 8), (MARKS_RIGHT - 16, 8),
                                       (MARKS_RIGHT - 8, 8))]
    if not all(cells_inked) or max(columns, default=0) >= MARKS_RIGHT:
        fail("%s: the strip does not end with ★Tab's meaning (cells inked %r)" % (name, cells_inked))


def drill_lights_the_question(folder):
    drill = Session(os.path.join(BIN, "ruda"), ["lhj"], folder, settings={"RUDATYPE_KEYBOARD_PICTURE": "on"})

    # The kana lock is off: the question's key and the カナ key are lit, the LED is dark.
    first, rgb = picture(drill, "locked-off")
    if first != "\t" and lit_keys(rgb) != {key_of(first), KANA_LOCK_KEY}:
        fail("with the lock off, %r should light its key and カナ: lit %r" % (first, lit_keys(rgb)))
    if pixel(rgb, *KANA_LED) == LED_ON:
        fail("the カナ LED is lit before the kana key")

    drill.send("key KANA")
    first, rgb = picture(drill, "q1")
    if lit_keys(rgb) != {key_of(first)}:
        fail("q1 %r should light its key alone: lit %r" % (first, lit_keys(rgb)))
    check_all_lit_pixels_inside(rgb, [key_of(first)], "q1")
    if pixel(rgb, *KANA_LED) != LED_ON:
        fail("the カナ LED is dark after the kana key")
    check_tab_mark_explained(rgb, "q1")

    # Right answers until a different question comes (17 kana and TAB: a few tries at most).
    character, shots = first, 1
    while character == first:
        drill.send("key TAB" if character == "\t" else "type " + character)
        shots += 1
        if shots > 40:
            fail("the same question came 40 times")
        character, rgb = picture(drill, "q%d" % shots)
    if lit_keys(rgb) != {key_of(character)} or key_of(character) == key_of(first):
        fail("question %r should light its own key, not %r's: lit %r" % (character, first, lit_keys(rgb)))
    check_all_lit_pixels_inside(rgb, [key_of(character)], "q%d" % shots)

    drill.send("key ESC")
    drill.snap("results")
    if mark_ink_columns(keyboard_png(drill, "results")):
        fail("the results' strip speaks of the lesson's marks")
    drill.send("key ESC")
    status, printed = drill.finish()
    if status != 0:
        fail("ruda ended with status %s: %s" % (status, printed))
    print("keyboard picture: the key of %r, then of %r; カナ lit until locked" % (first, character))


def romaji_guide(session, name):
    """The romaji guide on the screen's row 9 and the keyboard picture with it."""
    guide = session.snap(name)[8].strip()
    if not guide.isascii() or not guide:
        fail("%s: no romaji guide on row 9: %r" % (name, guide))
    return guide, keyboard_png(session, name)


def lights_only(rgb, character, name):
    key = key_of(character)
    check_all_lit_pixels_inside(rgb, [key], name)
    if pixel(rgb, key[0] + 3, key[1] + 18) != LIT:
        fail("%s: the key of %r is not lit" % (name, character))


def lights_nothing(rgb, name):
    check_all_lit_pixels_inside(rgb, [], name)


def romaji_lights_the_guide(folder):
    romaji = Session(os.path.join(BIN, "romaji"), [], folder, cwd=folder,
                     settings={"RUDATYPE_KEYBOARD_PICTURE": "on"})
    romaji.snap("courses")
    lights_nothing(keyboard_png(romaji, "courses"), "the course screen")
    romaji.send("key RETURN")

    # A word of two keys or more, so that the first one typed leaves the word under way.
    guide, rgb = romaji_guide(romaji, "word")
    tries = 0
    while len(guide) < 2:
        tries += 1
        if tries > 20:
            fail("20 words of one key in a row")
        romaji.send("type " + guide)
        guide, rgb = romaji_guide(romaji, "word%d" % tries)
    lights_only(rgb, guide[0], "the first key of %r" % guide)

    romaji.send("type " + guide[0])
    guide, rgb = romaji_guide(romaji, "typed-one")
    lights_only(rgb, guide[1], "the second key of %r" % guide)

    romaji.send("key HELP")
    if not romaji.snap("help")[17].strip():
        fail("HELP shows no spellings")
    lights_nothing(keyboard_png(romaji, "help"), "HELP's spellings")

    romaji.send("key ESC")
    romaji.snap("results")
    lights_nothing(keyboard_png(romaji, "results"), "the results")
    romaji.send("key ESC")
    status, printed = romaji.finish()
    if status != 0:
        fail("romaji ended with status %s: %s" % (status, printed))
    print("keyboard picture in romaji: the guide's keys %r and %r lit in turn" % (guide[0], guide[1]))


with tempfile.TemporaryDirectory(prefix="keyboard-picture-") as work:
    for name, part in (("drill", drill_lights_the_question), ("romaji", romaji_lights_the_guide)):
        os.mkdir(os.path.join(work, name))
        part(os.path.join(work, name))
