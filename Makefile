# Quillmore: `make run` opens the window (its library dialogs start in data/),
# `make test` runs every test. Both install the Debian packages they need first.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)
SECONDS ?= 60

DEB_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
                qt6-base-dev fonts-dejavu-core xvfb xauth clang libclang-rt-14-dev \
                libnauty2-dev nauty python3-networkx
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build test run bench fuzz test-sanitize clean

all: build

deps:
	@missing=$$(for p in $(DEB_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing missing packages:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR)

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD_DIR)/src/ui/quillmore ] && [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    ./$(BUILD_DIR)/src/ui/quillmore; \
	else \
	    if [ -x $(BUILD_DIR)/src/ui/quillmore ]; then \
	        echo "No display is available, so the window cannot open; running a short batch demo instead."; \
	    else \
	        echo "The window is not built; running a short batch demo instead."; \
	    fi; \
	    ./scripts/demo.sh $(BUILD_DIR); \
	fi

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
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DQUILLMORE_FUZZ=ON -DQUILLMORE_BUILD_UI=OFF \
	    -DQUILLMORE_BUILD_TESTS=OFF -DQUILLMORE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_library
	mkdir -p fuzz/corpus-run
	cp -n fuzz/corpus/* data/*.drg tests/data/*.drg fuzz/corpus-run/ 2>/dev/null || true
	$(FUZZ_DIR)/fuzz/fuzz_library fuzz/corpus-run -max_total_time=$(SECONDS) -timeout=20 \
	    -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -dict=fuzz/drg.dict \
	    -artifact_prefix=$(FUZZ_DIR)/

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
