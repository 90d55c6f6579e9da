# make        build the programs into build/bin/
# make demo   build and start the viewer on the bundled demo art
# make test   build and run every test: unit, end-to-end (tmux), sanitizers, fuzz and benchmarks
# make install       install the programs, manual pages and demo art (PREFIX, DESTDIR)
# make deb           build the Debian package into build-deb/
# make demo-picture  draw docs/demo.png from the demo art with packshot --png
BUILD      := build
ASAN_BUILD := build-asan
CMAKE_GEN  := -G Ninja
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all deps configure demo test unit asan fuzz bench clean install deb demo-picture

all: deps configure
	cmake --build $(BUILD)

deps:
	@tools/install-deps.sh

configure:
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

demo: all
	@if [ -x $(BUILD)/bin/packview ]; then cd demo && ../$(BUILD)/bin/packview; \
	 else cd demo && ../$(BUILD)/bin/packinfo; fi

test: all
	@tools/run-tests.sh $(BUILD) $(ASAN_BUILD)

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb:
	@tools/make-deb.sh build-deb

demo-picture: all
	$(BUILD)/bin/packshot --9px --png docs/demo.png demo/NITECITY.ANS

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-deb
