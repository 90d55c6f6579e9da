# make        build the programs into build/bin/
# make demo   build and start the viewer on the bundled demo art
# make test   build and run every test: unit, end-to-end (tmux), sanitizers, fuzz and benchmarks
BUILD      := build
ASAN_BUILD := build-asan
CMAKE_GEN  := -G Ninja

.PHONY: all deps configure demo test unit asan fuzz bench clean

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
