# `make run` runs the pet, `make test` builds and runs every test. Both install
# what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps web native build run test clean format

all: build

deps:
	@tools/setup/install-deps

web: deps
	npm run --silent build

native: web
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: native

run: build
	@tools/run-pet

test: build
	@tools/run-tests

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'benchmarks/*.cpp')

clean:
	rm -rf $(BUILD_DIR) dist
