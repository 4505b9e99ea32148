#!/usr/bin/env python3
"""Signals that end the drill while it writes its record leave only whole records in the file.

Hundreds of drills append to one statistics file, and each is ended by SIGTERM, SIGHUP or SIGINT
at a moment spread over the end of the drill: the result pages, the append of the record, the
way out. Every byte of the file must then be whole records. The headless drills run on a fixed
clock. When Xvfb and xdotool are there, fewer drills do the same in a window (each opens its
own).

The moments come from a generator seeded anew each run; the seed is printed first, and
STATISTICS_KILL_SEED=N replays a run that failed.

Usage: statistics_kill_test.py BIN_DIR [HEADLESS_KILLS [WINDOW_KILLS]]"""
import errno, os, random, shutil, signal, subprocess, sys, tempfile, time

from headless_session import fail, headless_env, history_probe, history_runs, wait_for_exit
from x_display import DEADLINE, find_window, focus, start_xvfb, window_gone, xdotool

# The programs started here must not inherit SIGINT ignored (a shell's background job has it
# so), or the SIGINT sent to them would do nothing.
signal.signal(signal.SIGINT, signal.default_int_handler)

SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
# The whole keyboard, kana included: the largest record, several pages of the file system's cache.
LESSON = ['kbrd']

def count_whole_records(path, what):
    """The number of records in the file; the test fails unless they are all whole and the file
    holds nothing else."""
    read = history_probe('statistics', path)
    if not read['exact']:
        fail('%s the file is not whole records: %d read, %d damaged' % (what, len(read['records']), read['skipped']))
    return len(read['records'])


def open_keys(fifo, process):
    """The writing end of the drill's key script, once the drill has opened it."""
    end = time.time() + DEADLINE
    while True:
        try:
            return os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        except OSError as e:
            if e.errno != errno.ENXIO:
                raise
        if process.poll() is not None or time.time() > end:
            return None
        time.sleep(0.005)


def headless_drill(ruda, work, stats, delay, signal_number):
    """Starts a headless drill, types ESC twice (end of the run, end of the result pages) and,
    unless delay is None, sends the signal that much later. Gives the seconds from the keys to
    the drill's end."""
    fifo = os.path.join(work, 'keys')
    if os.path.exists(fifo):
        os.remove(fifo)
    os.mkfifo(fifo)
    env = dict(headless_env(fifo, os.path.join(work, 'snaps')), RUDATYPE_HISTORY=os.path.join(work, 'history.sqlite3'))
    drill = subprocess.Popen([ruda] + LESSON + ['-file', stats], env=env, cwd=work, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    fd = open_keys(fifo, drill)
    if fd is None:
        fail('the drill never read its keys: %s' % drill.stderr.read().decode(errors='replace'))
    start = time.perf_counter()
    os.write(fd, b'key ESC\nkey ESC\n')
    if delay is not None:
        time.sleep(delay)
        drill.send_signal(signal_number)
    status = wait_for_exit(drill, DEADLINE)
    took = time.perf_counter() - start
    os.close(fd)
    drill.stderr.close()
    if status is None:
        fail('a drill did not end')
    return took


def check_headless(ruda, work, kills, rng):
    stats = os.path.join(work, 'headless.kbd')
    # Unhurried drills: the record each one writes, and how long their end takes.
    times = sorted(headless_drill(ruda, work, stats, None, None) for _ in range(9))
    data = open(stats, 'rb').read()
    one = data[:len(data) // 9]
    if not data or data != one * 9 or count_whole_records(stats, 'after nine unhurried drills') != 9:
        fail('nine unhurried drills should append nine equal whole records')
    spread = 1.2 * times[len(times) // 2]
    for i in range(kills):
        headless_drill(ruda, work, stats, rng.uniform(0, spread), SIGNALS[i % len(SIGNALS)])
    records = count_whole_records(stats, 'after %d headless kills' % kills)
    # Each drill that wrote its record kept its run in the history too: a signal ends it only
    # once both are in.
    runs = len(history_runs(os.path.join(work, 'history.sqlite3')))
    if runs != records:
        fail('%d records were written but the history kept %d runs' % (records, runs))
    return records - 9


def window_drill(ruda, env, work, stats, delay, signal_number):
    """A drill in a window of the X server in env; as headless_drill, the keys typed with xdotool."""
    drill = subprocess.Popen([ruda] + LESSON + ['-file', stats], env=env, cwd=work, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    window = find_window(env, process=drill)
    if window is None:
        err = drill.stderr.read().decode(errors='replace') if drill.poll() is not None else ''
        wait_for_exit(drill, 1)
        return None, err
    if not focus(env, window):
        drill.kill()
        fail('the drill window never got the focus')
    # Timed from the start of xdotool, which itself takes about as long as the drill's end. The
    # keys go through XTest to the focused window, as typed keys do: keys sent to the window with
    # XSendEvent (xdotool --window) were sometimes lost under load.
    start = time.perf_counter()
    keys = subprocess.Popen(['xdotool', 'key', '--delay', '1', 'Escape', 'Escape'], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if delay is not None:
        time.sleep(delay)
        drill.send_signal(signal_number)
    status = wait_for_exit(drill, DEADLINE)
    wait_for_exit(keys, DEADLINE)
    drill.stderr.close()
    if status is None:
        fail('a window drill did not end')
    took = time.perf_counter() - start
    # The next drill must not find this one's window, which goes a moment after the drill.
    if not window_gone(env):
        fail('the window of an ended drill stayed')
    return took, ''


def check_window(ruda, work, kills, rng):
    """The number of records the window drills left, or None when no window could be driven."""
    for tool in ('Xvfb', 'xdotool'):
        if not shutil.which(tool):
            print('window part skipped: %s is missing' % tool)
            return None
    server, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display, RUDATYPE_DISPLAY='window', RUDATYPE_KEYBOARD='us', SDL_VIDEODRIVER='x11')
        for name in ('RUDATYPE_KEYS', 'RUDATYPE_SNAPSHOTS', 'RUDATYPE_CLOCK', 'RUDATYPE_HANDOVER_WINDOW'):
            env.pop(name, None)
        stats = os.path.join(work, 'window.kbd')
        times = []
        for _ in range(3):
            took, err = window_drill(ruda, env, work, stats, None, None)
            if took is None:
                if 'no window back end' in err:
                    print('window part skipped: built without the window back end')
                    return None
                fail('the window drill showed no window: %s' % err)
            times.append(took)
        spread = 1.2 * sorted(times)[1]
        print('window: the end of a drill takes %.1f ms' % (1000 * sorted(times)[1]))
        for i in range(kills):
            window_drill(ruda, env, work, stats, rng.uniform(0, spread), SIGNALS[i % len(SIGNALS)])
        records = count_whole_records(stats, 'after %d kills in a window' % kills)
        if records < 3:
            fail('the unhurried window drills should have appended their records')
        return records
    finally:
        server.kill()
        server.wait()


def main():
    ruda = os.path.join(os.path.abspath(sys.argv[1]), 'ruda')
    headless_kills = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    window_kills = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    given = os.environ.get('STATISTICS_KILL_SEED', '')
    if given and not given.isdigit():
        fail('STATISTICS_KILL_SEED=%s: give the whole number a run printed' % given)
    seed = int(given) if given else random.SystemRandom().randrange(2 ** 32)
    print('statistics under signals: seed %d (STATISTICS_KILL_SEED=%d replays it)' % (seed, seed), flush=True)
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix='statistics-kill-')
    try:
        kept = check_headless(ruda, work, headless_kills, rng)
        windows = check_window(ruda, work, window_kills, rng)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print('statistics under signals: %d headless kills left %d whole records and nothing else' % (headless_kills, kept)
          + ('' if windows is None else '; %d window kills left %d whole records' % (window_kills, windows - 3)))


main()
