#!/usr/bin/env python3
"""Ending a drill with a statistics file in the middle, in the window: closing the window, SIGTERM
sent to the display program by another program, or SIGTERM, SIGHUP or SIGINT sent to the drill.
The record of the drill so far is appended before the program ends, with status 0 after a close
(the display's SIGTERM said once on standard error) and by the signal after a signal, and the
window goes.
The record's heading comes from the clock that RUDATYPE_CLOCK started.

Usage: drill_window_close_test.py BIN_DIR. Skips (exit 0 with a message) when Xvfb or xdotool is
missing or the drill was built without the window back end."""
import os, shutil, signal, subprocess, sys, tempfile, time

from headless_session import CLOCK, fail, statistics_headings, statistics_records, wait_for_exit
from x_display import (DEADLINE, close_window, find_window, focus, settled_picture, skip, start_xvfb, window_env,
                       window_gone, xdotool)

# The programs started here must not inherit SIGINT ignored (a shell's background job has it
# so), or the SIGINT sent to them would do nothing.
signal.signal(signal.SIGINT, signal.default_int_handler)


CLOSED_BY_ANOTHER = 'window: the window was closed by another program (SIGTERM to the display program)'


def display_of(drill):
    """The display program the drill started: its one child."""
    for task in os.listdir('/proc/%d/task' % drill.pid):
        with open('/proc/%d/task/%s/children' % (drill.pid, task)) as f:
            children = f.read().split()
        if children:
            return int(children[0])
    return None


def drill_ended_by(ruda, env, display, work, end):
    """end is None to close the window, 'display' to send SIGTERM to the display program, else the
    signal to send to the drill."""
    what = {None: 'closing the window', 'display': 'SIGTERM to the display'}.get(end) or end.name
    name = {None: 'closed.kbd', 'display': 'display.kbd'}.get(end) or end.name + '.kbd'
    stats = os.path.join(work, name)
    started = time.time()
    drill = subprocess.Popen([ruda, 'c', '-file', name], env=env, cwd=work, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    window = find_window(env, process=drill)
    if window is None and drill.poll() is not None:
        err = drill.stderr.read().decode(errors='replace')
        if 'no window back end' in err:
            skip('built without the window back end')
        fail('the drill ended before it showed a window: %s' % err)
    if window is None:
        drill.kill()
        fail('the drill opened no window')
    if not focus(env, window):
        drill.kill()
        fail('the drill window never got the focus')
    # Three questions of one digit each: three judged, whatever the digits asked. Each answer
    # changes the screen (praise and a new question, or the reproach with the digit typed); the
    # drill is ended only once it has shown the third.
    picture = settled_picture(display, window)
    for digit in '123':
        xdotool(env, 'key', digit)
        picture = settled_picture(display, window, unlike=picture)
    if os.path.getsize(stats) != 0:
        fail('the statistics file should stay empty until the drill ends')
    if end is None:
        close_window(display, window)
    elif end == 'display':
        os.kill(display_of(drill), signal.SIGTERM)
    else:
        drill.send_signal(end)
    status = wait_for_exit(drill, DEADLINE * 2)
    want = 0 if end in (None, 'display') else -end
    if status != want:
        fail('%s should end the drill with status %s, not %s' % (what, want, status))
    records = statistics_records(stats)
    if len(records) != 1 or len(records[0]) != 10 or sum(records[0]) != 3:
        fail('%s: the record of the three questions should be in the file: %r' % (what, records))
    # The window's clock started at CLOCK with the drill and ran on in real time since.
    heading = open(stats, 'rb').read().decode('cp932').split('\r\n')[2]
    if heading not in statistics_headings(CLOCK, time.time() - started):
        fail('%s: the record should be headed by the clock RUDATYPE_CLOCK started, not %r' % (what, heading))
    if not window_gone(env):
        fail('%s should take the window away' % what)
    err = drill.stderr.read().decode(errors='replace')
    said = err.count('window: ')
    if end == 'display' and (err.count(CLOSED_BY_ANOTHER) != 1 or said != 1):
        fail('SIGTERM to the display should be said once, and nothing else: %r' % err)
    if end != 'display' and said:
        fail('%s should say nothing of the window: %r' % (what, err))


def main():
    ruda = os.path.join(os.path.abspath(sys.argv[1]), 'ruda')
    for tool in ('Xvfb', 'xdotool'):
        if not shutil.which(tool):
            skip(tool + ' is missing')
    work = tempfile.mkdtemp(prefix='drill-close-')
    server = None
    try:
        server, display = start_xvfb()
        env = window_env(display, RUDATYPE_CLOCK=str(CLOCK), TZ='UTC')
        for end in (None, 'display', signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            drill_ended_by(ruda, env, display, work, end)
    finally:
        if server:
            server.terminate()  # Xvfb then removes its lock file and socket
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print('drill window close: the record was appended every way')


main()
