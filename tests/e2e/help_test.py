#!/usr/bin/env python3
"""--help, -h and --version of every program: usage or version on standard output, status 0,
and nothing started (no screen, no key script, no file).

Usage: help_test.py BIN_DIR
"""
import os, re, shutil, subprocess, sys, tempfile

from headless_session import fail

PROGRAMS = ('rudo', 'ruda', 'rireki')


def run(program, args, folder, env):
    p = subprocess.run([program] + args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode('utf-8'), p.stderr.decode(errors='replace')


def check_help_words(bin_dir, work):
    # A back end that would open would fail here: headless without a key script ends with
    # status 2, and so does a terminal with standard input that is no terminal.
    settings = [dict(os.environ, RUDATYPE_DISPLAY='headless'), dict(os.environ, RUDATYPE_DISPLAY='terminal')]
    for env in settings:
        env.pop('RUDATYPE_KEYS', None)
    versions = set()
    for name in PROGRAMS:
        program = os.path.join(bin_dir, name)
        for env in settings:
            for word in ('--help', '-h'):
                status, out, err = run(program, [word], work, env)
                if status != 0 or not out.startswith('Usage: %s ' % name) or err:
                    fail('%s %s should print its usage and end with 0; got %s, %r, %r' % (name, word, status, out[:80], err))
            status, out, err = run(program, ['--version'], work, env)
            match = re.fullmatch(r'%s \(Rudatype\) (\d+\.\d+\.\d+)\n' % name, out)
            if status != 0 or not match or err:
                fail('%s --version should print one version line; got %s, %r, %r' % (name, status, out, err))
            versions.add(match.group(1))
        if os.listdir(work):
            fail('%s --help left files behind: %s' % (name, os.listdir(work)))
    if len(versions) != 1:
        fail('the programs give different versions: %s' % versions)

    # The words are answered anywhere on the program's own command line; an unknown long option
    # is named above the usage on standard error, with the status of a refused command line.
    others = ('romaji', 'rireki') if os.path.exists(os.path.join(bin_dir, 'rireki')) else ('romaji',)
    for name in PROGRAMS + others:
        program = os.path.join(bin_dir, name)
        for args in (['lhj', '--help'], ['-time', '0', '-h'], ['-101', 'Do_Not_Display_Welcome_Panel', '--help']):
            status, out, err = run(program, args, work, settings[0])
            if status != 0 or 'Usage: %s ' % name not in out or err:
                fail('%s %s should print its usage; got %s, %r, %r' % (name, ' '.join(args), status, out[:80], err))
        status, out, err = run(program, ['-time', '5', '--version'], work, settings[0])
        if status != 0 or not out.startswith('%s (Rudatype) ' % name):
            fail('%s -time 5 --version should print the version; got %s, %r' % (name, status, out))
        for args in (['--bogus'], ['lhj', '--helpx', '-time', '5']):
            status, out, err = run(program, args, work, settings[0])
            unknown = [word for word in args if word.startswith('--')][0]
            if status != 2 or out or not err.startswith('%s: unknown option "%s"\n' % (name, unknown)) \
                    or 'Usage: %s ' % name not in err:
                fail('%s %s should be refused with the usage; got %s, %r, %r' % (name, ' '.join(args), status, out, err[:120]))
        # The word is echoed harmless: no escape reaches the terminal.
        status, out, err = run(program, ['--\x1b]0;title\x07'], work, settings[0])
        if status != 2 or not err.startswith('%s: unknown option "--?]0;title?"\n' % name):
            fail('%s should echo an unknown word without its control bytes; got %s, %r' % (name, status, err[:80]))
        if os.listdir(work):
            fail('%s with a help word left files behind: %s' % (name, os.listdir(work)))

    # The usage fits a terminal of 80 columns; every line is UTF-8 (decoded above).
    for name in PROGRAMS:
        _, out, _ = run(os.path.join(bin_dir, name), ['--help'], work, settings[0])
        long_lines = [line for line in out.split('\n') if len(line) > 79]
        if long_lines:
            fail('%s --help has lines longer than 79 columns: %r' % (name, long_lines))

    # ruda lists every group code with its characters, in the layout -101 chooses.
    ruda = os.path.join(bin_dir, 'ruda')
    _, jis, _ = run(ruda, ['--help'], work, settings[0])
    _, us, _ = run(ruda, ['--help', '-101'], work, settings[0])
    expected = [
        (jis, r'  k1 +kana, row 1 +ﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ\n'),
        (jis, r'  d4r +right little finger +0p;/-@:\^\[\]¥ BS RETURN\n'),
        (us, r'  d4r +right little finger +0p;/-\'=\[\]\\ BS RETURN\n'),
        (jis, r'  kbrd +the whole keyboard +all 161 characters\n'),
        (us, r'  kbrd +the whole keyboard +all 97 characters\n'),
        (jis, r'  got10 +kana of the wa line and n +ﾜｦﾝ\n'),
        (jis, r'  nigate +the twelve weakest kana of your history +chosen at the start\n'),
        (us, r'  nigatea +the twelve weakest letters, digits, signs +chosen at the start\n'),
        (jis, r'  -file \[NAME\] +append a record of the drill to NAME, by default STATISTC.KBD,\n +in the current folder'),
    ]
    for text, pattern in expected:
        if not re.search(pattern, text):
            fail('ruda --help should hold %r' % pattern)
    for text in (jis, us):
        codes = re.findall(r'^  ([a-z][a-z0-9]*) +\S', text.split('Group codes')[1], re.M)
        if len(codes) != 84 or len(set(codes)) != 84:
            fail('ruda --help should list the 84 group codes once each; got %d' % len(codes))

    # The keys are named as the host keyboard marks them, the PC-98 key after it.
    _, rudo_help, _ = run(os.path.join(bin_dir, 'rudo'), ['--help'], work, settings[0])
    _, romaji_help, _ = run(os.path.join(bin_dir, 'romaji'), ['--help'], work, settings[0])
    rireki = os.path.join(bin_dir, 'rireki')
    for name, text, wanted in (('ruda', jis, ['Page Down (ROLL UP)', 'Page Up\n(ROLL DOWN)', 'End or F11 (HELP)', 'Esc\n(ESC)']),
                               ('rudo', rudo_help, ['Page Down, Page Up   ROLL UP, ROLL DOWN', 'End, F11             HELP']),
                               ('romaji', romaji_help, ['Enter (RETURN)', 'Esc (ESC)', 'F12, or Ctrl-K'])) + (
            (('rireki', run(rireki, ['--help'], work, settings[0])[1],
              ['Page Down / Page Up (ROLL UP / ROLL DOWN)', 'Enter (RETURN)', 'End or F11 (HELP)']),)
            if os.path.exists(rireki) else ()):
        for words in wanted:
            if words not in text:
                fail('%s --help should name the host key first: %r' % (name, words))
        if re.search(r'(ROLL UP|ROLL DOWN|HELP|RETURN|ESC) \((Page|End|Enter|Esc)', text):
            fail('%s --help names a PC-98 key before its host key' % name)

    # A failed write is no success.
    with open('/dev/full', 'w') as full:
        p = subprocess.run([ruda, '--help'], stdout=full, stderr=subprocess.PIPE, env=settings[0], timeout=60)
    if p.returncode == 0 or b'cannot write' not in p.stderr:
        fail('ruda --help onto a full disk should fail with a message; got %s %r' % (p.returncode, p.stderr))


def main():
    bin_dir = sys.argv[1]
    work = tempfile.mkdtemp(prefix='help-')
    try:
        check_help_words(bin_dir, work)
    finally:
        shutil.rmtree(work)
    print('help: all passed')


if __name__ == '__main__':
    main()
