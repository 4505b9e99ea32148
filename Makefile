# The two commands: `make run` opens the menu, `make test` runs the whole test suite.
# Both install what is missing and build first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench build packages sanitize-test clean

run: build
	$(BUILD)/bin/rudo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

build: packages
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: packages
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DRUDATYPE_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

packages:
	@tools/install-packages

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize
