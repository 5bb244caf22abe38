#!/usr/bin/env python3
"""Writes the page's WebAssembly code as a script that a page opened from disk can load:
var linperspWasmBase64 = "...";   Usage: embed_wasm.py CODE.wasm OUTPUT.js"""
import base64
import sys

with open(sys.argv[1], "rb") as code:
    encoded = base64.b64encode(code.read()).decode("ascii")
with open(sys.argv[2], "w", encoding="ascii") as script:
    script.write("// linpersp-core.wasm as base64, for a page opened from disk.\n")
    script.write(f'var linperspWasmBase64 = "{encoded}";\n')
