# PhoneMossel setup: `make run` and `make test` set up the machine, build and go.
BUILD := $(CURDIR)/build
NATIVE := $(BUILD)/native
CROSS := $(BUILD)/cross
JOBS ?= 2
# Wine prefixes the tests under Wine run in, one test each at a time (tools/run-tests.sh);
# WINE_JOBS=1 runs them one after the other in build/wineprefix alone.
WINE_JOBS ?= $(shell nproc 2>/dev/null || echo 1)
export WINE_JOBS
export MOSSEL_BUILD := $(BUILD)
# Signing: `make build MOSSEL_SIGN=cert.pem:key.pem` signs setup.exe and its uninstaller;
# the cross tree keeps the setting until `make build MOSSEL_SIGN=` clears it.
SIGN_OPTION := $(if $(filter command line environment,$(origin MOSSEL_SIGN)),"-DMOSSEL_SIGN=$(MOSSEL_SIGN)")

.PHONY: all bootstrap build native cross prefix test test-fast run fuzz bench-setup \
        bench-payload bench-install bench-rollback check-reproducible manifest clean

all: build

bootstrap:
	@tools/bootstrap.sh

# CMake options of each tree; CMAKE_ARGS adds to both (make CMAKE_ARGS=-DFOO=ON).
NATIVE_OPTIONS = -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
CROSS_OPTIONS = -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
  -DMOSSEL_NATIVE_TOOLS=$(NATIVE)/tools $(CMAKE_ARGS)

# $(call configure,tree,options): configures the tree unless its last configure succeeded
# with the same options (the stamp file holds them; it is written only on success). Changed
# options start from a fresh cache, so that options left out do not linger in it; a failed
# configure is tried once more from a fresh cache before giving up.
define configure
	@stamp='$(1)/mossel-options.stamp'; options='$(strip $(2))'; \
	if [ ! -f '$(1)/CMakeCache.txt' ] || [ ! -f "$$stamp" ] || [ "$$(cat "$$stamp")" != "$$options" ]; then \
	  if [ -f "$$stamp" ]; then rm -f '$(1)/CMakeCache.txt'; fi; \
	  rm -f "$$stamp"; \
	  if ! cmake -S . -B '$(1)' $(2) >/dev/null; then \
	    echo "configure of $(1) failed; trying again from a fresh cache" >&2; \
	    rm -rf '$(1)/CMakeCache.txt' '$(1)/CMakeFiles'; \
	    cmake -S . -B '$(1)' $(2) >/dev/null || exit 1; \
	  fi; \
	  printf '%s' "$$options" > "$$stamp"; \
	fi
endef

native: bootstrap
	$(call configure,$(NATIVE),$(NATIVE_OPTIONS))
	@cmake --build $(NATIVE) -j $(JOBS)

# make PAYLOAD_DIR=/path/to/files builds setup.exe around the publisher's own files;
# PAYLOAD_DIR= (empty) goes back to the stand-ins. Without it the last choice stays.
cross: native
	$(call configure,$(CROSS),$(CROSS_OPTIONS))
	@$(if $(SIGN_OPTION),cmake -S . -B $(CROSS) $(SIGN_OPTION) >/dev/null)
ifneq ($(origin PAYLOAD_DIR),undefined)
	@cmake -S . -B $(CROSS) -DPAYLOAD_DIR="$(if $(PAYLOAD_DIR),$(abspath $(PAYLOAD_DIR)))" >/dev/null
endif
	@cmake --build $(CROSS) -j $(JOBS)

build: native cross

prefix: bootstrap
	@tools/wine-prefix.sh --pool $(WINE_JOBS)

# One ctest run over both trees, so one summary counts the native and the Wine tests.
test: build prefix
	@printf 'subdirs("%s")\nsubdirs("%s")\n' "$(NATIVE)" "$(CROSS)" > $(BUILD)/CTestTestfile.cmake
	@tools/with-display.sh tools/run-tests.sh $(BUILD)

# The quick loop: every test but the end-to-end suite and the fuzzing (ctest labels).
test-fast: build prefix
	@printf 'subdirs("%s")\nsubdirs("%s")\n' "$(NATIVE)" "$(CROSS)" > $(BUILD)/CTestTestfile.cmake
	@tools/with-display.sh tools/run-tests.sh $(BUILD) -LE '^(e2e|fuzz)$$'

# The package manifest of the built setup.exe, in the repository's layout under build/.
manifest: build
	@python3 tools/make-manifest.py $(NATIVE)/tests/app/deployment_contract $(CROSS)/setup.exe \
	  packaging $(BUILD)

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
bench-install: build prefix
	@tools/with-display.sh tools/bench-install.sh $(BUILD)

bench-payload: build prefix
	@tools/with-display.sh tools/bench-payload.sh $(BUILD)

# Rollback time of the undo journal for 1,000 and 16,000 recorded keys.
bench-rollback: build prefix
	@tools/bench-rollback.sh

# Builds the sources a second time in another folder and compares setup.exe byte for byte.
check-reproducible: build
	@tools/check-reproducible.sh --work $(BUILD)/reproducible $(CROSS)/setup.exe

clean:
	rm -rf $(BUILD)
