# The two everyday commands: `make play` and `make test`. Each installs what is missing first.
BUILD      ?= build
TEST_BUILD ?= build/test
BENCH_BUILD ?= build/bench
JOBS       ?= $(shell nproc)
ARGS       ?=

.PHONY: play test bench clean deps

deps:
	@bash scripts/deps.sh

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DROLLPATH_TESTS=OFF >/dev/null

play: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) --target rollpath -j $(JOBS)
	@$(BUILD)/rollpath $(ARGS)

test: deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROLLPATH_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DROLLPATH_TESTS=OFF -DROLLPATH_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@$(BENCH_BUILD)/rollpath_bench

clean:
	rm -rf build
