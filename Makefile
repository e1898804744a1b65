# make run       builds the trainer alone and starts it with its data in run-data/
# make test      builds everything and runs every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DATA ?= run-data

.PHONY: run test build deps program clean

deps:
	@./tools/ensure-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The program and the data it ships, without the tests or their packages. A new build
# directory is set up without tests; one that has them keeps them. The build speaks only
# when it fails.
program:
	@./tools/ensure-deps program
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  echo "Building talvorex in $(BUILD)/; the first time takes a while."; \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null; \
	fi
	@cmake --build $(BUILD) -j $(JOBS) --target talvorex capitals_file >$(BUILD)/program-build.log 2>&1 \
	  || { cat $(BUILD)/program-build.log; exit 1; }

# Ctrl-C, a kill or a closed terminal end the program through its normal end (the unsaved
# bests are written away), so its exit code for them is no failure here. The shell waits for
# the program instead of dying with make.
run: program
	@mkdir -p $(DATA)
	@cp -f $(BUILD)/Hauptst.TVX HANDBUCH.TXT $(DATA)/
	@trap : INT QUIT TERM HUP; cd $(DATA) && "$(abspath $(BUILD))/talvorex"; status=$$?; \
	  case $$status in 129|130|131|143) status=0 ;; esac; exit $$status

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
