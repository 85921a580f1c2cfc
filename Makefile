# Thin wrapper over CMake. Build trees: build/ (release with debug info),
# build-asan/ (address+undefined sanitizers), build-tsan/ (thread sanitizer).
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
STAMP := build/.deps-ok

.PHONY: all deps build play test sanitize sanitize-build asan asan-build tsan tsan-build bench soak fuzz clean web web-serve web-test web-bench

all: build

deps: $(STAMP)
$(STAMP): scripts/install-deps
	@./scripts/install-deps
	@mkdir -p build && touch $(STAMP)

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

play: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: the window cannot open here."; \
	  echo "Run headless instead, for example:"; \
	  echo "  build/kwafe --headless --seconds 10 --dump state.json --screenshot shot.png"; \
	  echo "or under a virtual display:  xvfb-run -s '-screen 0 800x480x24' build/kwafe"; \
	  exit 1; \
	fi
	@build/kwafe

# Every case in its own process (ctest), then every test binary whole, shuffled, as JOBS
# GoogleTest shards side by side (SHUFFLE_SEED=N replays an order).
test: build
	@cd build && ctest --output-on-failure -j $(JOBS)
	@scripts/test-binaries --shuffle --jobs $(JOBS) --shards $(JOBS) $(if $(SHUFFLE_SEED),--seed $(SHUFFLE_SEED)) build

# The sanitizer trees are compiled by clang where installed (CMakeLists.txt). *-build targets
# build a tree without running its tests.
asan-build: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKWAFE_SANITIZE=address >/dev/null
	@cmake --build build-asan -j $(JOBS)

# Every test binary whole under AddressSanitizer and UndefinedBehaviorSanitizer, shuffled, as
# JOBS GoogleTest shards side by side (a third faster than a process per case, which the plain
# tree's ctest run gives every case).
asan: asan-build
	@scripts/test-binaries --shuffle --jobs $(JOBS) --shards $(JOBS) $(if $(SHUFFLE_SEED),--seed $(SHUFFLE_SEED)) build-asan

tsan-build: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKWAFE_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS)

# The tests labelled threads, each in its own process; then every test binary whole, where a
# report can need two cases in one process: shuffled, as JOBS GoogleTest shards side by side, so
# the host binary's run takes every processor. That run has every host test (the real game and its
# threads) under the sanitizer, so ctest does not repeat them.
tsan: tsan-build
	@cd build-tsan && ctest --output-on-failure -j $(JOBS) -L '^threads$$'
	@scripts/test-binaries --shuffle --jobs $(JOBS) --shards $(JOBS) $(if $(SHUFFLE_SEED),--seed $(SHUFFLE_SEED)) build-tsan

sanitize: asan tsan
sanitize-build: asan-build tsan-build

bench: build
	@for b in build/bench/*_bench; do [ -x "$$b" ] && "$$b"; done

# Endurance: 100 level entries on the plain, the ASan and the TSan builds (scripts/soak).
soak: deps
	@./scripts/soak --jobs $(JOBS)

fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DKWAFE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

# The browser build (docs/web.md): the libraries (scripts/web-deps, once per version), the native
# asset generator's tree, then build-web/ with emcc. Debian's emcc runs its optimiser on node with
# Debian's own modules.
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: deps
	@./scripts/web-deps --jobs $(JOBS)
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS) --target assets
	@$(WEB_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
	  -DKWAFE_WEB_DEPS=$$(./scripts/web-deps --print-prefix) -DKWAFE_NATIVE_BUILD=$(CURDIR)/build >/dev/null
	@$(WEB_ENV) cmake --build build-web -j $(JOBS)

# Serves build-web/ on 127.0.0.1 (PORT, default 8080; HOST=0.0.0.0 for a phone on the network).
web-serve: web
	@./scripts/web-serve --dir build-web

# The page in Debian's Chromium, driven by an npm driver (tests/web, installed from its lock file).
web-test: web
	@./scripts/web-test

# The page's budgets (download, first frame, main menu, a level's frame times), printed.
web-bench: web
	@./scripts/web-test --bench

clean:
	rm -rf build build-asan build-tsan build-fuzz build-web
