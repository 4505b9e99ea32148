// The calls of web_page.h, as emscripten links them into each program's module. Each passes
// the call on to the page (Module.page, given by page/programs.js when it starts the module),
// which outlives the module; the ones that wait suspend the program (Asyncify) until the page
// wakes it.
//
// fd_close is replaced as well: a file that a program wrote is kept in the browser's storage
// when it is closed, and a close whose file could not be kept fails with EIO, as a full disk
// would make it fail, so that the program reports the write as failed.

mergeInto(LibraryManager.library, {
  $rudatypeBytes: function(pointer) {
    var end = pointer;
    while (HEAPU8[end]) ++end;
    return HEAPU8.slice(pointer, end);
  },

  web_present: function(rgba, changed_rows) {
    Module['page'].present(Module, rgba, changed_rows);
  },

  web_present_keyboard: function(rgba) {
    Module['page'].presentKeyboard(Module, rgba);
  },

  web_wait_for_event: function(timeout_ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page'].waitForEvent(timeout_ms, function() { wakeUp(0); });
    });
  },

  web_close_requested: function() { return Module['page'].closeRequested(); },
  web_peek_key: function() { return Module['page'].peekKey(); },
  web_drop_key: function() { Module['page'].dropKey(); },
  web_shift_state: function() { return Module['page'].shiftState(); },
  web_host_layout: function() { return Module['page'].hostLayout(); },
  web_clock_ms: function() { return Module['page'].clockMs(); },
  web_clock_wait: function(until_ms) { Module['page'].clockWait(until_ms); },

  web_declare_key: function(code, usage, held_bit, lock_bit) {
    Module['page'].declareKey(UTF8ToString(code), usage, held_bit, lock_bit);
  },

  web_arguments: function(buffer, size) {
    var bytes = Module['page'].argumentBytes(Module);
    HEAPU8.set(bytes.subarray(0, Math.min(size, bytes.length)), buffer);
    return bytes.length;
  },

  web_file_name__deps: ['$rudatypeBytes'],
  web_file_name: function(name, buffer, size) {
    var text = Module['page'].fileName(rudatypeBytes(name));
    if (text === null || lengthBytesUTF8(text) + 1 > size) return -1;
    return stringToUTF8(text, buffer, size);
  },

  web_start_program__deps: ['$rudatypeBytes'],
  web_start_program: function(path, argv, envp) {
    return Asyncify.handleSleep(function(wakeUp) {
      var words = [];
      for (var entry = argv; HEAP32[entry >> 2]; entry += 4) words.push(rudatypeBytes(HEAP32[entry >> 2]));
      var environment = [];
      for (var entry = envp; entry && HEAP32[entry >> 2]; entry += 4) environment.push(UTF8ToString(HEAP32[entry >> 2]));
      // A start that succeeds never wakes this program: the next one has taken its place.
      Module['page'].startProgram(Module, rudatypeBytes(path), words, environment).then(function(started) {
        if (!started) wakeUp(-1);
      });
    });
  },

  // The history's runs (history/web/history_web.cpp): the page keeps them in the browser.
  web_history_keep: function(fields, length, why, size) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page'].keepRun(HEAPU8.slice(fields, fields + length)).then(function(added) {
        wakeUp(added ? 1 : 0);
      }, function(reason) {
        stringToUTF8(String(reason), why, size);
        wakeUp(-1);
      });
    });
  },

  web_history_runs: function(buffer, size) {
    var bytes = Module['page'].runBytes();
    if (bytes === null) return -1;
    HEAPU8.set(bytes.subarray(0, Math.min(size, bytes.length)), buffer);
    return bytes.length;
  },

  web_history_problem: function(buffer, size) {
    return stringToUTF8(Module['page'].historyProblem(), buffer, size);
  },

  fd_close__deps: ['$FS', '$SYSCALLS'],
  fd_close: function(fd) {
    return Asyncify.handleSleep(function(wakeUp) {
      var kept;
      try {
        var stream = SYSCALLS.getStreamFromFD(fd);
        var written = (stream.flags & {{{ cDefine('O_ACCMODE') }}}) !== {{{ cDefine('O_RDONLY') }}} &&
                      FS.isFile(stream.node.mode);
        var path = stream.path;
        FS.close(stream);
        if (written && Module['page']) kept = Module['page'].keepFile(path, FS.readFile(path));
      } catch (e) {
        if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
        wakeUp(e.errno);
        return;
      }
      if (!kept) {
        wakeUp(0);
        return;
      }
      kept.then(function() { wakeUp(0); }, function() { wakeUp({{{ cDefine('EIO') }}}); });
    });
  },
});
