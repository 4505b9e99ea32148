#!/usr/bin/env python3
"""A class through the finished programs: two learners' drills reach the class server with the
figures their histories hold, and its CSV export is their histories' CSV with the learner's name
after each row; a drill while the server is down ends as it would, says so once, and its run
goes at the next drill's start once the server is back; so does the run of a drill that cannot
load its HTTP module.

Usage: class_test.py BIN_DIR"""
import base64, os, shutil, signal, sqlite3, subprocess, sys, tempfile, time, urllib.request

from headless_session import Session, ascii_key, cells, fail, history_probe

signal.signal(signal.SIGINT, signal.default_int_handler)

BIN = os.path.abspath(sys.argv[1])
RUDA = os.path.join(BIN, 'ruda')
CLASS = os.path.join(BIN, 'rudatype-class')
DEADLINE = 30
CLASS_NAME = '4年2組'


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def serve(database, port):
    server = subprocess.Popen([CLASS, 'serve', '--database', database, '--listen', '127.0.0.1:%d' % port,
                               '--page', ''], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    line = server.stdout.readline().decode()
    if 'listening' not in line:
        server.kill()
        fail('the server should say where it listens: %r' % line)
    return server


def drill(folder, history, link, learner, clock, at_first_question=None, ruda=RUDA):
    """Four questions of the lesson of digits, each typed right, the clock starting at clock,
    at_first_question called once the first is asked; gives what the drill said."""
    os.makedirs(folder, exist_ok=True)
    session = Session(ruda, ['c'], folder, snapshots=os.path.join(folder, 'snaps'), cwd=folder, deadline=DEADLINE,
                      settings={'RUDATYPE_HISTORY': history, 'RUDATYPE_CLASS': link, 'RUDATYPE_LEARNER': learner,
                                'RUDATYPE_CLOCK': str(clock)})
    for i in range(4):
        key = ascii_key(cells(session.snap('q%d' % i)[1], 40, 2))
        if key is None:
            fail('no question at row 2')
        if i == 0 and at_first_question:
            at_first_question()
        session.send('type ' + key)
    session.send('key ESC', 'key ESC')
    status, printed = session.finish()
    if status != 0:
        fail('the drill should end with 0: %s %s' % (status, printed))
    return printed


def export(port, password):
    request = urllib.request.Request('http://127.0.0.1:%d/teacher/export.csv' % port)
    credentials = base64.b64encode(('%s:%s' % (CLASS_NAME, password)).encode()).decode()
    request.add_header('Authorization', 'Basic ' + credentials)
    with urllib.request.urlopen(request, timeout=10) as answer:
        return answer.read().decode()


def stored_runs(database):
    with sqlite3.connect('file:%s?mode=ro' % database, uri=True, timeout=5) as db:
        return db.execute('SELECT count(*) FROM runs').fetchone()[0]


def main():
    with tempfile.TemporaryDirectory(prefix='class-') as work:
        database = os.path.join(work, 'class.sqlite3')
        made = subprocess.run([CLASS, 'add-class', CLASS_NAME, '--database', database], capture_output=True,
                              timeout=DEADLINE).stdout.decode().splitlines()
        if len(made) != 2 or not made[0].startswith('join-code: ') or not made[1].startswith('teacher-password: '):
            fail('add-class should print the join code and the password: %r' % made)
        code, password = made[0].split(': ')[1], made[1].split(': ')[1]
        port = free_port()
        link = 'http://127.0.0.1:%d/join/%s' % (port, code)

        # The server down: the drill ends as it would, says it once, the run waits.
        histories = {'hana': os.path.join(work, 'hana.sqlite3'), 'ken': os.path.join(work, 'ken.sqlite3')}
        started = time.monotonic()
        printed = drill(os.path.join(work, 'offline'), histories['hana'], link, 'hana', 1767600000)
        if time.monotonic() - started > 20:
            fail('a server that is down should not hold up the drill')
        said = str(printed).count('class:')
        if said != 1:
            fail('a server that is down should be said once: %r' % printed)

        server = serve(database, port)
        try:
            # A drill with no HTTP module beside it sends nothing, says why once, and keeps the run.
            alone = os.path.join(work, 'alone', 'bin')
            os.makedirs(alone)
            shutil.copy(RUDA, alone)
            printed = drill(os.path.join(work, 'alone'), histories['hana'], link, 'hana', 1767643200,
                            ruda=os.path.join(alone, 'ruda'))
            said = [line for line in printed.splitlines() if 'class:' in line]
            if len(said) != 1 or 'could not load' not in said[0] or 'runs are kept here' not in said[0]:
                fail('a drill without its HTTP module should say so once: %r' % printed)
            if stored_runs(database) != 0:
                fail('a drill without its HTTP module should send nothing')

            def waiting_run_sent_at_start():
                # The drill started is still at its first question: its start sent the run.
                # Read from the database: the export's logins are limited to a few a minute.
                until = time.monotonic() + 10
                while stored_runs(database) == 0:
                    if time.monotonic() > until:
                        fail('the run kept while the server was down should go at the next start')
                    time.sleep(0.05)

            drill(os.path.join(work, 'hana'), histories['hana'], link, 'hana', 1767686400, waiting_run_sent_at_start)
            drill(os.path.join(work, 'ken'), histories['ken'], link, 'ken', 1767603600)
            csv = export(port, password)
        finally:
            server.kill()
            server.wait()
        lines = csv.split('\n')
        header = 'started,program,lesson,layout,character,asked,right,right_ms,seconds,keys,learner'
        if lines[0] != header:
            fail('the export should have the columns of rireki --csv and learner: %r' % lines[0])
        for learner, history in histories.items():
            mine = [l[:-len(',' + learner)] for l in lines[1:] if l.endswith(',' + learner)]
            rireki = subprocess.run([os.path.join(os.path.dirname(BIN), 'tests', 'history_probe'), 'csv', history],
                                    capture_output=True, timeout=DEADLINE).stdout.decode().split('\n')[1:]
            rireki = [l for l in rireki if l]
            if mine != rireki:
                fail("%s's rows in the class export should be their history's CSV:\n%r\n%r" % (learner, mine, rireki))
        if len(history_probe('runs', histories['hana'])) != 3:
            fail("hana's three runs should all be kept")
    print('class: two learners, their CSV, a server down and back, a drill without its HTTP module')


main()
