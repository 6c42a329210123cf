#!/usr/bin/env bash
# Runs a wasm test program built by emcmake's try_run under the machine's node. emcmake's own
# emulator passes a flag newer node versions refuse.
exec node --no-experimental-fetch "$@"
