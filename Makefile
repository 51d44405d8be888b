# The two commands of a fresh machine:
#   make run    installs what is missing, builds, lays out build/Quotrix/ and starts the program
#   make test   installs what is missing, builds and runs every test

BUILD   ?= build
JOBS    ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 8 ] && n=8; echo $$n)
CONFIG  ?= RelWithDebInfo

.PHONY: run test build deps configure bench clean

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(CONFIG) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/start-program $(BUILD)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 300

bench: build
	@$(BUILD)/bench/quotrix_bench
	@$(BUILD)/bench/pricelist_search_bench

clean:
	@rm -rf $(BUILD)
