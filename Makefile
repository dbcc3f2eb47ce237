# Quillmore: `make run` builds the two programs and opens the window (its
# library dialogs start in data/), `make test` builds everything and runs
# every test, `make deb` makes the Debian package. Each installs the Debian
# packages it needs first.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
DEB_DIR ?= build-deb
JOBS ?= $(shell nproc)
SECONDS ?= 60

# What each package is for: the README's table.
DEB_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
                qt6-base-dev qt6-svg-dev libcli11-dev fonts-dejavu-core xvfb xauth clang libclang-rt-14-dev \
                help2man man-db bash-completion shared-mime-info appstream dpkg-dev lintian \
                libnauty2-dev nauty python3-networkx graphviz nlohmann-json3-dev parallel \
                pybind11-dev python3-dev python3-pytest
# For make test-cluster only: a one-node Slurm of the test's own.
CLUSTER_PACKAGES := slurm-wlm munge
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-cluster configure build programs python test test-cluster run demo bench fuzz test-sanitize deb clean

all: build

# Installs whichever of the Debian packages $(1) are missing.
define install_missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing missing packages:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEB_PACKAGES))

deps-cluster:
	$(call install_missing,$(CLUSTER_PACKAGES))

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR)

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Only the two programs and the plug-in that paints draw's PNG files: the
# tests and benchmarks are built by `make test` and `make bench`.
programs: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quillmore quillmore-cli quillmore_picture_plugin

# The Python module quillmore, in $(BUILD_DIR)/src/python (see the README).
python: configure
	@grep -qx 'QUILLMORE_BUILD_PYTHON:[A-Z]*=ON' $(BUILD_DIR)/CMakeCache.txt || \
	    cmake -S . -B $(BUILD_DIR) -DQUILLMORE_BUILD_PYTHON=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quillmore_python
	@echo "PYTHONPATH=$(BUILD_DIR)/src/python python3 -c 'import quillmore' imports it from here."

run: programs
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    ./$(BUILD_DIR)/src/ui/quillmore; \
	else \
	    echo "make run built quillmore and quillmore-cli in $(BUILD_DIR)/, but there is no display to open the window on."; \
	    echo "The batch command needs none: $(BUILD_DIR)/src/cli/quillmore-cli --help (make demo runs a few commands)."; \
	    echo "Or open the window on a virtual display: xvfb-run make run"; \
	fi

demo: programs
	./scripts/demo.sh $(BUILD_DIR)

# A table spread over a one-node Slurm of its own (munged, slurmctld and
# slurmd as root, on the loopback interface) as 4 array tasks, merged and
# compared with the whole run.
test-cluster: build deps-cluster
	$(SUDO) scripts/slurm/test-cluster.sh $(BUILD_DIR)/src/cli/quillmore-cli data/shapes.drg data/examples.drg 4

# The whole suite, window tests included, under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DQUILLMORE_SANITIZE=ON -DQUILLMORE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# libFuzzer over the library reader, the checks, rooting and a comparison run:
# `make fuzz SECONDS=600`.
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DQUILLMORE_FUZZ=ON -DQUILLMORE_BUILD_UI=OFF -DQUILLMORE_BUILD_PICTURE=OFF -DQUILLMORE_BUILD_PYTHON=OFF \
	    -DQUILLMORE_BUILD_TESTS=OFF -DQUILLMORE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_library
	mkdir -p fuzz/corpus-run
	cp -n fuzz/corpus/* data/*.drg tests/data/*.drg fuzz/corpus-run/ 2>/dev/null || true
	$(FUZZ_DIR)/fuzz/fuzz_library fuzz/corpus-run -max_total_time=$(SECONDS) -timeout=20 \
	    -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -dict=fuzz/drg.dict \
	    -artifact_prefix=$(FUZZ_DIR)/

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# quillmore_<version>_<arch>.deb in $(DEB_DIR)/, built with Debian's
# hardening flags (dpkg-buildflags), its dependencies from dpkg-shlibdeps.
deb: deps
	DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	cmake -S . -B $(DEB_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMORE_BUILD_TESTS=OFF -DQUILLMORE_BUILD_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB_DIR) -j $(JOBS)
	cd $(DEB_DIR) && cpack -G DEB
	@ls $(DEB_DIR)/quillmore_*.deb

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(DEB_DIR)
