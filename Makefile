# `make run` runs the pet, `make test` builds and runs every test. Both install
# what is missing first: `make run`, `make build` and `make install` the build
# and run needs (tools/setup/debian-packages/), `make run` without an X display
# also those of a private one, `make test` also the test needs. Only `make
# test` builds the tests (BUILD_TESTING=ON, kept by later builds of the tree;
# `make build BUILD_TESTING=ON` asks for them too). `make install` puts the
# program, its desktop entry, icons and metainfo under PREFIX (staged under
# DESTDIR when given); `make uninstall` removes what the last install wrote,
# and the directories it created once they are empty. `make fuzz` runs the
# fuzz harnesses for FUZZ_SECONDS each (60 unless set). `make deb` builds the
# Debian package (tools/make-deb) and prints its path on its last line.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
INSTALL_MANIFEST ?= $(BUILD_DIR)/install_manifest.txt
# Package sets of tools/setup/install-deps; prerequisites see a target's own.
DEP_SETS = build run
run: DEP_SETS = build run $(if $(DISPLAY),,headless)
test: DEP_SETS = build run headless test package
test: BUILD_TESTING = ON
fuzz: DEP_SETS = build run test
deb: DEP_SETS = build package
# The directories the install created, noted beside its manifest.
INSTALL_DIRS_RECORD = $(subst install_manifest,install_dirs,$(INSTALL_MANIFEST))

.PHONY: all deps web native build run test install uninstall fuzz deb clean format

all: build

deps:
	@tools/setup/install-deps $(DEP_SETS)

web: deps
	npm run --silent build

native: web
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVREK_WERROR=ON \
	  $(if $(BUILD_TESTING),-DBUILD_TESTING=$(BUILD_TESTING)) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: native

# The build's output is only for when it fails: `make run` keeps it in a log.
run: deps
	@echo "Building (output in $(BUILD_DIR)/make-run.log)"
	@tools/run-quietly $(BUILD_DIR)/make-run.log $(MAKE) --no-print-directory build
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
	@test ! -f '$(INSTALL_DIRS_RECORD)' || sort -r '$(INSTALL_DIRS_RECORD)' | while IFS= read -r dir; do \
	  if test -d '$(DESTDIR)'"$$dir"; then rmdir --ignore-fail-on-non-empty -- '$(DESTDIR)'"$$dir"; fi; \
	done

fuzz: web
	@tools/run-fuzz

deb: deps
	@tools/make-deb $(JOBS)

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'benchmarks/*.cpp')

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-tsan build-deb build-packages dist
	rm -rf debian/.debhelper debian/vrek-mochito debian/vrek-mochito-dbgsym debian/tmp debian/files \
	  debian/*.substvars debian/*.debhelper.log debian/debhelper-build-stamp
