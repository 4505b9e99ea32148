#!/usr/bin/env python3
"""A whole drill through the headless back end: a wrong answer repeated, HELP, ESC, the result
pages, the record appended to an existing statistics file, and RETURN starting the menu program.

Usage: drill_session_test.py BIN_DIR
The menu program is a stand-in shell script beside a copy of ruda, which writes its arguments to
a file, so that this test sees exactly what the drill hands over.
"""
import os, sys, tempfile

from headless_session import Session, ascii_key, cells, copy_program, fail, kana_key, stand_in_menu

KANA = 'アイウエオカキクケコ'
HALF = 'ｱｲｳｴｵｶｷｸｹｺ'


class Drill(Session):
    """ruda reading its keys from a named pipe, so that each key can follow a look at the screen."""

    def __init__(self, ruda, args, folder):
        super().__init__(ruda, args, folder, snapshots=os.path.join(folder, 'snaps'), cwd=folder, deadline=20)
        self.snap_count = 0

    def screen(self):
        """The text plane as it stands while the program waits for its next key."""
        self.snap_count += 1
        name = 's%d' % self.snap_count
        lines = self.snap(name)
        if len(lines) != 26:
            fail('snapshot %s should hold 25 rows: %r' % (name, lines))
        return lines

    def wait(self):
        status, _ = self.finish()
        return status


def question_on(lines):
    shown = cells(lines[1], 39, 4)
    if len(shown) != 2 or any(ch not in KANA for ch in shown):
        fail('no two-kana question at row 2, columns 39-42: %r' % lines[1])
    return [kana_key(ch) for ch in shown]


def type_keys(drill, keys):
    drill.send(*('type ' + k for k in keys))


def us_layout_drill(ruda, folder):
    """The same road in the 101-key layout: r2si there holds ' and " and none of ] + * }."""
    drill = Drill(ruda, ['r2si', '-101'], folder)
    drill.send('key HELP')
    lines = drill.screen()
    shown = ''.join(lines[14:17])
    if '’' not in shown or '”' not in shown or '］' in shown or '＋' in shown:
        fail('HELP of r2si -101 should show the 101-key characters: %r' % lines[14:17])
    drill.send('key SPACE')
    for _ in range(6):
        lines = drill.screen()
        shown = cells(lines[1], 40, 2)
        if ascii_key(shown) is None:
            fail('no one-character question at row 2, column 40: %r' % lines[1])
        drill.send('type ' + ascii_key(shown))
        lines = drill.screen()
        if cells(lines[11], 36, 10) not in ('おめでとう', '当たり！！', 'その通り！'):
            fail('typing the 101-key question shown should bring praise: %r' % lines[11])
    drill.send('key ESC', 'key ESC')
    if drill.wait() != 0:
        fail('ESC on the result pages should end the drill with 0')


def main(work):
    bin_dir = sys.argv[1]
    own_bin = os.path.join(work, 'bin')
    ruda = copy_program(bin_dir, 'ruda', own_bin)
    args_file = stand_in_menu(own_bin)
    stats = os.path.join(work, 'drill.kbd')
    with open(stats, 'wb') as f:
        f.write(b'earlier\r\n')

    drill = Drill(ruda, ['got1', '+', 'got2', '-file', 'drill.kbd'], work)
    first = question_on(drill.screen())
    asked = {}

    def judge(question, answer):
        for q, a in zip(question, answer):
            right, wrong = asked.get(q, (0, 0))
            asked[q] = (right + 1, wrong) if q == a else (right, wrong + 1)

    # Twice wrong at the second place: the reproach, and the same question again.
    for attempt in range(2):
        type_keys(drill, [first[0], 'x'])
        judge(first, [first[0], 'x'])
        lines = drill.screen()
        if question_on(lines) != first:
            fail('a wrongly typed question should come back unchanged')
        reproach = cells(lines[11], 36, 14)
        if reproach[:3] not in ('違う：', '駄目：', 'だめ：', 'ダメ！', '残念！') or reproach[3:] != KANA[HALF.index(first[0])] + 'ｘ':
            fail('row 12 should hold a reproach word and the answer typed: %r' % lines[11])

    type_keys(drill, first)
    judge(first, first)
    lines = drill.screen()
    if cells(lines[11], 36, 10) not in ('おめでとう', '当たり！！', 'その通り！'):
        fail('a right answer should bring a praise word on row 12: %r' % lines[11])

    # HELP: the lesson's characters, both sections; 50 seconds there do not count.
    second = question_on(lines)
    drill.send('key HELP')
    lines = drill.screen()
    if 'アイウエオカキクケコ' not in lines[15] or '準備ができたらどれかキーを押してください。' not in lines[20]:
        fail('HELP should show the lesson characters on row 16 and the prompt on row 21: %r' % lines[14:22])
    drill.send('wait 50', 'key a')
    lines = drill.screen()
    if cells(lines[11], 30, 20).strip():
        fail('the feedback box should be gone after the lesson-characters screen: %r' % lines[11])
    second = question_on(lines)
    type_keys(drill, second)
    judge(second, second)

    # ESC 125 seconds later: the time without the HELP screen, and the speed of 8 characters.
    drill.send('wait 125', 'key ESC')
    lines = drill.screen()
    if '訓練分間：2 分 5 秒' not in lines[1] or '平均速度：3 字／分' not in lines[3]:
        fail('the summary should show 2 min 5 s and 3 characters a minute: %r' % lines[1:4])
    if '文字' not in lines[18] or '質問回数' not in lines[20] or '正答率' not in lines[22]:
        fail('the result page should stand on rows 19 to 23: %r' % lines[18:23])
    pool = sorted(HALF)
    shown = cells(lines[18], 20, 50).replace(' ', '')  # ten cells: labels from column 12, cells from 20
    if shown != ''.join(KANA[HALF.index(c)] for c in pool):
        fail('the result page should list the ten kana in byte order: %r' % lines[18])

    drill.send('key ROLLUP', 'key HELP', 'key RETURN')
    status = drill.wait()
    if status != 0:
        fail('the stand-in menu program should have ended with 0, not %s' % status)
    if not os.path.exists(args_file) or open(args_file).read() != 'Do_Not_Display_Welcome_Panel\n':
        fail('RETURN should start rudo with the one word Do_Not_Display_Welcome_Panel')

    lines_expected = ['earlier', '', '', '1993年7月5日月曜日14時5分']
    for c in pool:
        right, wrong = asked.get(c, (0, 0))
        n = right + wrong
        rate = '%3d %%' % (100 * right // n) if n else '---'
        lines_expected.append('文字　：　%s　　　質問回数　：　%5d　　　正答率　：　%s' % (KANA[HALF.index(c)], n, rate))
    lines_expected += ['', '訓練分間：2 分 5 秒', '平均速度：3 字／分', '']
    written = open(stats, 'rb').read()
    expected = '\r\n'.join(lines_expected).encode('cp932')
    if written != expected:
        fail('the statistics file should hold the earlier text and one record:\n%r\nwant\n%r' % (written, expected))
    us_folder = os.path.join(work, 'us')
    os.mkdir(us_folder)
    us_layout_drill(ruda, us_folder)
    print('drill session: all checks hold')


# The folder goes with everything in it, whether the checks pass or fail.
with tempfile.TemporaryDirectory(prefix='drill-session-') as folder:
    main(folder)
