# make run       builds the trainer alone and starts it with its data in run-data/
# make test      builds everything and runs every test
# make install   installs the trainer, its data, the manual and the man page;
#                PREFIX=/dir installs there (else where the build directory was set up
#                for, /usr/local by default), DESTDIR=/dir stages the installation
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DATA ?= run-data

.PHONY: run test build deps program install clean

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

# PREFIX and DESTDIR reach the recipe through the environment, so their values are never
# read as shell code.
install:
	@./tools/ensure-deps program
	@if [ -n "$${PREFIX-}" ]; then \
	  cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX="$$(realpath -m -- "$$PREFIX")" \
	    $$([ -f $(BUILD)/CMakeCache.txt ] || echo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF) >/dev/null; \
	fi
	@$(MAKE) --no-print-directory program
	@cmake --install $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
