# Quillmore: `make run` builds the two programs and opens the window (its
# library dialogs start in data/), `make test` builds everything and runs
# every test, `make deb` makes the Debian packages. Each installs the Debian
# packages it needs first, and only those.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
DEB_DIR ?= build-deb
JOBS ?= $(shell nproc)
SECONDS ?= 60

# The Debian packages each target installs when they are missing (what each
# is for: docs/hacking.md). `make run` needs only the build's; the others add
# their own.
BUILD_PACKAGES := cmake make g++ pkgconf help2man qt6-base-dev libxcb1-dev fonts-dejavu-core \
                  libcli11-dev libnauty2-dev nlohmann-json3-dev
TEST_PACKAGES := libgtest-dev libgmock-dev qt6-svg-dev xvfb xauth man-db bash-completion shared-mime-info appstream \
                 nauty python3-networkx graphviz parallel pybind11-dev python3-dev python3-pytest \
                 texlive-latex-base texlive-pictures poppler-utils librsvg2-bin
PYTHON_PACKAGES := pybind11-dev python3-dev python3-networkx
BENCH_PACKAGES := libbenchmark-dev
FUZZ_PACKAGES := clang libclang-rt-14-dev
DEB_PACKAGES := dpkg-dev debhelper dh-python lintian pybind11-dev python3-dev
# A one-node Slurm of the test's own.
CLUSTER_PACKAGES := slurm-wlm munge
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-build deps-test deps-bench deps-fuzz deps-python deps-deb deps-cluster configure configure-programs \
        build programs python test test-cluster run demo benchmarks bench fuzz test-sanitize deb clean

all: build

# Installs whichever of the Debian packages $(1) are missing, without the
# packages they only recommend: each list names all that its target needs.
define install_missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing missing packages:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

# Every package of every target but the cluster's.
deps:
	$(call install_missing,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES) $(FUZZ_PACKAGES) $(PYTHON_PACKAGES) \
	    $(DEB_PACKAGES))

deps-build:
	$(call install_missing,$(BUILD_PACKAGES))

deps-test:
	$(call install_missing,$(BUILD_PACKAGES) $(TEST_PACKAGES))

deps-bench:
	$(call install_missing,$(BUILD_PACKAGES) $(BENCH_PACKAGES))

deps-fuzz:
	$(call install_missing,$(BUILD_PACKAGES) $(FUZZ_PACKAGES))

deps-python:
	$(call install_missing,$(BUILD_PACKAGES) $(PYTHON_PACKAGES))

deps-deb:
	$(call install_missing,$(BUILD_PACKAGES) $(DEB_PACKAGES))

deps-cluster:
	$(call install_missing,$(BUILD_PACKAGES) $(CLUSTER_PACKAGES))

# Sets the CMake option $(1) to ON unless the build folder has it so; a
# build folder made here starts with the tests and benchmarks off, each
# target turning on what it builds.
define configure_with
	@grep -qx '$(1):[A-Z]*=ON' $(BUILD_DIR)/CMakeCache.txt 2>/dev/null || \
	    cmake -S . -B $(BUILD_DIR) \
	        $$([ -f $(BUILD_DIR)/CMakeCache.txt ] || echo -DQUILLMORE_BUILD_TESTS=OFF -DQUILLMORE_BUILD_BENCH=OFF) \
	        -D$(1)=ON
endef

configure-programs: deps-build
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || \
	    cmake -S . -B $(BUILD_DIR) -DQUILLMORE_BUILD_TESTS=OFF -DQUILLMORE_BUILD_BENCH=OFF

configure: deps-test
	$(call configure_with,QUILLMORE_BUILD_TESTS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Only the two programs and the plug-in that paints draw's PNG files: the
# tests and benchmarks are built by `make test` and `make bench`.
programs: configure-programs
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quillmore quillmore-cli quillmore_picture_plugin

# The Python module quillmore, in $(BUILD_DIR)/src/python (see the README).
python: deps-python
	$(call configure_with,QUILLMORE_BUILD_PYTHON)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quillmore_python
	@echo "PYTHONPATH=$(BUILD_DIR)/src/python python3 -c 'import quillmore' imports it from here."

run: programs
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    ./$(BUILD_DIR)/src/ui/quillmore; \
	else \
	    echo "make run built quillmore and quillmore-cli in $(BUILD_DIR)/, but there is no display to open the window on."; \
	    echo "The batch command needs none: $(BUILD_DIR)/src/cli/quillmore-cli --help (make demo runs a few commands)."; \
	    echo "Or open the window on a virtual display: xvfb-run make run (xvfb-run is in the package xvfb, which make test installs)."; \
	fi

demo: programs
	./scripts/demo.sh $(BUILD_DIR)

# A table spread over a one-node Slurm of its own (munged, slurmctld and
# slurmd as root, on the loopback interface) as 4 array tasks, merged and
# compared with the whole run.
test-cluster: programs deps-cluster
	$(SUDO) scripts/slurm/test-cluster.sh $(BUILD_DIR)/src/cli/quillmore-cli data/shapes.drg data/examples.drg 4

# The whole suite, window tests included, under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	cmake -S . -B $(SANITIZE_DIR) -DQUILLMORE_SANITIZE=ON -DQUILLMORE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# libFuzzer over the library reader, the checks, rooting and a comparison run:
# `make fuzz SECONDS=600`.
fuzz: deps-fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DQUILLMORE_FUZZ=ON -DQUILLMORE_BUILD_UI=OFF -DQUILLMORE_BUILD_PICTURE=OFF -DQUILLMORE_BUILD_PYTHON=OFF \
	    -DQUILLMORE_BUILD_TESTS=OFF -DQUILLMORE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_library
	mkdir -p fuzz/corpus-run
	cp -n fuzz/corpus/* data/*.drg tests/data/*.drg fuzz/corpus-run/ 2>/dev/null || true
	$(FUZZ_DIR)/fuzz/fuzz_library fuzz/corpus-run -max_total_time=$(SECONDS) -timeout=20 \
	    -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -dict=fuzz/drg.dict \
	    -artifact_prefix=$(FUZZ_DIR)/

benchmarks: deps-bench
	$(call configure_with,QUILLMORE_BUILD_BENCH)
	cmake --build $(BUILD_DIR) -j $(JOBS)

bench: benchmarks
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The source package and the binary packages quillmore-cli, quillmore and
# python3-quillmore, as Debian builds them (dpkg-buildpackage -S, then -b),
# in $(DEB_DIR)/, each checked by lintian.
deb: deps-deb
	scripts/debian-packages.sh $(DEB_DIR) $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(DEB_DIR)
