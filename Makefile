# The two everyday commands: `make play` and `make test`. Each installs what is missing first.
# `make ci` is what CI checks on top of `make test`.
BUILD      ?= build
TEST_BUILD ?= build/test
BENCH_BUILD ?= build/bench
GCC_BUILD   ?= build/ci-gcc
CLANG_BUILD ?= build/ci-clang
JOBS       ?= $(shell nproc)
ARGS       ?=
WEB_BUILD  ?= build/web
PORT       ?= 8080

.PHONY: play test bench ci ci-gcc ci-clang format-check levels-check clean deps web serve-web web-test screenshots

deps:
	@bash scripts/deps.sh

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DROLLPATH_TESTS=OFF >/dev/null

play: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) --target rollpath -j $(JOBS)
	@$(BUILD)/rollpath $(ARGS)

test: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROLLPATH_SANITIZE=ON -DROLLPATH_WERROR=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DROLLPATH_TESTS=OFF -DROLLPATH_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@$(BENCH_BUILD)/rollpath_bench

# The gallery in docs/screens/: each screen drawn headless from a short script.
screenshots: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) --target rollpath -j $(JOBS)
	@bash scripts/screenshots.sh $(BUILD)/rollpath docs/screens

# On top of `make test` (whose sanitizer build already treats warnings as errors, tests included):
# a release build of the game and the benchmarks with GCC, so they cannot rot and the optimiser's
# warnings are errors too; the same with Clang; the layout check. The tests are built once, by
# `make test`, which keeps CI within half an hour on two cores.
ci: ci-gcc ci-clang format-check levels-check

ci-gcc: deps
	@cmake -S . -B $(GCC_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DROLLPATH_WERROR=ON -DROLLPATH_TESTS=OFF -DROLLPATH_BENCH=ON >/dev/null
	@cmake --build $(GCC_BUILD) -j $(JOBS)

ci-clang: deps
	@cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DROLLPATH_WERROR=ON -DROLLPATH_TESTS=OFF -DROLLPATH_BENCH=ON >/dev/null
	@cmake --build $(CLANG_BUILD) -j $(JOBS)

# The shipped content checked, and every level won by the playing bot from its main menu, in the
# release build: a lost level is named with the frame where the ball died or got stuck. The level
# table it measures must be the one in docs/levels.md (the test build checks that too, slowly).
levels-check: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) --target rollpath -j $(JOBS)
	@$(BUILD)/rollpath --check
	@$(BUILD)/rollpath --autoplay --all --report markdown --jobs $(JOBS) > $(BUILD)/levels.md
	@diff -u docs/levels.md $(BUILD)/levels.md || { echo "docs/levels.md is stale: run \`build/rollpath --autoplay --all --report markdown > docs/levels.md\`"; exit 1; }

format-check: deps
	@bash scripts/check_format.sh

# The game in a browser page (build/web), its libraries built once from Debian's source packages.
web:
	@WEB_BUILD=$(WEB_BUILD) JOBS=$(JOBS) bash scripts/web_build.sh

serve-web: web
	@node web/serve.mjs $(WEB_BUILD) $(PORT)

# The page played in headless Chromium.
web-test:
	@WEB_BUILD=$(WEB_BUILD) JOBS=$(JOBS) bash scripts/web_test.sh

clean:
	rm -rf build
