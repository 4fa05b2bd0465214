# Front door. Every target installs what it needs first (scripts/setup.sh is idempotent).
.PHONY: setup build run test demo bench fuzz package format clean

setup:
	scripts/setup.sh

build: setup
	scripts/build.sh default

run: build
	scripts/run-app.sh build/default/torvane

test:
	scripts/test-all.sh

demo: setup
	scripts/build.sh demo
	scripts/demo.sh

bench: build
	scripts/bench.sh

# Each fuzz target for FUZZ_SECONDS (default 60); clang is installed for this target only.
fuzz:
	scripts/setup.sh fuzz
	scripts/fuzz.sh $(FUZZ_SECONDS)

package: setup
	scripts/package.sh

format:
	clang-format -i $$(git ls-files 'host/*.cpp' 'host/*.hpp')

clean:
	rm -rf build ui/dist
