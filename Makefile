# The two commands: `make run` opens the menu, `make test` runs the whole test suite.
# Both install what is missing and build first, each in a build folder of its own, so that
# neither rebuilds the other's: `make run` only the programs, optimised (Release), into
# build-run/; `make test` everything, with debugging information, into build/.
BUILD ?= build
RUN_BUILD ?= build-run
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# The build tools talk of the folders they enter; only what they build is of interest here.
MAKEFLAGS += --no-print-directory

.PHONY: run test bench build packages run-packages sanitize-test install clean web web-run web-bench class-run

# `make run ARGS=-101` passes arguments to the menu.
run: run-packages
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release -DRUDATYPE_TESTS=OFF -DRUDATYPE_BENCHMARKS=OFF -DRUDATYPE_WEB=OFF
	cmake --build $(RUN_BUILD) -j $(JOBS) --target programs
	$(RUN_BUILD)/bin/rudo $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The benchmarks measure the optimised programs (Release), in a build folder of their own.
bench: packages
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DRUDATYPE_TESTS=OFF -DRUDATYPE_WEB=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@# The drills the benchmarks run keep their runs in a history of the bench build's. Each
	@# benchmark's figures go to a JSON file too, from which docs/benchmarks.md is written.
	@rm -rf $(BENCH_BUILD)/figures; mkdir -p $(BENCH_BUILD)/figures; cat /proc/loadavg > $(BENCH_BUILD)/figures/load-before
	@# One that fails is named on the page and fails make bench at the end, after the others ran.
	@for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$b"; \
	  RUDATYPE_HISTORY=$(abspath $(BENCH_BUILD))/bench-history.sqlite3 $$b --benchmark_min_time=0.2 \
	    --benchmark_out=$(BENCH_BUILD)/figures/$$(basename $$b).json --benchmark_out_format=json \
	    || basename $$b >> $(BENCH_BUILD)/figures/failed; done
	@echo "== menu instructions (callgrind)"; python3 bench/menu_instructions.py $(BENCH_BUILD)/bench/menu_bench \
	  | tee $(BENCH_BUILD)/figures/menu_instructions.txt
	@# The page, where it was built (make web) and Chromium is there.
	@if [ -f $(BUILD)/web/index.html ] && command -v chromium >/dev/null; then echo "== the page (headless Chromium)"; \
	  python3 bench/web_bench.py $(BUILD) --figures $(BENCH_BUILD)/figures || echo web_bench >> $(BENCH_BUILD)/figures/failed; fi
	@cat /proc/loadavg > $(BENCH_BUILD)/figures/load-after
	python3 bench/benchmarks_page.py $(BENCH_BUILD)/figures docs/benchmarks.md README.md
	@if [ -f $(BENCH_BUILD)/figures/failed ]; then echo "make bench: failed: $$(cat $(BENCH_BUILD)/figures/failed)"; exit 1; fi

build: packages
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The page: build/web, a static folder any web server can serve (the native build makes it too).
# grep reads the whole list of targets: with -q it would stop at the first match, and the build
# tool, still writing, would report a broken pipe.
web: packages
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(BUILD) --target help | grep -w web >/dev/null || { echo "no page can be built: emscripten is missing"; exit 1; }
	cmake --build $(BUILD) -j $(JOBS) --target web
	@echo "The page is in $(BUILD)/web"

# Serves the page on this machine only.
WEB_PORT ?= 8098
web-run: web
	@echo "Rudatype in the browser: http://localhost:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(BUILD)/web

# The page's figures in headless Chromium beside the native ones of the same run (the native
# drill, headless, tells the questions the page's drill asks).
web-bench: build
	python3 bench/web_bench.py $(BUILD)

# The class server on this machine only, on a SQLite database of its own made anew with a sample
# class, serving the page too (when emscripten built it).
CLASS_PORT ?= 8099
CLASS_DB ?= $(BUILD)/class-run.sqlite3
class-run: build
	@rm -f $(CLASS_DB) $(CLASS_DB)-wal $(CLASS_DB)-shm
	@$(BUILD)/bin/rudatype-class add-class sample --database $(CLASS_DB) > $(BUILD)/class-run.txt
	@cat $(BUILD)/class-run.txt
	@code=$$(sed -n 's/^join-code: //p' $(BUILD)/class-run.txt); \
	  echo "learners: RUDATYPE_CLASS=http://127.0.0.1:$(CLASS_PORT)/join/$$code RUDATYPE_LEARNER=NAME $(BUILD)/bin/rudo"; \
	  echo "          or open http://127.0.0.1:$(CLASS_PORT)/join/$$code in a browser"; \
	  echo "teacher:  http://127.0.0.1:$(CLASS_PORT)/teacher (class: sample, the password above)"
	$(BUILD)/bin/rudatype-class serve --database $(CLASS_DB) --listen 127.0.0.1:$(CLASS_PORT)

# The test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: packages
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DRUDATYPE_SANITIZE=ON
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

# The programs (optimised, from the build of `make run`), manual pages, desktop entry, icons and
# documentation under PREFIX; DESTDIR, when set, is put before every path, as packaging expects.
install: run-packages
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release -DRUDATYPE_TESTS=OFF -DRUDATYPE_BENCHMARKS=OFF -DRUDATYPE_WEB=OFF
	cmake --build $(RUN_BUILD) -j $(JOBS)
	cmake --install $(RUN_BUILD) --prefix $(PREFIX)

packages:
	@tools/install-packages

run-packages:
	@tools/install-packages run

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(RUN_BUILD) $(BENCH_BUILD) build-fuzz
