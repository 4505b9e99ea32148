"""A small Marionette client for headless Firefox, with the same calls as chromium.py's Chromium,
so that the page's tests drive either browser.

Firefox is started with --marionette and a profile of its own whose marionette.port is 0: it
then listens on a free loopback port and writes the port into the profile's MarionetteActivePort
file. Each message is its length in decimal, a colon and a JSON text: [0, id, command, params]
one way, [1, id, error, result] the other. The browser is the one found on PATH (firefox-esr,
firefox) or named by RUDATYPE_FIREFOX.

Keys are sent as WebDriver key actions, whose KeyboardEvent.code Firefox derives from the key
value by the US keyboard's table: every key of that table can be sent by its code, the JIS
keyboard's own keys (IntlYen, IntlRo, KanaMode) cannot."""

import base64, json, os, shutil, socket, subprocess, time

from browser_page import PageCalls, ProtocolError, find_browser


def find_firefox():
    """The browser to drive, or None."""
    return find_browser("RUDATYPE_FIREFOX", ("firefox-esr", "firefox"))


# KeyboardEvent.code to the WebDriver key value that gives it.
WEBDRIVER_KEYS = {
    "Enter": "\ue007", "Escape": "\ue00c", "Backspace": "\ue003", "Tab": "\ue004", "Space": " ",
    "PageUp": "\ue00e", "PageDown": "\ue00f", "End": "\ue010", "Home": "\ue011", "ArrowLeft": "\ue012",
    "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015", "Insert": "\ue016", "Delete": "\ue017",
    "ShiftLeft": "\ue008", "ControlLeft": "\ue009", "AltLeft": "\ue00a", "Pause": "\ue00b",
    "Minus": "-", "Equal": "=", "BracketLeft": "[", "BracketRight": "]", "Backslash": "\\", "Semicolon": ";",
    "Quote": "'", "Backquote": "`", "Comma": ",", "Period": ".", "Slash": "/",
}
WEBDRIVER_KEYS.update({"F%d" % n: chr(0xE031 + n - 1) for n in range(1, 13)})
WEBDRIVER_KEYS.update({"Key" + c: c.lower() for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
WEBDRIVER_KEYS.update({"Digit" + c: c for c in "0123456789"})

PREFERENCES = {
    "marionette.port": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.start_downloads_in_tmp_dir": False,
    "browser.download.panel.shown": True,
}


class Firefox(PageCalls):
    """One headless Firefox with one page. Every wait ends after deadline seconds."""

    log_name = "firefox.log"

    def __init__(self, deadline=30, window=(1000, 800), zone="UTC"):
        path = find_firefox()
        if not path:
            raise FileNotFoundError("no firefox on PATH")
        self.new_profile("firefox", deadline)
        preferences = dict(PREFERENCES, **{"browser.download.dir": self.downloads})
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in preferences.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.log = open(os.path.join(self.profile, "firefox.log"), "w")
        env = dict(os.environ, TZ=zone, MOZ_HEADLESS_WIDTH=str(window[0]), MOZ_HEADLESS_HEIGHT=str(window[1]))
        self.process = subprocess.Popen([path, "--headless", "--marionette", "--no-remote", "--profile", self.profile],
                                        env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        self.socket = None
        try:
            self.socket = socket.create_connection(("127.0.0.1", self.wait_for_port()), timeout=deadline)
            self.buffer = b""
            self.next_id = 0
            self.read_message()  # the greeting
            self.call("WebDriver:NewSession", capabilities={"alwaysMatch": {"strictFileInteractability": False}})
            self.call("WebDriver:SetWindowRect", width=window[0], height=window[1])
        except Exception:
            self.close()
            raise

    def wait_for_port(self):
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        until = time.time() + self.deadline
        while True:
            try:
                with open(port_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            except OSError:
                pass
            if self.process.poll() is not None:
                raise ProtocolError("firefox ended: " + self.log_tail())
            if time.time() > until:
                raise TimeoutError("firefox did not open its Marionette port")
            time.sleep(0.05)

    # --- the protocol ---------------------------------------------------------------------

    def read_message(self):
        while b":" not in self.buffer:
            self.receive()
        length, rest = self.buffer.split(b":", 1)
        length = int(length)
        self.buffer = rest
        while len(self.buffer) < length:
            self.receive()
        message, self.buffer = self.buffer[:length], self.buffer[length:]
        return json.loads(message)

    def receive(self):
        chunk = self.socket.recv(1 << 20)
        if not chunk:
            raise ProtocolError("firefox ended: " + self.log_tail())
        self.buffer += chunk

    def call(self, command, **params):
        self.next_id += 1
        data = json.dumps([0, self.next_id, command, params]).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)
        while True:
            answer = self.read_message()
            if answer[0] == 1 and answer[1] == self.next_id:
                if answer[2]:
                    raise ProtocolError("%s: %s" % (command, answer[2].get("message", answer[2])))
                return answer[3]

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises are awaited)."""
        return self.call("WebDriver:ExecuteScript", script="return (%s);" % expression, args=[]).get("value")

    def close(self):
        if self.socket:
            try:
                self.call("Marionette:Quit", flags=["eForceQuit"])
            except Exception:
                pass
            self.socket.close()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    # --- the page -------------------------------------------------------------------------

    def navigate(self, url):
        """Leaves the page for another address, as a person does."""
        self.call("WebDriver:Navigate", url=url)

    def screenshot(self, path):
        """A PNG of the page as the browser shows it."""
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("WebDriver:TakeScreenshot", full=False)["value"]))

    def key(self, code, modifiers=(), wait=True):
        """Presses and lets go one key by its KeyboardEvent.code, with modifier keys held around
        it; then waits for the program to have taken it, unless wait is false."""
        if code not in WEBDRIVER_KEYS:
            raise ProtocolError("Firefox's key actions cannot send the key " + code)
        down = [{"type": "keyDown", "value": WEBDRIVER_KEYS[m]} for m in modifiers]
        down.append({"type": "keyDown", "value": WEBDRIVER_KEYS[code]})
        self.call("WebDriver:PerformActions", actions=[{"type": "key", "id": "keyboard", "actions": down}])
        if wait:
            self.wait_idle("the program to take " + code)
        up = [{"type": "keyUp", "value": WEBDRIVER_KEYS[code]}]
        up += [{"type": "keyUp", "value": WEBDRIVER_KEYS[m]} for m in reversed(modifiers)]
        self.call("WebDriver:PerformActions", actions=[{"type": "key", "id": "keyboard", "actions": up}])

    def download(self, button_id, name):
        """Clicks a download button and gives the bytes of the file it downloads."""
        path = os.path.join(self.downloads, name)
        if os.path.exists(path):
            os.remove(path)
        self.evaluate("document.getElementById(%s).click()" % json.dumps(button_id))
        until = time.time() + self.deadline
        while True:
            # Firefox holds the name with an empty file, downloads into a .part file beside it and
            # renames that over it once it is whole; no download of the tests is empty, so an
            # empty file is still the placeholder.
            whole = os.path.exists(path) and not os.path.exists(path + ".part")
            if whole and os.path.getsize(path) > 0:
                with open(path, "rb") as f:
                    return f.read()
            if time.time() > until:
                if whole:
                    return b""
                raise TimeoutError("the download of %s did not end" % name)
            time.sleep(0.05)

    def load_file(self, input_id, path):
        """Chooses a file in a file input, as a person does in the browser's dialog."""
        element = self.call("WebDriver:FindElement", using="css selector", value="#" + input_id)["value"]
        self.call("WebDriver:ElementSendKeys", id=list(element.values())[0], text=path)
