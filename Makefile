# SPDX-License-Identifier: GPL-3.0-or-later
# make run       builds the trainer alone and starts it with its data in run-data/
# make test      builds everything and runs every test: the tests, the same tests built with
#                AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a while
# make install   builds the trainer for release in build-install/ and installs it stripped,
#                with its data, the manual, the man page and the launcher; PREFIX=/dir
#                installs there (/usr/local without it, on every call), DESTDIR=/dir stages
# make uninstall removes what make install put under the same PREFIX and DESTDIR
# make deb       builds the Debian source and binary packages from a copy of the sources in
#                build-deb/ and leaves the whole upload in dist/
# make fuzz      runs each fuzz target for FUZZ_SECONDS (default 600)
# make soak      runs the soak test for SOAK_KEYS random keys (default 2000000) from SOAK_SEED
# make atlas     draws every screen of the screen atlas on one HTML page, build/atlas/index.html
# make atlas-update  rewrites the atlas files of the screens that changed and prints the cells
# make bench     measures the real binary on a pseudo-terminal beside plain peers and prints
#                one table, then times --verlauf on a history of 1,000,000 runs
# make mutants   makes N (100) random single-token changes of src/ from SEED (1), each built in
#                build-mutants/ and run against the fast tests, and prints every change that
#                no test caught
BUILD ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_INSTALL ?= build-install
BUILD_DEB ?= build-deb
DIST ?= dist
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DATA ?= run-data
# make test fuzzes beside its tests, on the cores they leave free, for about as long as they take.
CI_FUZZ_SECONDS ?= 60
FUZZ_SECONDS ?= 600
SOAK_KEYS ?= 2000000
SOAK_SEED ?= $(shell date +%s)
FUZZ_CXX ?= clang++-16
SANITIZE_CXX ?= clang++-16
# The developers' and CI's builds stop at a warning; a user's build (run, install, deb) does not.
# Their debug information is line tables only: file and line in every backtrace and sanitizer
# report, for a quarter less compiling than full information (LINE_TABLES=OFF gives that back).
# Both reach the recipes through the environment, so their values are never read as shell code.
WERROR ?= ON
LINE_TABLES ?= ON
export WERROR LINE_TABLES
# build/ as make build and make atlas set it up alike, so that neither rebuilds the other's tree.
CONFIGURE_BUILD = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTVX_WERROR="$$WERROR" -DTVX_LINE_TABLES="$$LINE_TABLES" >/dev/null

.PHONY: atlas atlas-update atlas-tests lint run test build build-asan build-fuzz fuzz soak deps program install uninstall deb bench mutants clean

deps:
	@./tools/ensure-deps

build: deps
	@$(CONFIGURE_BUILD)
	@cmake --build $(BUILD) -j $(JOBS)

# clang's sanitizer runtimes write every report (UBSan's too) to the log file the end-to-end
# tests give them, so a fault in the real binary fails its test instead of scrolling by in a pane.
build-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) \
		-DTVX_SANITIZE=ON -DTVX_WERROR="$$WERROR" -DTVX_LINE_TABLES="$$LINE_TABLES" >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)

build-fuzz: deps
	@cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
		-DTVX_FUZZ=ON -DTVX_WERROR="$$WERROR" -DTVX_LINE_TABLES="$$LINE_TABLES" >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS)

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
	@cp -f $(BUILD)/Hauptst.TVX Handbuch.TXT $(DATA)/
	@trap : INT QUIT TERM HUP; cd $(DATA) && "$(abspath $(BUILD))/talvorex"; status=$$?; \
	  case $$status in 129|130|131|143) status=0 ;; esac; exit $$status

# PREFIX and DESTDIR reach the recipe through the environment, so their values are never
# read as shell code. The prefix is given on every call, so none stays behind for the next.
install:
	@./tools/ensure-deps program
	@cmake -S . -B $(BUILD_INSTALL) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX="$$(realpath -m -- "$${PREFIX:-/usr/local}")" >/dev/null
	@cmake --build $(BUILD_INSTALL) -j $(JOBS) >$(BUILD_INSTALL)/install-build.log 2>&1 \
	  || { cat $(BUILD_INSTALL)/install-build.log; exit 1; }
	@./tools/install-talvorex install $(BUILD_INSTALL)

# Removes what make install put under this PREFIX and DESTDIR, from the list it kept.
uninstall:
	@./tools/install-talvorex uninstall $(BUILD_INSTALL)

deb:
	@./tools/ensure-deps package
	@./tools/make-deb $(BUILD_DEB) $(DIST) $(JOBS)

# The layout and clang-tidy's checks, with the sanitizer build's compile commands (clang's flags).
lint: build-asan
	@./tools/lint $(BUILD_ASAN) $(JOBS)

# The three trees are built at once: each build is parallel already, but their configure steps
# and last links leave cores idle. tools/test-suite then runs the tests, the layout and tidy
# checks and the fuzz targets.
test:
	@$(MAKE) --no-print-directory --output-sync=target -j3 build build-asan build-fuzz
	@./tools/test-suite $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(JOBS) $(CI_FUZZ_SECONDS)

# The atlas program alone: its files are the screens as reviewed, so only a deliberate
# atlas-update writes them; make test only compares.
atlas-tests: deps
	@$(CONFIGURE_BUILD)
	@cmake --build $(BUILD) -j $(JOBS) --target atlas_tests

atlas: atlas-tests
	@$(BUILD)/tests/atlas_tests --atlas-html=$(BUILD)/atlas/index.html

atlas-update: atlas-tests
	@$(BUILD)/tests/atlas_tests --atlas-update

fuzz: build-fuzz
	@./tests/fuzz/run-fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

soak: build
	@TVX_SOAK_KEYS=$(SOAK_KEYS) TVX_SOAK_SEED=$(SOAK_SEED) $(BUILD)/tests/soak_tests

bench: build
	@cmake --build $(BUILD) --target bench
	@$(BUILD)/history_bench $(BUILD)/talvorex

# SEED, N and JOBS reach the sampler through the environment, never as shell code. It works on a
# copy of the sources in build-mutants/, so build/ and src/ never see a change.
mutants: deps
	@SEED="$${SEED:-1}" N="$${N:-100}" MUTANT_JOBS="$(JOBS)" \
	  sh -c 'exec ./tools/mutants --seed "$$SEED" -n "$$N" --jobs "$$MUTANT_JOBS"'

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_INSTALL) $(BUILD_DEB) $(DIST) build-mutants
