# PhoneMossel setup: `make run` and `make test` set up the machine, build and go.
BUILD := $(CURDIR)/build
NATIVE := $(BUILD)/native
CROSS := $(BUILD)/cross
JOBS ?= 2
export MOSSEL_BUILD := $(BUILD)
# Signing: `make build MOSSEL_SIGN=cert.pem:key.pem` signs setup.exe and its uninstaller;
# the cross tree keeps the setting until `make build MOSSEL_SIGN=` clears it.
SIGN_OPTION := $(if $(filter command line environment,$(origin MOSSEL_SIGN)),"-DMOSSEL_SIGN=$(MOSSEL_SIGN)")

.PHONY: all bootstrap build native cross prefix test run bench-setup bench-payload \
        check-reproducible clean

all: build

bootstrap:
	@tools/bootstrap.sh

native: bootstrap
	@[ -f $(NATIVE)/CMakeCache.txt ] || cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

# make PAYLOAD_DIR=/path/to/files builds setup.exe around the publisher's own files;
# PAYLOAD_DIR= (empty) goes back to the stand-ins. Without it the last choice stays.
cross: native
	@[ -f $(CROSS)/CMakeCache.txt ] || cmake -S . -B $(CROSS) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DMOSSEL_NATIVE_TOOLS=$(NATIVE)/tools >/dev/null
	@$(if $(SIGN_OPTION),cmake -S . -B $(CROSS) $(SIGN_OPTION) >/dev/null)
ifneq ($(origin PAYLOAD_DIR),undefined)
	@cmake -S . -B $(CROSS) -DPAYLOAD_DIR="$(if $(PAYLOAD_DIR),$(abspath $(PAYLOAD_DIR)))" >/dev/null
endif
	@cmake --build $(CROSS) -j $(JOBS)

build: native cross

prefix: bootstrap
	@tools/wine-prefix.sh

# One ctest run over both trees, so one summary counts the native and the Wine tests.
test: build prefix
	@printf 'subdirs("%s")\nsubdirs("%s")\n' "$(NATIVE)" "$(CROSS)" > $(BUILD)/CTestTestfile.cmake
	@tools/with-display.sh tools/run-tests.sh $(BUILD)

run: build prefix
	@tools/run-setup.sh $(CROSS)/setup.exe

# Installer size and timings under Wine (figures for the README).
bench-setup: build prefix
	@tools/bench-setup.sh

# Payload codec figures: compressed sizes against mscompress, decoder throughput.
bench-payload: build prefix
	@tools/with-display.sh tools/bench-payload.sh $(BUILD)

# Builds the sources a second time in another folder and compares setup.exe byte for byte.
check-reproducible: build
	@tools/check-reproducible.sh --work $(BUILD)/reproducible $(CROSS)/setup.exe

clean:
	rm -rf $(BUILD)
