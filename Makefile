# Front door for people: `make run` and `make test` do all set-up on a fresh Debian 12.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench screenshots sanitize sanitize-address sanitize-thread fuzz format install clean package package-test

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts the window program from the program folder of the build.
run: build
	$(BUILD)/bin/QXKeyboardDriver

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package, from the build (configured if missing; only the programs are built):
# $(PACKAGE_DIR)/qxkeyboarddriver_<version>_<arch>.deb. debian/rules tells the two ways it builds.
PACKAGE_DIR ?= $(BUILD)/package
package: deps
	test -f $(BUILD)/build.ninja || $(MAKE) configure
	rm -rf $(PACKAGE_DIR) && mkdir -p $(PACKAGE_DIR)
	QX_BUILD_DIR=$(abspath $(BUILD)) QX_PACKAGE_DIR=$(abspath $(PACKAGE_DIR)) \
		dpkg-buildpackage --build=binary --no-sign --post-clean \
		--buildinfo-option=-u$(abspath $(PACKAGE_DIR)) --buildinfo-file=$(abspath $(PACKAGE_DIR))/qxkeyboarddriver.buildinfo \
		--changes-option=-u$(abspath $(PACKAGE_DIR)) --changes-file=$(abspath $(PACKAGE_DIR))/qxkeyboarddriver.changes

# Validates, installs, uses and purges the package (as root, or through sudo).
package-test: build package
	./scripts/package-test.sh $(BUILD) $(PACKAGE_DIR)

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	./scripts/run-benchmarks.sh $(BUILD)

# The program's windows on Xvfb at 1366x768, 1920x1080, 2560x1440 and 3840x2160 with
# QT_SCALE_FACTOR=2, in both languages, into $(SCREENSHOTS)/index.html.
SCREENSHOTS ?= $(BUILD)/screenshots
screenshots: configure
	cmake --build $(BUILD) --target e2e_screenshots -j $(JOBS)
	$(BUILD)/tests/e2e/e2e_screenshots $(abspath $(SCREENSHOTS))

# The whole suite under ASan+UBSan (build-asan) and under TSan (build-tsan); sanitize-address
# and sanitize-thread run one of them. Each stops at its first failing build or test. ccache, when
# installed, compiles through its cache, so a second run rebuilds only what changed.
SANITIZE_DIR_address = $(BUILD)-asan
SANITIZE_DIR_thread = $(BUILD)-tsan
CCACHE := $(shell command -v ccache 2>/dev/null)
COMPILER_LAUNCHER := $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

sanitize: deps
	$(MAKE) sanitize-address
	$(MAKE) sanitize-thread

sanitize-address sanitize-thread: sanitize-%: deps
	cmake -S . -B $(SANITIZE_DIR_$*) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQX_SANITIZE=$* \
		$(COMPILER_LAUNCHER) $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR_$*) -j $(JOBS)
	cd $(SANITIZE_DIR_$*) && ctest --output-on-failure -j $(JOBS)

# Every fuzzer for FUZZ_SECONDS (default a minute) each, in a clang build of its own.
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQX_BUILD_FUZZERS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-fuzz --target fuzzers tactlink -j $(JOBS)
	./scripts/run-fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
