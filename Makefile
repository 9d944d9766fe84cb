# The two commands of the README. Both set up what is missing, then build.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS  ?= 1
JOBS       ?= $(shell nproc)
USER_DIR   ?= $(CURDIR)/$(BUILD)/demo-user

.PHONY: all setup build build-sanitize demo test fuzz clean

all: build

setup:
	./scripts/setup

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize: setup
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVTD_SANITIZE=ON -DVTD_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)

demo: build
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" info examples
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" doc examples/Sample.indd
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" layout examples/Layout.indd
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" doc examples/Links.indd
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" data examples/Sample.ddf examples/Sample.txt
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" data examples/Sample.ddf examples/Sample.txt 2
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" params examples/Sample.ddf examples/Sample.txt 2 \
	  'Dear <$$Name> of <$$City>: your price is <$$Price> EUR; next comes <$$Name++>. \<$$Price\> stays.'
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" search examples/Sample.ddf examples/Sample.txt City Florence --result Name --distinct
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" pull examples/Links.indd examples/Sample.ddf examples/Sample.txt 2 --header off
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" select examples/Links.indd --page 1
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" merge examples/Merge.indd examples/Sample.ddf examples/Merge.txt \
	  --header on --range-mode 1
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" pass examples/Pricing.indd examples/Sample.ddf examples/Sample.txt
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" link examples/Links.indd --text 33 0 5 Name --key P0003
	$(BUILD)/bin/vtd --user-folder "$(USER_DIR)" doc "$(USER_DIR)/Documents/Links linked.indd"

test: build build-sanitize
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (FUZZ_JOBS at a time), built with clang's libFuzzer
# under ASan and UBSan.
fuzz:
	./scripts/setup fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVTD_FUZZ=ON -DVTD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target vtd_fuzz_targets
	FUZZ_JOBS=$(FUZZ_JOBS) ./fuzz/run_fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
