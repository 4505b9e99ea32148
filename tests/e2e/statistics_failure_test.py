#!/usr/bin/env python3
"""A record the drill cannot append whole: the file stays byte for byte as it was, the learner sees
why on a screen held until a key, and the shell is told on standard error once the screen is put
back: after the terminal has left its alternate screen, and after the menu the drill went on to.
The run fails: status 1, from the drill or from the menu it went on to.

The short writes are real ones: a file size limit (any user), and a full tmpfs mounted in a mount
namespace of the test's own when the test runs as root (skipped otherwise).

Usage: statistics_failure_test.py BIN_DIR"""
import fcntl, os, pty, resource, select, shutil, signal, struct, subprocess, sys, tempfile, termios, time

from headless_session import fail, headless_env

PROMPT = '準備ができたらどれかキーを押してください。'
DEADLINE = 60
# Larger than any snapshot file, so that the limit cuts only the record (several pages long).
EARLIER = ('\r\n\r\n' + '文字　：　ａ　　　質問回数　：　   12　　　正答率　：　 83 %\r\n' * 4500).encode('cp932')


def limit_file_size():
    """In the drill's process: the statistics file may grow by a little, not by a record. SIGXFSZ
    gets its default action back (Python ignores it), as in a program started from a shell."""
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (len(EARLIER) + 2000, resource.RLIM_INFINITY))


def said(name, reason):
    return 'ruda: the record of this drill was not saved in %s: %s' % (name, reason)


def run_headless(command, keys, work, preexec_fn=None):
    """Runs a headless command with its key script; gives the status, standard error and the
    snapshot texts by name."""
    script = os.path.join(work, 'keys')
    with open(script, 'w') as f:
        f.write('\n'.join(keys) + '\n')
    snaps = os.path.join(work, 'snaps')
    shutil.rmtree(snaps, ignore_errors=True)
    # The history is a small one of the test's own, which the size limit leaves room for.
    env = dict(headless_env(script, snaps), RUDATYPE_HISTORY=os.path.join(work, 'history.sqlite3'))
    p = subprocess.run(command, cwd=work, env=env, capture_output=True, timeout=DEADLINE, preexec_fn=preexec_fn)
    texts = {}
    for name in os.listdir(snaps) if os.path.isdir(snaps) else ():
        if name.endswith('.txt'):
            texts[name[:-4]] = open(os.path.join(snaps, name), encoding='utf-8').read().split('\n')
    return p.returncode, p.stderr.decode(errors='replace'), texts


def check_held_screen(texts, name, reason, what):
    lines = texts.get('held', [''] * 4)
    # How the screen shows a control character in the name is beside the point here.
    shown = lines[0].rstrip()
    if not (shown.startswith('このファイル「' + name.split('\x1b')[0]) and shown.endswith('」はオプン出来ません。')
            and lines[1] == reason and lines[3] == PROMPT):
        fail('%s: the failure should be shown with its reason and the prompt until a key: %r' % (what, lines[:4]))


def size_limit_then_menu(bin_dir, work):
    """RETURN on the result pages: the failure is held on the screen, then the menu comes, and the
    message reaches standard error once, when the menu ends. A name with an escape character
    reaches the shell harmless."""
    name = 'limited\x1b[2J.kbd'
    stats = os.path.join(work, name)
    with open(stats, 'wb') as f:
        f.write(EARLIER)
    keys = ['key ESC', 'key RETURN', 'snap held', 'key a', 'snap menu', 'key ESC']
    status, err, texts = run_headless([os.path.join(bin_dir, 'ruda'), 'kbrd', '-file', name], keys, work,
                                      preexec_fn=limit_file_size)
    if open(stats, 'rb').read() != EARLIER:
        fail('a file size limit should leave the file as it was')
    check_held_screen(texts, name, 'File too large', 'a file size limit')
    if 'menu' not in texts:
        fail('after the key the drill should go on to the menu: %s' % err)
    message = said('limited?[2J.kbd', 'File too large')
    if status != 1 or err.count(message) != 1 or '\x1b' in err:
        fail('the menu should end with 1 and tell the shell once, without the escape: %s %r' % (status, err))


def full_tmpfs(bin_dir, work):
    """A full disk: a 16 KiB tmpfs with one page left; the write stops there. Gives False when the
    test may not mount one."""
    if os.geteuid() != 0 or not shutil.which('unshare'):
        print('full disk part skipped: needs root and unshare')
        return False
    mount = os.path.join(work, 'small')
    os.mkdir(mount)
    copy = os.path.join(work, 'copy.kbd')
    # The drill runs in a mount namespace of its own: the tmpfs goes when it ends, whatever happens.
    shell = ('mount -t tmpfs -o size=16k tmpfs "$0" || exit 99; head -c 9000 /dev/zero > "$0/fill"; '
             'printf earlier > "$0/s.kbd"; "$1" kbrd -file "$0/s.kbd"; status=$?; cp "$0/s.kbd" "$2"; exit $status')
    command = ['unshare', '--mount', '--propagation', 'private', 'sh', '-c', shell, mount,
               os.path.join(bin_dir, 'ruda'), copy]
    status, err, texts = run_headless(command, ['key ESC', 'key ESC', 'snap held', 'key a'], work)
    if status == 99:
        print('full disk part skipped: cannot mount a tmpfs here: %s' % err.strip())
        return False
    if open(copy, 'rb').read() != b'earlier':
        fail('a full disk should leave the file byte for byte as it was: %r' % open(copy, 'rb').read()[:40])
    check_held_screen(texts, mount + '/s.kbd', 'No space left on device', 'a full disk')
    if status != 1 or said(mount + '/s.kbd', 'No space left on device') not in err:
        fail('a full disk: status 1 and the reason on standard error; got %s %r' % (status, err))
    return True


def terminal_run(bin_dir, work):
    """The terminal: the message on the screen, the program waiting for a key, and the message on
    standard error only after the terminal has left its alternate screen."""
    stats = os.path.join(work, 'terminal.kbd')
    with open(stats, 'wb') as f:
        f.write(EARLIER)
    ruda = os.path.join(bin_dir, 'ruda')
    env = {k: v for k, v in os.environ.items() if not k.startswith('RUDATYPE_')}
    env.update(RUDATYPE_DISPLAY='terminal', TERM='xterm', LANG='C.UTF-8',
               RUDATYPE_HISTORY=os.path.join(work, 'terminal-history.sqlite3'))
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        limit_file_size()
        os.execve(ruda, [ruda, 'kbrd', '-file', 'terminal.kbd'], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 26, 80, 0, 0))
    out = b''

    def read_until(text):
        nonlocal out
        end = time.time() + DEADLINE
        while text not in out and time.time() < end:
            if select.select([fd], [], [], 0.1)[0]:
                try:
                    out += os.read(fd, 65536)
                except OSError:
                    break
        return text in out

    status = None

    def ended():
        nonlocal status
        got, wait_status = os.waitpid(pid, os.WNOHANG)
        if got == pid:
            status = os.waitstatus_to_exitcode(wait_status)
        return got == pid

    done = False
    try:
        # The status line ends every frame.
        if not read_until(b'\x1b[?1049h') or not read_until(b'kana lock'):
            fail('the drill never showed its question in the terminal: %r' % out[-300:])
        os.write(fd, b'\x1b')
        if not read_until('正答率'.encode()):
            fail('ESC should show the result pages: %r' % out[-300:])
        os.write(fd, b'\x1b')
        if not read_until('オプン出来ません'.encode()) or not read_until(PROMPT.encode()):
            fail('the failure should be shown in the terminal: %r' % out[-300:])
        if ended():
            fail('the drill should wait for a key with the failure on the screen')
        os.write(fd, b'a')
        read_until(b'never: read to the end')
        end = time.time() + DEADLINE
        while not ended():
            if time.time() > end:
                fail('the drill did not end after the key')
            time.sleep(0.05)
        done = True
    finally:
        if not done:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(fd)
    message = said('terminal.kbd', 'File too large').encode()
    left = out.rfind(b'\x1b[?1049l')
    if left < 0 or out.find(message) < left:
        fail('standard error should hear of the failure after the terminal left its alternate screen: %r'
             % out[-400:])
    if open(stats, 'rb').read() != EARLIER:
        fail('the terminal run should leave the file as it was')
    if status != 1:
        fail('the terminal run lost its record: status 1, not %s' % status)


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix='statistics-failure-')
    try:
        size_limit_then_menu(bin_dir, work)
        mounted = full_tmpfs(bin_dir, work)
        terminal_run(bin_dir, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print('statistics failures: the file kept, the failure held on the screen and told to the shell'
          + ('' if mounted else ' (no full tmpfs)'))


main()
