# The two everyday commands: `make play` and `make test`. Each installs what is missing first.
# `make ci` is what CI checks on top of `make test`.
BUILD      ?= build
TEST_BUILD ?= build/test
BENCH_BUILD ?= build/bench
GCC_BUILD   ?= build/ci-gcc
CLANG_BUILD ?= build/ci-clang
FUZZ_BUILD  ?= build/fuzz
FUZZ_SECONDS ?= 60
# Coverage-guided with Clang's libFuzzer where it links; otherwise GCC builds the same targets as
# corpus-replay programs.
FUZZ_CXX   ?= $(shell echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1 && echo clang++ || echo g++)
JOBS       ?= $(shell nproc)
ARGS       ?=
WEB_BUILD  ?= build/web
PORT       ?= 8080

.PHONY: play test bench ci ci-gcc ci-clang format-check levels-check levels-doc fuzz soak clean deps web serve-web web-test screenshots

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
# The content check and the playing bot over every level, on the release build of `make ci-gcc`.
levels-check: ci-gcc
	@$(GCC_BUILD)/rollpath --check
	@$(GCC_BUILD)/rollpath --autoplay --all --report markdown --jobs $(JOBS) > $(GCC_BUILD)/levels.md
	@diff -u docs/levels.md $(GCC_BUILD)/levels.md || { echo "docs/levels.md is stale: run \`make levels-doc\`"; exit 1; }

# Measures every level again with the bot and writes docs/levels.md.
levels-doc: ci-gcc
	@$(GCC_BUILD)/rollpath --autoplay --all --report markdown --jobs $(JOBS) > docs/levels.md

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

# Each fuzz target for FUZZ_SECONDS after replaying its corpus (seeded from the shipped content).
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DROLLPATH_SANITIZE=ON -DROLLPATH_TESTS=OFF -DROLLPATH_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target input_script_fuzz preferences_fuzz scene_loader_fuzz -j $(JOBS)
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The kill and monkey tests at full length: 2,000 kills and 1,000 seeds under the sanitizers.
soak: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROLLPATH_SANITIZE=ON -DROLLPATH_WERROR=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@ROLLPATH_SOAK_KILLS=2000 ROLLPATH_MONKEY_SEEDS=1000 $(TEST_BUILD)/rollpath_tests --gtest_filter='KillTest.*:MonkeyTest.*'

clean:
	rm -rf build
