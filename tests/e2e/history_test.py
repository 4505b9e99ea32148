#!/usr/bin/env python3
"""The learner's history through the finished drill: drills started without a statistics file
still keep their runs, with the exact counts, the keys typed instead and the layout; the default
place under XDG_DATA_HOME; a drill ended by a signal keeps its run; a history that is locked or
is not SQLite, or is on a full disk, is said on a screen held until a key and on standard error,
while the statistics record is still written and the history file is left as it was.

Usage: history_test.py BIN_DIR"""
import os, shutil, signal, sqlite3, subprocess, sys, tempfile

from headless_session import Session, ascii_key, cells, fail, headless_env, history_runs, statistics_records

# The programs started here must not inherit SIGINT ignored.
signal.signal(signal.SIGINT, signal.default_int_handler)

BIN = os.path.abspath(sys.argv[1])
RUDA = os.path.join(BIN, 'ruda')
DEADLINE = 30
PROMPT = '準備ができたらどれかキーを押してください。'
WRONG = 'x'  # no digit: always a wrong answer in the lesson of digits


def drill(folder, history, args=('c',)):
    os.makedirs(folder, exist_ok=True)
    return Session(RUDA, list(args), folder, snapshots=os.path.join(folder, 'snaps'), cwd=folder,
                   deadline=DEADLINE, settings={'RUDATYPE_HISTORY': history})


def question(session, name):
    shown = cells(session.snap(name)[1], 40, 2)
    key = ascii_key(shown)
    if key is None or not key.isdigit():
        fail('no one-digit question at row 2: %r' % shown)
    return shown, key


def plain_drill(folder, history, expected):
    """Eight questions, every third typed wrong first; expected gathers per character shown
    [asked, right, {typed instead: count}]; gives the keys typed."""
    session = drill(folder, history)
    keys = 0
    for i in range(8):
        shown, key = question(session, 'q%d' % i)
        counts = expected.setdefault(shown, [0, 0, {}])
        if i % 3 == 0:
            session.send('type ' + WRONG)
            counts[0] += 1
            counts[2]['ｘ'] = counts[2].get('ｘ', 0) + 1
            keys += 1
            again, _ = question(session, 'again%d' % i)
            if again != shown:
                fail('a question typed wrong should be asked again: %r then %r' % (shown, again))
        session.send('type ' + key)
        counts[0] += 1
        counts[1] += 1
        keys += 1
    session.send('key ESC', 'key ESC')
    status, printed = session.finish()
    if status != 0:
        fail('the drill should end with 0: %s %s' % (status, printed))
    return keys


def plain_drills_keep_exact_counts(work):
    folder = os.path.join(work, 'plain')
    history = os.path.join(work, 'plain.sqlite3')
    expected = {}
    keys = [plain_drill('%s%d' % (folder, n), history, expected) for n in range(2)]
    if any(os.path.exists(os.path.join('%s%d' % (folder, n), 'STATISTC.KBD')) for n in range(2)):
        fail('a drill without -file should write no statistics file')
    runs = history_runs(history)
    if len(runs) != 2 or [r['keys'] for r in runs] != keys:
        fail('two drills should keep two runs of %r keys: %r' % (keys, [r['keys'] for r in runs]))
    got = {}
    for run in runs:
        if run['program'] != 'ruda' or run['lesson'] != 'c' or run['layout'] != 'JIS':
            fail('a run should name its program, lesson and layout: %r' % {k: run[k] for k in ('program', 'lesson', 'layout')})
        if [c['character'] for c in run['characters']] != list('０１２３４５６７８９'):
            fail('a run should hold every character of the lesson in order: %r' % run['characters'])
        for c in run['characters']:
            counts = got.setdefault(c['character'], [0, 0, {}])
            counts[0] += c['asked']
            counts[1] += c['right']
            for typed, n in c['instead'].items():
                counts[2][typed] = counts[2].get(typed, 0) + n
            if c['right'] == 0 and c['right_ms'] != 0:
                fail('no right answer, no answer time: %r' % c)
    got = {k: v for k, v in got.items() if v[0] > 0}
    if got != expected:
        fail('the history should hold the exact counts typed:\n%r\n%r' % (got, expected))


def default_place(work):
    """With RUDATYPE_HISTORY empty, the history is XDG_DATA_HOME's."""
    folder = os.path.join(work, 'xdg')
    os.makedirs(folder)
    keys = os.path.join(folder, 'keys.txt')
    with open(keys, 'w') as f:
        f.write('type 1\nkey ESC\nkey ESC\n')
    env = dict(headless_env(keys, os.path.join(folder, 'snaps')), RUDATYPE_HISTORY='',
               XDG_DATA_HOME=os.path.join(folder, 'data'))
    subprocess.run([RUDA, 'c'], cwd=folder, env=env, capture_output=True, timeout=DEADLINE)
    path = os.path.join(folder, 'data', 'rudatype', 'history.sqlite3')
    if not os.path.exists(path) or len(history_runs(path)) != 1:
        fail('the history should be made under XDG_DATA_HOME/rudatype')


def signal_keeps_the_run(work):
    folder = os.path.join(work, 'killed')
    history = os.path.join(work, 'killed.sqlite3')
    session = drill(folder, history)
    for i in range(2):
        _, key = question(session, 'q%d' % i)
        session.send('type ' + key)
    session.snap('answered')
    session.process.send_signal(signal.SIGTERM)
    status, _ = session.finish()
    if status != -signal.SIGTERM:
        fail('SIGTERM should end the drill by the signal, not with %r' % status)
    runs = history_runs(history)
    if len(runs) != 1 or sum(c['asked'] for c in runs[0]['characters']) != 2:
        fail('a drill ended by a signal should keep its run of two answers: %r' % runs)


def unusable_history(work, name, prepare, reason):
    """The drill with a statistics file and a history that cannot take the run."""
    folder = os.path.join(work, name)
    os.makedirs(folder)
    history = os.path.join(folder, 'history.sqlite3')
    hold = prepare(history)
    before = open(history, 'rb').read()
    keys = os.path.join(folder, 'keys.txt')
    with open(keys, 'w') as f:
        f.write('type 1\ntype 2\nkey ESC\nkey ESC\nsnap held\nkey a\n')
    snaps = os.path.join(folder, 'snaps')
    env = dict(headless_env(keys, snaps), RUDATYPE_HISTORY=history)
    run = subprocess.run([RUDA, 'c', '-file', 'drill.kbd'], cwd=folder, env=env, capture_output=True,
                         timeout=DEADLINE)
    if hold:
        hold.close()
    err = run.stderr.decode(errors='replace')
    if run.returncode != 0:
        fail('%s: the drill should go on and end with 0: %s %s' % (name, run.returncode, err))
    if len(statistics_records(os.path.join(folder, 'drill.kbd'))) != 1:
        fail('%s: the statistics record should still be written' % name)
    if open(history, 'rb').read() != before:
        fail('%s: the history should be left as it was' % name)
    said = 'ruda: this run was not kept in the history %s: %s' % (history, reason)
    if err.count(said) != 1:
        fail('%s: standard error should say %r once: %r' % (name, said, err))
    held = open(os.path.join(snaps, 'held.txt'), encoding='utf-8').read().split('\n')
    if not held[0].startswith('この練習は履歴に入りませんでした') or reason not in held[1] or PROMPT not in ''.join(held[2:5]):
        fail('%s: the screen should say it until a key: %r' % (name, held[:3]))


def locked(history):
    """A history of one run that another program holds for longer than the drill waits."""
    folder = os.path.dirname(history)
    keys = os.path.join(folder, 'first-keys.txt')
    with open(keys, 'w') as f:
        f.write('key ESC\nkey ESC\n')
    env = dict(headless_env(keys, os.path.join(folder, 'first-snaps')), RUDATYPE_HISTORY=history)
    subprocess.run([RUDA, 'c'], cwd=folder, env=env, capture_output=True, timeout=DEADLINE)
    if len(history_runs(history)) != 1:
        fail('the first drill should have kept its run')
    db = sqlite3.connect(history, isolation_level=None, timeout=0)
    db.execute('BEGIN IMMEDIATE')
    return db


def not_sqlite(history):
    with open(history, 'w') as f:
        f.write('notes\n' * 2000)
    return None


def full_disk(work):
    """A history on a full disk: a tmpfs in a mount namespace of the test's own (root only), a
    first drill keeping its run there, the rest of the tmpfs filled, then a second drill."""
    if os.geteuid() != 0 or not shutil.which('unshare'):
        print('full disk part skipped: needs root and unshare')
        return
    folder = os.path.join(work, 'full')
    mount = os.path.join(folder, 'small')
    os.makedirs(mount)
    first, second = os.path.join(folder, 'first-keys.txt'), os.path.join(folder, 'keys.txt')
    with open(first, 'w') as f:
        f.write('key ESC\nkey ESC\n')
    with open(second, 'w') as f:
        f.write('type 1\nkey ESC\nkey ESC\nsnap held\nkey a\n')
    shell = ('mount -t tmpfs -o size=512k tmpfs "$0" || exit 99; export RUDATYPE_HISTORY="$0/h.sqlite3"; '
             'RUDATYPE_KEYS="$3" "$1" c >/dev/null 2>&1; cp "$0/h.sqlite3" "$2/before"; '
             'head -c 1M /dev/zero > "$0/fill" 2>/dev/null; '
             'RUDATYPE_KEYS="$4" "$1" c -file "$2/drill.kbd"; status=$?; cp "$0/h.sqlite3" "$2/after"; exit $status')
    env = headless_env(second, os.path.join(folder, 'snaps'))
    run = subprocess.run(['unshare', '--mount', '--propagation', 'private', 'sh', '-c', shell, mount, RUDA, folder,
                          first, second], cwd=folder, env=env, capture_output=True, timeout=DEADLINE)
    err = run.stderr.decode(errors='replace')
    if run.returncode == 99:
        print('full disk part skipped: cannot mount a tmpfs here: %s' % err.strip())
        return
    if run.returncode != 0:
        fail('a full disk: the drill should go on and end with 0: %s %s' % (run.returncode, err))
    if open(os.path.join(folder, 'before'), 'rb').read() != open(os.path.join(folder, 'after'), 'rb').read():
        fail('a full disk should leave the history as it was')
    if len(statistics_records(os.path.join(folder, 'drill.kbd'))) != 1:
        fail('a full disk: the statistics record should still be written')
    if err.count('ruda: this run was not kept in the history %s/h.sqlite3: ' % mount) != 1:
        fail('a full disk should be said once on standard error: %r' % err)
    held = open(os.path.join(folder, 'snaps', 'held.txt'), encoding='utf-8').read().split('\n')
    if not held[0].startswith('この練習は履歴に入りませんでした'):
        fail('a full disk should be said on the screen until a key: %r' % held[:3])


def main():
    with tempfile.TemporaryDirectory(prefix='history-') as work:
        plain_drills_keep_exact_counts(work)
        default_place(work)
        signal_keeps_the_run(work)
        unusable_history(work, 'not-sqlite', not_sqlite, 'file is not a database')
        unusable_history(work, 'locked', locked, 'database is locked')
        full_disk(work)
    print('history: plain drills, the default place, a signal, a locked and a foreign file')


main()
