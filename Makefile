# `make run` runs the pet, `make test` builds and runs every test. Both install
# what is missing first. `make install` puts the program, its desktop entry,
# icons and metainfo under PREFIX (staged under DESTDIR when given); `make
# uninstall` removes what the last install wrote. `make fuzz` runs the fuzz
# harnesses for FUZZ_SECONDS each (60 unless set).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
INSTALL_MANIFEST ?= $(BUILD_DIR)/install_manifest.txt

.PHONY: all deps web native build run test install uninstall fuzz clean format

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

install: build
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD_DIR) --prefix '$(PREFIX)'

# The manifest lists the installed files without DESTDIR: give the same
# DESTDIR as to the install.
uninstall:
	@test -f '$(INSTALL_MANIFEST)' || { echo 'nothing to uninstall: no $(INSTALL_MANIFEST)'; exit 1; }
	sed 's|^|$(DESTDIR)|' '$(INSTALL_MANIFEST)' | xargs -r -d '\n' rm -f --

fuzz: web
	@tools/run-fuzz

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'benchmarks/*.cpp')

clean:
	rm -rf $(BUILD_DIR) build-sanitize dist
