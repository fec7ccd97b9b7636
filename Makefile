# Entry points:
#   make        builds build/win32/bin/Hopstart.exe and build/win32/bin/Sweepnet.exe
#   make test   installs what is missing, builds, runs every test (the fuzz corpus
#               natively, the rest under Wine)
#   make demo   installs what is missing, builds, installs with the installer
#               and uninstalls through the uninstall entry in a private prefix
#   make installer  builds build/win32/bin/Quilan-Setup.exe with NSIS
#   make fuzz   installs what is missing, runs each fuzz target FUZZ_RUNS times
#   make soak   installs what is missing, generates SEEDS machines (default 1000 on
#               each kind of prefix, KIND=32 or 64 for one;
#               SEED=S replays one), installs and uninstalls the component on each
#               and ends with the table of what was generated and what failed
BUILD := build/win32
NATIVE := build/native
FUZZ_RUNS ?= 10000000

.PHONY: all build native deps installer test demo fuzz soak clean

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

# makensis reads the files from where it is told, not from its script's folder.
installer: deps
	$(MAKE) build
	makensis -V2 -DBIN_DIR=$(CURDIR)/$(BUILD)/bin -DCOMPONENT_DIR=$(CURDIR)/installer/component \
		-DOUTFILE=$(CURDIR)/$(BUILD)/bin/Quilan-Setup.exe installer/Quilan.nsi

test: deps
	$(MAKE) installer native
	./scripts/run-tests.sh

demo: deps
	$(MAKE) installer
	./scripts/demo.sh

fuzz: deps
	$(MAKE) native
	FUZZ_RUNS=$(FUZZ_RUNS) ./scripts/fuzz.sh

soak: deps
	$(MAKE) installer
	SEEDS="$(SEEDS)" SEED="$(SEED)" KIND="$(KIND)" ./scripts/soak.sh

clean:
	rm -rf build
