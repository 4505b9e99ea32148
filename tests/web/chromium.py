"""A small DevTools-protocol client for headless Chromium, for the page's tests and benchmark.

Chromium is started with --remote-debugging-pipe: it reads protocol commands from its file
descriptor 3 and writes answers and events to descriptor 4, each message one JSON text ended by
a NUL byte, so nothing but the standard library is needed. The browser is the one found on PATH
(chromium, chromium-browser, google-chrome) or named by RUDATYPE_CHROMIUM.

Also here: the page served on loopback by Python's http.server, and the keys of the page sent
as real key events by KeyboardEvent.code."""

import base64, fcntl, functools, http.server, json, os, select, shutil, threading, time

from browser_page import PageCalls, ProtocolError, find_browser

FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-extensions", "--mute-audio"]


def find_chromium():
    """The browser to drive, or None."""
    return find_browser("RUDATYPE_CHROMIUM", ("chromium", "chromium-browser", "google-chrome"))


def high_descriptor(fd):
    """fd moved above the standard ones and 3 and 4, so that the child's 3 and 4 can be set from it."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return moved


class Chromium(PageCalls):
    """One headless browser with one page attached. Every wait ends after deadline seconds."""

    log_name = "chromium.log"

    def __init__(self, deadline=30, window=(1000, 800), zone="UTC"):
        path = find_chromium()
        if not path:
            raise FileNotFoundError("no chromium on PATH")
        self.new_profile("chromium", deadline)
        to_browser_read, to_browser = map(high_descriptor, os.pipe())
        from_browser, from_browser_write = map(high_descriptor, os.pipe())
        args = [path] + FLAGS + ["--user-data-dir=" + self.profile, "--remote-debugging-pipe",
                                 "--window-size=%d,%d" % window]
        # Chromium refuses to start as root with its sandbox on; ordinary users keep it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        log = os.path.join(self.profile, "chromium.log")
        # The page's local time is the browser's time zone, which follows TZ.
        env = dict(os.environ, TZ=zone)
        self.pid = os.posix_spawn(path, args + ["about:blank"], env, file_actions=[
            (os.POSIX_SPAWN_DUP2, to_browser_read, 3), (os.POSIX_SPAWN_DUP2, from_browser_write, 4),
            (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
            (os.POSIX_SPAWN_OPEN, 1, log, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
            (os.POSIX_SPAWN_DUP2, 1, 2)])
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.writer, self.reader = to_browser, from_browser
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        self.attach(self.call("Target.createTarget", url="about:blank")["targetId"])
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads, eventsEnabled=True,
                  session=None)

    def attach(self, target):
        """Drives the page of a target from now on; gives its session (self.session), so that a
        caller can go back to it."""
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True, session=None)["sessionId"]
        for domain in ("Page", "Runtime"):
            self.call(domain + ".enable")
        return self.session

    def open_window(self):
        """A blank page in a window of its own, beside the first: a tab behind it would have its
        animation frames held back. The new page is the one driven; gives its session."""
        target = self.call("Target.createTarget", url="about:blank", newWindow=True, session=None)["targetId"]
        return self.attach(target)

    # --- the protocol ---------------------------------------------------------------------

    def read_message(self, until):
        while b"\0" not in self.buffer:
            left = until - time.time()
            if left <= 0:
                raise TimeoutError("chromium did not answer in time")
            ready, _, _ = select.select([self.reader], [], [], left)
            if ready:
                chunk = os.read(self.reader, 1 << 20)
                if not chunk:
                    raise ProtocolError("chromium ended: " + self.log_tail())
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session="page", **params):
        """Sends a command and gives its result; commands go to the page unless session=None."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session == "page" and self.session:
            message["sessionId"] = self.session
        os.write(self.writer, json.dumps(message).encode() + b"\0")
        until = time.time() + self.deadline
        while True:
            answer = self.read_message(until)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise ProtocolError("%s: %s" % (method, answer["error"].get("message")))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises are awaited)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise ProtocolError("%s: %s" % (expression[:80], details.get("exception", {}).get("description", details)))
        return result["result"].get("value")

    def close(self):
        try:
            self.call("Browser.close", session=None)
        except Exception:
            pass
        for _ in range(200):
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                break
            time.sleep(0.05)
        else:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        os.close(self.writer)
        os.close(self.reader)
        shutil.rmtree(self.profile, ignore_errors=True)

    # --- the page -------------------------------------------------------------------------

    def navigate(self, url):
        """Leaves the page for another address, as a person does."""
        self.call("Page.navigate", url=url)

    def screenshot(self, path):
        """A PNG of the whole page as the browser shows it."""
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"]))

    def key(self, code, modifiers=(), wait=True):
        """Presses and lets go one key by its KeyboardEvent.code, with modifier keys (codes such as
        ShiftLeft, ControlLeft) held around it, as a person types it; then waits for the program
        to have taken it, unless wait is false."""
        bits = {"AltLeft": 1, "ControlLeft": 2, "MetaLeft": 4, "ShiftLeft": 8}
        held = 0
        for modifier in modifiers:
            held |= bits[modifier]
            self.call("Input.dispatchKeyEvent", type="rawKeyDown", code=modifier, key=modifier[:-4], modifiers=held)
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", code=code, key=code, modifiers=held)
        if wait:
            self.wait_idle("the program to take " + code)
        self.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=code, modifiers=held)
        for modifier in reversed(modifiers):
            held &= ~bits[modifier]
            self.call("Input.dispatchKeyEvent", type="keyUp", code=modifier, key=modifier[:-4], modifiers=held)

    def press(self, code, key):
        """Presses and lets go one key given by its code and key values as a browser reports them
        (Firefox reports some keys with no code, only a key)."""
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, code=code, key=key)

    def download(self, button_id, name):
        """Clicks a download button and gives the bytes of the file it downloads. The download is
        followed by its own id: Chromium reserves the file's name with an empty file while it
        downloads, and the end of an earlier download must not be taken for this one's."""
        path = os.path.join(self.downloads, name)
        if os.path.exists(path):
            os.remove(path)
        download_events = ("Browser.downloadWillBegin", "Browser.downloadProgress")
        self.events = [e for e in self.events if e.get("method") not in download_events]
        self.evaluate("document.getElementById(%s).click()" % json.dumps(button_id))
        until = time.time() + self.deadline
        guid = None
        while True:
            if guid is None:
                begun = [e for e in self.events if e.get("method") == "Browser.downloadWillBegin"]
                if begun:
                    guid = begun[0]["params"]["guid"]
            if guid is not None:
                ended = [e["params"]["state"] for e in self.events if e.get("method") == "Browser.downloadProgress"
                         and e["params"].get("guid") == guid and e["params"].get("state") in ("completed", "canceled")]
                if ended == ["canceled"]:
                    raise RuntimeError("the download of %s was cancelled" % name)
                if ended:
                    self.events = [e for e in self.events if e.get("method") not in download_events]
                    with open(path, "rb") as f:
                        return f.read()
            if time.time() > until:
                raise TimeoutError("the download of %s did not end" % name)
            try:
                self.call("Runtime.evaluate", expression="0")  # reads the events that came meanwhile
            except ProtocolError:
                pass
            time.sleep(0.05)

    def load_file(self, input_id, path):
        """Chooses a file in a file input, as a person does in the browser's dialog."""
        node = self.call("Runtime.evaluate", expression="document.getElementById(%s)" % json.dumps(input_id))
        self.call("DOM.setFileInputFiles", files=[path], objectId=node["result"]["objectId"])


class QuietHandler(http.server.SimpleHTTPRequestHandler):

    def log_message(self, *args):
        pass


class PageServer:
    """The page's folder served on loopback by http.server, on a port of its own."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()
