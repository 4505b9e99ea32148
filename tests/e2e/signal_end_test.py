#!/usr/bin/env python3
"""SIGTERM, SIGHUP and SIGINT in the headless back end: a drill waiting for a key appends the
record of the questions so far and then dies of the signal; the menu dies of it at once; a signal
that comes while the menu replaces itself by the drill is not lost on the way. Key scripts that
never end a line (/dev/zero, an endless line down a pipe) are refused at the line limit instead of
being read for ever.

Usage: signal_end_test.py BIN_DIR."""

import os, random, signal, subprocess, sys, tempfile, threading, time

from headless_session import Session, fail, headless_env, statistics_records, wait_for_exit

# The programs started here must not inherit SIGINT ignored (a shell's background job has it
# so), or the SIGINT sent to them would do nothing.
signal.signal(signal.SIGINT, signal.default_int_handler)

BIN = os.path.abspath(sys.argv[1])
DEADLINE = 30


def drill_ended_by(sig, work):
    folder = os.path.join(work, sig.name)
    os.mkdir(folder)
    drill = Session(os.path.join(BIN, "ruda"), ["c", "-file", "drill.kbd"], folder, cwd=folder, deadline=DEADLINE)
    drill.send("type 1", "type 2")
    drill.snap("answered")  # both answers are judged once the snapshot is there
    drill.process.send_signal(sig)
    status = wait_for_exit(drill.process, DEADLINE)
    if status != -sig:
        fail("%s in a drill should end it by the signal, not with %r: %s" % (sig.name, status, drill.printed()))
    records = statistics_records(os.path.join(folder, "drill.kbd"))
    if len(records) != 1 or sum(records[0]) != 2:
        fail("%s should leave one record of the two questions judged: %r" % (sig.name, records))


def menu_ended_by(sig, work):
    folder = os.path.join(work, "menu-" + sig.name)
    os.mkdir(folder)
    menu = Session(os.path.join(BIN, "rudo"), ["Do_Not_Display_Welcome_Panel"], folder, deadline=DEADLINE)
    menu.snap("page0")
    menu.process.send_signal(sig)
    status = wait_for_exit(menu.process, DEADLINE)
    if status != -sig:
        fail("%s in the menu should end it by the signal, not with %r" % (sig.name, status))


def signal_during_replacement(work):
    """The menu starts the drill while SIGTERM comes, a little earlier or later each time: the
    program ends by it every time, before or after the drill took over, and never goes on
    waiting for keys that will not come."""
    folder = os.path.join(work, "replacement")
    os.mkdir(folder)
    rng = random.Random(8)
    for attempt in range(40):
        fifo = os.path.join(folder, "keys%d" % attempt)
        os.mkfifo(fifo)
        menu = subprocess.Popen([os.path.join(BIN, "rudo"), "Do_Not_Display_Welcome_Panel"], cwd=folder,
                                env=headless_env(fifo, folder), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        keys = os.open(fifo, os.O_WRONLY)  # the menu opens its end at start-up
        os.write(keys, b"key RETURN\n")
        time.sleep(rng.random() * 0.02)
        menu.send_signal(signal.SIGTERM)
        status = wait_for_exit(menu, DEADLINE)
        os.close(keys)
        if status != -signal.SIGTERM:
            fail("SIGTERM while the menu starts the drill should end the program by it, not with %r "
                 "(attempt %d)" % (status, attempt))


def endless_lines(work):
    """A key script that never ends its line is an error at the line limit, status 2, naming
    the line."""
    rudo = os.path.join(BIN, "rudo")
    run = subprocess.run([rudo], env=headless_env("/dev/zero", work), capture_output=True, timeout=DEADLINE)
    err = run.stderr.decode(errors="replace")
    if run.returncode != 2 or "/dev/zero:1:" not in err or "too long" not in err:
        fail("RUDATYPE_KEYS=/dev/zero should be refused with status 2 at line 1: %r %r" % (run.returncode, err[-200:]))

    fifo = os.path.join(work, "endless")
    os.mkfifo(fifo)
    stop = threading.Event()

    def write_endless_line():
        # Opens the pipe before the program does, so that the program's open never waits; writes
        # until the program leaves (EPIPE) or the test ends.
        with open(fifo, "wb", buffering=0) as f:
            f.write(b"key a\n")
            try:
                while not stop.is_set():
                    f.write(b"x" * 4096)
            except BrokenPipeError:
                pass

    writer = threading.Thread(target=write_endless_line)
    writer.start()
    try:
        run = subprocess.run([rudo, "Do_Not_Display_Welcome_Panel"], env=headless_env(fifo, work),
                             capture_output=True, timeout=DEADLINE)
    finally:
        stop.set()
        # A reader of the test's own lets the writer out of an open that no program answered or
        # a write into a full pipe.
        fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        while writer.is_alive():
            try:
                os.read(fd, 65536)
            except BlockingIOError:
                pass
            writer.join(0.05)
        os.close(fd)
    err = run.stderr.decode(errors="replace")
    if run.returncode != 2 or "endless:2:" not in err or "too long" not in err:
        fail("an endless line down a pipe should be refused with status 2 at line 2: %r %r" %
             (run.returncode, err[-200:]))


def main():
    with tempfile.TemporaryDirectory(prefix="signal-end-") as work:
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            drill_ended_by(sig, work)
            menu_ended_by(sig, work)
        signal_during_replacement(work)
        endless_lines(work)
    print("signal end: all checks hold")


main()
