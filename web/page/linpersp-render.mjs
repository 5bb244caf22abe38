#!/usr/bin/env node
// linpersp-render for Node.js: the renderer's options, output and exit statuses, drawn by the
// core compiled to WebAssembly (linpersp-render-core.cjs beside this file).
import { createRequire } from 'node:module';

createRequire(import.meta.url)('./linpersp-render-core.cjs');
