// The drawing worker. The page makes it from this function's text and the module's (core.js's
// newWorker); it owns one instance of the core, draws what the page asks, and posts back the
// pixels, the message and the saved files.
'use strict';

function linperspWorkerMain(scope, createLinpersp) {
    const decoder = new TextDecoder();
    const encoder = new TextEncoder();
    let core = null;
    const waiting = [];

    // The texts into the core, one edit at a time.
    function setTexts(texts) {
        texts.forEach((text, edit) => {
            const bytes = encoder.encode(text);
            const pointer = core._malloc(bytes.length + 1);
            core.HEAPU8.set(bytes, pointer);
            core._lp_set_text(edit, pointer, bytes.length);
            core._free(pointer);
        });
    }

    // The choices that the page's core took, into this one; they cannot be refused here.
    function setChoices(choices) {
        const bytes = [choices.grid, choices.mesh, choices.hiding].map((text) => encoder.encode(text));
        const pointers = bytes.map((text) => core._malloc(text.length + 1));
        bytes.forEach((text, k) => core.HEAPU8.set(text, pointers[k]));
        const taken = core._lp_set_choices(pointers[0], bytes[0].length, pointers[1], bytes[1].length,
            choices.shade ? 1 : 0, pointers[2], bytes[2].length, choices.axes ? 1 : 0);
        pointers.forEach((pointer) => core._free(pointer));
        if (taken !== 1) throw new Error(decoder.decode(resultBytes()));
    }

    // The objects that the page's core took, as the list it handed to it.
    function setObjects(list) {
        const pointer = core._malloc(list.length + 1);
        core.HEAPU8.set(list, pointer);
        const taken = core._lp_set_objects(pointer, list.length);
        core._free(pointer);
        if (taken !== 1) throw new Error(decoder.decode(resultBytes()));
    }

    // The parameters that the page's core holds, as their whole table.
    function setParameters(list) {
        const pointer = core._malloc(list.length + 1);
        core.HEAPU8.set(list, pointer);
        const taken = core._lp_set_parameters(pointer, list.length);
        core._free(pointer);
        if (taken !== 1) throw new Error(decoder.decode(resultBytes()));
    }

    // The scene as this core holds it, so that only what changed is handed in again.
    let held = null;

    function sameBytes(a, b) {
        return a.length === b.length && a.every((byte, k) => byte === b[k]);
    }

    function setScene(request) {
        const parameters = request.parameters || new Uint8Array(0);
        const before = held;
        held = null; // until the whole scene is in: a refused part leaves it unknown
        if (!before || request.texts.some((text, edit) => text !== before.texts[edit]))
            setTexts(request.texts);
        if (!before || Object.entries(request.choices).some(([name, value]) => value !== before.choices[name]))
            setChoices(request.choices);
        if (!before || !sameBytes(request.objects, before.objects)) setObjects(request.objects);
        if (!before || !sameBytes(parameters, before.parameters)) setParameters(parameters);
        held = { texts: [...request.texts], choices: { ...request.choices }, objects: request.objects, parameters };
    }

    function resultBytes() {
        const pointer = core._lp_result();
        return core.HEAPU8.slice(pointer, pointer + core._lp_result_length());
    }

    // Buffers for the pixels, handed to the page and back, each with the version of the
    // pixels it holds: a fresh one costs a page fault for each of its pages at the first
    // write, more than the copy itself, and one handed back needs only the rows changed since.
    const spare = [];

    function changedRows(version) {
        return [core._lp_rows_changed_first(version), core._lp_rows_changed_last(version)];
    }

    // The core's pixels (lp_pixels) in a buffer of their own, and their version.
    function pixelsCopy(pointer, width, height) {
        const length = width * height * 4;
        const reused = spare.findIndex((kept) => kept.buffer.byteLength === length);
        const kept = reused >= 0 ? spare.splice(reused, 1)[0] : { buffer: new ArrayBuffer(length), version: 0 };
        const [first, last] = changedRows(kept.version);
        const rowBytes = width * 4;
        if (first <= last) {
            new Uint8Array(kept.buffer).set(
                core.HEAPU8.subarray(pointer + first * rowBytes, pointer + (last + 1) * rowBytes), first * rowBytes);
        }
        return { pixels: kept.buffer, version: core._lp_pixels_version() >>> 0 };
    }

    function draw(request) {
        setScene(request);
        const status = core._lp_draw(request.start ? 1 : 0, request.width, request.height);
        const width = core._lp_picture_width();
        const height = core._lp_picture_height();
        const { pixels, version } = pixelsCopy(core._lp_pixels(), width, height);
        const message = decoder.decode(resultBytes());
        core._lp_message_problem_line();
        const problem = decoder.decode(resultBytes());
        // The rows that differ from the version that the page's canvas shows.
        const rows = changedRows(request.shown || 0);
        scope.postMessage({
            type: 'drawn', id: request.id, status, message, problem,
            source: { object: core._lp_source_object(), field: core._lp_source_field() },
            width, height, pixels, version, since: request.shown || 0, rows,
        }, [pixels]);
    }

    // A saving call's outcome to the page: 1 with the file, 0 with a message, -1 for the lack
    // of memory.
    function postSaved(request, outcome) {
        const written = outcome === 1;
        let bytes = null;
        let message = '';
        try {
            if (written) bytes = resultBytes().buffer;
            else message = decoder.decode(resultBytes());
        } catch (error) { // a file larger than this worker may copy
            message = `The file could not be handed to the page: ${error.message}`;
        }
        scope.postMessage({
            type: 'saved', id: request.id, written: bytes !== null, outOfMemory: outcome < 0,
            name: request.name, mime: request.mime, bytes, message,
        }, bytes ? [bytes] : []);
    }

    function save(request) {
        setScene(request);
        postSaved(request, core._lp_save(request.format, request.width, request.height));
    }

    function saveSurface(request) {
        setScene(request);
        postSaved(request, core._lp_save_surface(request.format));
    }

    // ---- Animations: a parameter moved over frames --------------------------------------

    let animationId = null; // the animation under way, frame by frame for the page's recorder

    function withTexts(texts, call) {
        const bytes = texts.map((text) => encoder.encode(text));
        const pointers = bytes.map((text) => core._malloc(text.length + 1));
        bytes.forEach((text, k) => core.HEAPU8.set(text, pointers[k]));
        try {
            return call(pointers, bytes.map((text) => text.length));
        } finally {
            pointers.forEach((pointer) => core._free(pointer));
        }
    }

    // The end of an animation to the page: the GIF (outcome 1), or the message that stopped
    // it (0; -1 for the lack of memory).
    function endAnimation(id, outcome) {
        animationId = null;
        let bytes = null;
        let message = '';
        try {
            if (outcome === 1) bytes = resultBytes().buffer;
            else message = decoder.decode(resultBytes());
        } catch (error) { // a file larger than this worker may copy
            message = `The file could not be handed to the page: ${error.message}`;
        }
        scope.postMessage({
            type: 'animationEnded', id, written: bytes !== null, outOfMemory: outcome < 0, bytes, message,
        }, bytes ? [bytes] : []);
    }

    // A GIF is drawn and written here frame after frame, its progress posted; for a video
    // each frame's pixels go to the page, which asks for the next once it has recorded it.
    function animate(request) {
        setScene(request);
        animationId = null;
        const gif = request.format === 'gif';
        const begun = withTexts([request.from, request.to, request.frames], (pointers, lengths) =>
            core._lp_animation_begin(request.parameter, pointers[0], lengths[0], pointers[1], lengths[1],
                pointers[2], lengths[2], request.width, request.height, gif ? 1 : 0));
        if (begun !== 1) {
            endAnimation(request.id, begun);
            return;
        }
        const frames = core._lp_animation_frames();
        if (!gif) {
            animationId = request.id;
            animationFrame(0);
            return;
        }
        for (let frame = 0; frame < frames; ++frame) {
            const drawn = core._lp_animation_frame(frame);
            if (drawn !== 1) {
                endAnimation(request.id, drawn);
                return;
            }
            scope.postMessage({ type: 'animationProgress', id: request.id, done: frame + 1, frames });
        }
        endAnimation(request.id, core._lp_animation_end());
    }

    function animationFrame(frame) {
        if (animationId === null) return;
        const drawn = core._lp_animation_frame(frame);
        if (drawn !== 1) {
            endAnimation(animationId, drawn);
            return;
        }
        const width = core._lp_picture_width();
        const height = core._lp_picture_height();
        const { pixels } = pixelsCopy(core._lp_pixels(), width, height);
        scope.postMessage({
            type: 'animationFrame', id: animationId, frame, frames: core._lp_animation_frames(),
            width, height, pixels,
        }, [pixels]);
    }

    function handle(request) {
        if (request.type === 'draw') draw(request);
        else if (request.type === 'animate') animate(request);
        else if (request.type === 'animationNext') animationFrame(request.frame);
        else if (request.type === 'save') save(request);
        else if (request.type === 'saveSurface') saveSurface(request);
        else if (request.type === 'spare' && spare.length < 4)
            spare.push({ buffer: request.pixels, version: request.version || 0 });
    }

    const options = {
        // A long drawing's progress, at most ten times a second.
        onRepaint(pointer, width, height) {
            const { pixels, version } = pixelsCopy(pointer, width, height);
            scope.postMessage({ type: 'progress', width, height, pixels, version }, [pixels]);
        },
    };
    // The page sends the core's code, compiled, first; the requests that come before the
    // instance is ready wait for it.
    scope.onmessage = (event) => {
        const request = event.data;
        if (request.type === 'code') {
            options.instantiateWasm = (imports, receive) => {
                WebAssembly.instantiate(request.module, imports)
                    .then((instance) => receive(instance, request.module));
                return {};
            };
            createLinpersp(options).then((instance) => {
                core = instance;
                scope.postMessage({ type: 'ready' });
                waiting.splice(0).forEach(handle);
            });
        } else if (core) {
            handle(request);
        } else {
            waiting.push(request);
        }
    };
}
