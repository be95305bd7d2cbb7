# Front door for people: `make run` and `make test` do all set-up on a fresh Debian 12.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench sanitize fuzz format install clean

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

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	./scripts/run-benchmarks.sh $(BUILD)

# The whole suite under ASan+UBSan (build-asan) and under TSan (build-tsan).
sanitize: deps
	@for kind in asan:address tsan:thread; do \
		dir=$(BUILD)-$${kind%%:*}; \
		cmake -S . -B $$dir -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQX_SANITIZE=$${kind#*:} $(CMAKE_FLAGS) && \
		cmake --build $$dir -j $(JOBS) && \
		(cd $$dir && ctest --output-on-failure -j $(JOBS)) || exit 1; \
	done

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
