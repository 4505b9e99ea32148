#!/usr/bin/env python3
"""How the drill program starts and ends outside a normal drill: the launch guard, option errors,
the statistics file made at start-up, a menu program that cannot be started, and command lines
of any length and bytes.

Usage: drill_start_up_test.py BIN_DIR
"""
import os, shutil, subprocess, sys, tempfile

from headless_session import copy_program, fail, headless_env

PROMPT = '準備ができたらどれかキーを押してください。'


def run(program, args, keys, folder, extra_env=None, word0=None):
    """Runs program with a key script, word0 as its argument 0 (by default the program's path);
    gives the status, standard error and the snapshot texts."""
    script = os.path.join(folder, 'keys')
    with open(script, 'w') as f:
        f.write('\n'.join(keys) + '\n')
    snaps = os.path.join(folder, 'snaps')
    shutil.rmtree(snaps, ignore_errors=True)
    env = headless_env(script, snaps)
    env.update(extra_env or {})
    p = subprocess.run([word0 or program] + args, executable=program, cwd=folder, env=env, capture_output=True,
                       timeout=60)
    texts = {}
    if os.path.isdir(snaps):
        for name in os.listdir(snaps):
            if name.endswith('.txt'):
                texts[name[:-4]] = open(os.path.join(snaps, name), encoding='utf-8').read()
    return p.returncode, p.stderr.decode(errors='replace'), texts


def main(work):
    bin_dir = sys.argv[1]
    alone = os.path.join(work, 'alone')
    ruda = copy_program(bin_dir, 'ruda', alone)

    # Under another name, or in capitals: the refusal, one key, status 0. The name judged is
    # that of the program file, whatever argument 0 the starter chose and whatever link led to it.
    for name in ('other', 'RUDA'):
        shutil.copy(ruda, os.path.join(alone, name))
    os.symlink('other', os.path.join(alone, 'link-ruda'))
    os.symlink('ruda', os.path.join(alone, 'link-other'))
    for name, word0 in (('other', None), ('RUDA', None), ('RUDA', 'ruda'), ('link-ruda', 'ruda')):
        status, err, texts = run(os.path.join(alone, name), ['lhj'], ['snap refused', 'key a'], work, word0=word0)
        text = texts.get('refused', '')
        if status != 0 or 'このプログラムは直接に実行不可能、「RUDO」を使って下さい。' not in text or PROMPT not in text:
            fail('%s started as %s should be refused with the message and the prompt, status 0; got %s %r %r' %
                 (name, word0, status, err, text))
    for name, word0 in (('ruda', 'RUDA'), ('link-other', 'other')):
        status, err, texts = run(os.path.join(alone, name), ['lhj'], ['snap started', 'key ESC', 'key ESC'], work,
                                 word0=word0)
        if status != 0 or 'このプログラム' in texts.get('started', ''):
            fail('the file ruda started as %s (%s) should run; got %s %r' % (word0, name, status, err))

    # Option errors: the message at the top, the prompt, one key, status 0. Files that would
    # block the drill (a named pipe, with or without a reader) or that refuse every write are
    # refused at start-up, at once, with the reason on the screen and on standard error and
    # status 1; so is a lesson whose question would run off its row, with status 0.
    fifo = os.path.join(work, 'pipe.kbd')
    os.mkfifo(fifo)
    not_appendable = 'not a file that takes appends (a named pipe, a socket, a block device)'
    cases = [
        (['lhj', '-time'], '練習時間必要', None),
        (['lhj', '-time', '1h30'], '「1h30」：練習時間文法誤り。', None),
        (['lhj', '-time', '-101'], '「-101」：練習時間文法誤り。', None),
        # A time of nothing would end the drill at its first key; a typing mistake in a code would
        # drill the default set.
        (['lhj', '-time', '0'], '「0」：練習時間文法誤り。', None),
        (['lhj', '-time', '00:00'], '「00:00」：練習時間文法誤り。', None),
        (['lhjj'], '「lhjj」：グループコード不明。', None),
        (['lhj', '+', 'rhj', 'x1', '-time', '5'], '「x1」：グループコード不明。', None),
        (['lhj', '-file', 'no/such/folder/s.kbd'], 'このファイル「no/such/folder/s.kbd」はオプン出来ません。',
         'No such file or directory'),
        (['lhj', '-file', 'pipe.kbd'], 'このファイル「pipe.kbd」はオプン出来ません。', not_appendable),
        (['lhj', '-file', '/dev/full'], 'このファイル「/dev/full」はオプン出来ません。', 'No space left on device'),
        (['lhj', '-file', '/proc/version'], 'このファイル「/proc/version」はオプン出来ません。', None),
        (' + '.join(['a'] * 41).split(), '「+」で区切った区分が多過ぎます：41（最大 40）。', None),
    ]
    for args, message, reason in cases:
        for reader in (None, 'reading') if 'pipe.kbd' in args else (None,):
            pipe_reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK) if reader else None
            status, err, texts = run(ruda, args, ['snap message', 'key a'], work)
            if pipe_reader is not None:
                os.close(pipe_reader)
            lines = texts.get('message', '').split('\n')
            refused_file = '-file' in args
            prompt_row = 3 if refused_file else 2
            if (status != (1 if refused_file else 0) or lines[0] != message or lines[prompt_row] != PROMPT
                    or (reason and lines[1] != reason)):
                fail('%r should report %r and wait for a key; got %s %r' % (args, message, status, lines[:4]))
            # The shell hears the same reason the screen gave.
            if refused_file and not (err.startswith('ruda: the statistics file %s cannot take records: %s'
                                                    % (args[-1], lines[1])) and lines[1]):
                fail('%r should tell the shell why: %r' % (args, err))

    # A link that another user put in a shared sticky folder is refused like any file that cannot
    # take records, and the file it points to stays as it was. Giving a link to another user
    # takes root.
    if os.geteuid() == 0:
        shared = os.path.join(work, 'shared')
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        mine = os.path.join(work, 'mine.kbd')
        with open(mine, 'wb') as f:
            f.write(b'earlier')
        planted = os.path.join(shared, 'STATISTC.KBD')
        os.symlink(mine, planted)
        os.lchown(planted, 54322, 54322)
        status, err, texts = run(ruda, ['lhj', '-file', 'shared/STATISTC.KBD'], ['snap message', 'key a'], work)
        lines = texts.get('message', '').split('\n')
        if (status != 1 or lines[0] != 'このファイル「shared/STATISTC.KBD」はオプン出来ません。'
                or 'symbolic link' not in lines[1] or 'symbolic link' not in err or lines[3] != PROMPT):
            fail('a planted link should be refused with its reason: %s %r %r' % (status, lines[:4], err))
        if open(mine, 'rb').read() != b'earlier':
            fail('a planted link should leave the file it points to alone')
    else:
        print('planted link part skipped: needs root to give a link to another user')

    # Forty sections is the most that fits: the question fills row 2 from the first column.
    status, err, texts = run(ruda, ' + '.join(['a'] * 40).split(), ['snap forty', 'key ESC', 'key ESC'], work)
    question = texts.get('forty', '\n').split('\n')[1]
    if status != 0 or len(question) != 40 or any(ord(c) < 0x3000 for c in question):
        fail('a lesson of forty sections should fill the question row: %s %r' % (status, texts.get('forty', '')[:300]))

    # "-file" with no name: STATISTC.KBD, made at start-up; a drill without a judged question
    # still writes its record, every character line ending in "---".
    stats = os.path.join(work, 'STATISTC.KBD')
    status, err, texts = run(ruda, ['got8', '-file', '-time', '5'], ['snap started', 'wait 3', 'key ESC', 'key ESC'], work)
    if status != 0:
        fail('ESC, ESC should end the drill with status 0, not %s: %s' % (status, err))
    record = open(stats, 'rb').read().decode('cp932').split('\r\n')
    want = ['', '', '1993年7月5日月曜日14時3分'] + [
        '文字　：　%s　　　質問回数　：　    0　　　正答率　：　---' % k for k in 'ヤユヨ'] + [
        '', '訓練秒間： 3 秒', '平均速度：0 字／分', '']
    if record != want:
        fail('the record of a drill without questions: %r' % record)

    # The whole keyboard fills five result pages, turned with ROLL UP and ROLL DOWN; the name of
    # the page stands at row 5, column 5, and turning past either end does nothing.
    keys = ['key ESC', 'snap p1', 'key ROLLDOWN', 'snap p1again', 'key ROLLUP', 'snap p2', 'key ROLLUP',
            'key ROLLUP', 'key ROLLUP', 'snap p5', 'key ROLLUP', 'snap p5again', 'key ROLLDOWN', 'snap p4', 'key ESC']
    status, err, texts = run(ruda, ['kbrd'], keys, work)
    names = {'p1': '先頭頁', 'p1again': '先頭頁', 'p2': '第二頁', 'p5': '最終頁', 'p5again': '最終頁', 'p4': '第四頁'}
    for snap, name in names.items():
        line = texts.get(snap, '').split('\n')[4] if snap in texts else ''
        if not line.startswith('    ' + name):
            fail('snapshot %s should show the page name %s: %r' % (snap, name, line))
    if '■' not in texts['p1'] or 'ﾟ' in texts['p5'] or '゜' not in texts['p5']:
        fail('the first page should begin with the space and the last end with the kana')
    if status != 0:
        fail('ESC on the result pages should end with status 0, not %s' % status)

    # RETURN on the result pages with no rudo to be found: a message and status 0.
    status, err, texts = run(ruda, ['a'], ['key ESC', 'key RETURN'], work, {'PATH': '/nonexistent'})
    if status != 0 or 'ruda: cannot start rudo' not in err:
        fail('a menu program that cannot be started should give a message and status 0; got %s %r' % (status, err))

    # Any command line: long, many options, any bytes. The drill starts and ends normally.
    lines = [
        ['+'] * 3000,
        ['-101'] * 50 + ['-file'] * 3 + ['x' * 5000],
        [bytes(range(1, 256)).decode('latin-1')] * 20,
        ['kbrd', '+'] * 500 + ['-time', '1:2:3:4'],
        [],
        ['-file', 'f' * 200, '-time', '9' * 100],
    ]
    for args in lines:
        args = [a.encode('latin-1').replace(b'\0', b'') for a in args]
        status, err, texts = run(ruda, args, ['type ab', 'key HELP', 'key a', 'key ESC', 'key ESC'], work)
        # A file name longer than the system takes is refused at start-up, which fails the run.
        expected = 1 if b'x' * 5000 in args else 0
        if status != expected:
            fail('a command line of %d words should end with %d, not %s: %s'
                 % (len(args), expected, status, err[-300:]))
    print('drill start-up: all checks hold')


# The folder goes with everything in it, whether the checks pass or fail.
with tempfile.TemporaryDirectory(prefix='drill-start-up-') as folder:
    main(folder)
