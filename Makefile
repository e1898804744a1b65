# make run   builds the trainer and starts it with its data in run-data/
# make test  builds everything and runs every test
# make bench measures the real binary on a pseudo-terminal and prints one table
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DATA ?= run-data

.PHONY: run test bench build deps clean

deps:
	@./tools/ensure-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p $(DATA)
	@if [ -f $(BUILD)/Hauptst.TVX ]; then cp -f $(BUILD)/Hauptst.TVX $(DATA)/; fi
	@cd $(DATA) && exec ../$(BUILD)/talvorex

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) --target bench

clean:
	rm -rf $(BUILD)
