# Front door. Every target installs what it needs first (scripts/setup.sh is idempotent).
.PHONY: setup build run test demo bench package format clean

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

format:
	clang-format -i $$(git ls-files 'host/*.cpp' 'host/*.hpp')

clean:
	rm -rf build ui/dist
