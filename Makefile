# PhoneMossel setup: `make run` and `make test` set up the machine, build and go.
BUILD := $(CURDIR)/build
NATIVE := $(BUILD)/native
CROSS := $(BUILD)/cross
JOBS ?= 2
export MOSSEL_BUILD := $(BUILD)

.PHONY: all bootstrap build native cross prefix test run fuzz bench-setup bench-payload clean

all: build

bootstrap:
	@tools/bootstrap.sh

native: bootstrap
	@[ -f $(NATIVE)/CMakeCache.txt ] || cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

cross: native
	@[ -f $(CROSS)/CMakeCache.txt ] || cmake -S . -B $(CROSS) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DMOSSEL_NATIVE_TOOLS=$(NATIVE)/tools >/dev/null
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

# Every fuzz target for FUZZ_SECONDS each; prints the inputs run and the findings per target.
FUZZ_SECONDS ?= 60
fuzz: native
	@tools/fuzz.sh $(NATIVE) $(FUZZ_SECONDS)

# Installer size and timings under Wine (figures for the README).
bench-setup: build prefix
	@tools/bench-setup.sh

# Payload codec figures: compressed sizes against mscompress, decoder throughput.
bench-payload: build prefix
	@tools/with-display.sh tools/bench-payload.sh $(BUILD)

clean:
	rm -rf $(BUILD)
