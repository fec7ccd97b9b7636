# Entry points:
#   make        builds build/win32/bin/Hopstart.exe and build/win32/bin/Sweepnet.exe
#   make test   installs what is missing, builds, runs every test under Wine
#   make demo   installs what is missing, builds, installs with the installer
#               and uninstalls through the uninstall entry in a private prefix
#   make installer  builds build/win32/bin/Quilan-Setup.exe with NSIS
BUILD := build/win32

.PHONY: all build deps installer test demo clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$$(nproc)

deps:
	./scripts/install-deps.sh

# makensis reads the files from where it is told, not from its script's folder.
installer: deps
	$(MAKE) build
	makensis -V2 -DBIN_DIR=$(CURDIR)/$(BUILD)/bin -DCOMPONENT_DIR=$(CURDIR)/installer/component \
		-DOUTFILE=$(CURDIR)/$(BUILD)/bin/Quilan-Setup.exe installer/Quilan.nsi

test: deps
	$(MAKE) installer
	./scripts/run-tests.sh

demo: deps
	$(MAKE) installer
	./scripts/demo.sh

clean:
	rm -rf build
