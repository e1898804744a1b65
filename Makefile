# make run   builds the trainer and starts it with its data in run-data/
# make test  builds everything and runs every test: the tests, the same tests built with
#            AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a while
# make fuzz  runs each fuzz target for FUZZ_SECONDS (default 600)
# make soak  runs the soak test for SOAK_KEYS random keys (default 2000000) from SOAK_SEED
BUILD ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DATA ?= run-data
CI_FUZZ_SECONDS ?= 20
FUZZ_SECONDS ?= 600
SOAK_KEYS ?= 2000000
SOAK_SEED ?= $(shell date +%s)
FUZZ_CXX ?= clang++-16

.PHONY: run test build build-asan build-fuzz fuzz soak deps clean

deps:
	@./tools/ensure-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVX_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)

build-fuzz: deps
	@cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
		-DTVX_FUZZ=ON >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS)

run: build
	@mkdir -p $(DATA)
	@if [ -f $(BUILD)/Hauptst.TVX ]; then cp -f $(BUILD)/Hauptst.TVX $(DATA)/; fi
	@cd $(DATA) && exec ../$(BUILD)/talvorex

test: build build-asan build-fuzz
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@echo "--- the same tests with AddressSanitizer and UndefinedBehaviorSanitizer"
	@cd $(BUILD_ASAN) && ctest --output-on-failure -j $(JOBS)
	@echo "--- each fuzz target for $(CI_FUZZ_SECONDS) s"
	@./tests/fuzz/run-fuzz.sh $(BUILD_FUZZ) $(CI_FUZZ_SECONDS)

fuzz: build-fuzz
	@./tests/fuzz/run-fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

soak: build
	@TVX_SOAK_KEYS=$(SOAK_KEYS) TVX_SOAK_SEED=$(SOAK_SEED) $(BUILD)/tests/soak_tests

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
