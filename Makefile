# Entry points:
#   make        builds build/win32/bin/Hopstart.exe and build/win32/bin/Sweepnet.exe
#   make test   installs what is missing, builds, runs every test under Wine
#   make demo   installs what is missing, builds, runs an uninstall in a private prefix
#   make fuzz   installs what is missing, runs each fuzz target FUZZ_RUNS times
BUILD := build/win32
NATIVE := build/native
FUZZ_RUNS ?= 10000000

.PHONY: all build native deps test demo fuzz clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$$(nproc)

# The shared text and parsing code for Linux, with sanitizers and libFuzzer.
$(NATIVE)/CMakeCache.txt:
	cmake -S tests/fuzz -B $(NATIVE) -DCMAKE_CXX_COMPILER=clang++

native: $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j$$(nproc)

deps:
	./scripts/install-deps.sh

test: deps
	$(MAKE) build native
	./scripts/run-tests.sh

demo: deps
	$(MAKE) build
	./scripts/demo.sh

fuzz: deps
	$(MAKE) native
	FUZZ_RUNS=$(FUZZ_RUNS) ./scripts/fuzz.sh

clean:
	rm -rf build
