# Entry points:
#   make        builds build/win32/bin/Hopstart.exe and build/win32/bin/Sweepnet.exe
#   make test   installs what is missing, builds, runs every test under Wine
#   make demo   installs what is missing, builds, runs an uninstall in a private prefix
BUILD := build/win32

.PHONY: all build deps test demo clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$$(nproc)

deps:
	./scripts/install-deps.sh

test: deps
	$(MAKE) build
	./scripts/run-tests.sh

demo: deps
	$(MAKE) build
	./scripts/demo.sh

clean:
	rm -rf build
