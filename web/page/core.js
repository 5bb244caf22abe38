// The core on a page: its code, compiled once for the page and every worker, the page's own
// instance of it, the drawing workers, and the calls on plain bytes that the page and its embed
// make into it (the texts, the drawing's choices, the objects a scene adds, its parameters,
// share links). The page runs this script first of its own, after the core's factory and the
// worker's code: the code's download and compilation and the first worker begin then, while
// the rest of the page is set up.
'use strict';

const linperspCore = (() => {
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    let core = null;
    let codePromise = null;

    function loadScript(source) {
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = source;
            script.onload = resolve;
            script.onerror = reject;
            document.head.append(script);
        });
    }

    // Fetched beside the page, or, for a page opened from disk (which may fetch nothing), from
    // a script that holds it.
    async function compileCode() {
        if (location.protocol === 'file:') {
            await loadScript('linpersp-core-wasm.js');
            const text = atob(linperspWasmBase64);
            const bytes = new Uint8Array(text.length);
            for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
            return WebAssembly.compile(bytes);
        }
        try {
            return await WebAssembly.compileStreaming(fetch('linpersp-core.wasm'));
        } catch (error) {
            // A server that does not call it application/wasm.
            const response = await fetch('linpersp-core.wasm');
            return WebAssembly.compile(await response.arrayBuffer());
        }
    }

    // The compiled code; the download and compilation begin at the first call.
    function code() {
        if (!codePromise) {
            performance.mark('linpersp:code-asked');
            codePromise = compileCode();
            codePromise.then(() => performance.mark('linpersp:code-compiled'), () => {});
        }
        return codePromise;
    }

    // A new drawing worker, made from the worker's function and the factory's text (a worker
    // made from a Blob URL works from any server and from disk alike): the compiled code is
    // posted to it as soon as there is one, and the requests posted meanwhile wait in order.
    // What it posts before it is taken waits for its taker.
    function newWorker() {
        const source = `var _scriptDir = undefined;\nvar createLinpersp = ${createLinpersp.toString()};\n` +
            `${linperspWorkerMain.toString()}\nlinperspWorkerMain(self, createLinpersp);\n`;
        const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
        const worker = new Worker(url);
        URL.revokeObjectURL(url);
        const early = [];
        worker.onmessage = (event) => early.push(event);
        worker.onerror = (event) => {
            event.preventDefault();
            early.push(event);
        };
        code().then((module) => worker.postMessage({ type: 'code', module }));
        return { worker, early };
    }

    // The first worker, made at once, for the picture to take; later ones as it asks.
    let firstWorker = null;

    // A drawing worker, its replies to receive(event) and its errors to failed(event).
    function worker(receive, failed) {
        const taken = firstWorker || newWorker();
        firstWorker = null;
        taken.worker.onmessage = receive;
        taken.worker.onerror = (event) => {
            event.preventDefault();
            failed(event);
        };
        for (const event of taken.early) (event.type === 'error' ? failed : receive)(event);
        return taken.worker;
    }

    // The emscripten factory's option that instantiates the compiled code.
    function instantiating(module) {
        return (imports, receive) => {
            WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
            return {};
        };
    }

    // The page's instance, made once; the calls below work on it.
    async function create() {
        core = await createLinpersp({ instantiateWasm: instantiating(await code()) });
        return core;
    }

    function result() {
        const pointer = core._lp_result();
        return decoder.decode(core.HEAPU8.subarray(pointer, pointer + core._lp_result_length()));
    }

    // Calls fn(pointer, length) with the bytes in the core's memory.
    function withBytes(bytes, fn) {
        const pointer = core._malloc(bytes.length + 1);
        core.HEAPU8.set(bytes, pointer);
        try {
            return fn(pointer, bytes.length);
        } finally {
            core._free(pointer);
        }
    }

    // The tables the page is built from.
    function tables() {
        core._lp_tables();
        return JSON.parse(result());
    }

    function texts(count) {
        return Array.from({ length: count }, (unused, index) => {
            core._lp_text(index);
            return result();
        });
    }

    function setTexts(list) {
        list.forEach((text, index) =>
            withBytes(encoder.encode(text), (pointer, length) => core._lp_set_text(index, pointer, length)));
    }

    // The choices into the core: '' when it takes them, else its message.
    function setChoices(choices) {
        const taken = withBytes(encoder.encode(choices.grid), (grid, gridLength) =>
            withBytes(encoder.encode(choices.mesh), (mesh, meshLength) =>
                withBytes(encoder.encode(choices.hiding), (hiding, hidingLength) =>
                    core._lp_set_choices(grid, gridLength, mesh, meshLength, choices.shade ? 1 : 0,
                        hiding, hidingLength, choices.axes ? 1 : 0))));
        return taken === 1 ? '' : result();
    }

    function choices() {
        core._lp_choices();
        return JSON.parse(result());
    }

    // Texts as the core takes a list of them: each item as its length in UTF-8 bytes, a colon
    // and the bytes.
    function encodeItems(texts) {
        const items = texts.map((text) => encoder.encode(text));
        const parts = items.flatMap((item) => [encoder.encode(`${item.length}:`), item]);
        const list = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
        let at = 0;
        for (const part of parts) {
            list.set(part, at);
            at += part.length;
        }
        return list;
    }

    // The objects as the core takes them: for each its kind's name, the number of its texts and
    // the texts.
    function encodeObjects(objects) {
        return encodeItems(objects.flatMap((object) => [object.kind, String(object.texts.length), ...object.texts]));
    }

    // The parameters (as parameters() gives them) as the core takes a whole table: for each its
    // name, value, minimum, maximum and step.
    function encodeParameters(parameters) {
        return encodeItems(parameters.flatMap((parameter) =>
            [parameter.name, parameter.value, parameter.min, parameter.max, parameter.step]));
    }

    // The scene's parameters: [{name, value, min, max, step, slider}], the numbers as texts that
    // read back exactly, slider the step a slider moves by.
    function parameters() {
        core._lp_parameters();
        return JSON.parse(result());
    }

    // The value of the parameter at the index from a text: '' when the core takes it, else its
    // message.
    function setParameterValue(index, text) {
        const taken = withBytes(encoder.encode(text), (pointer, length) =>
            core._lp_set_parameter_value(index, pointer, length));
        return taken === 1 ? '' : result();
    }

    // A new parameter from the texts typed: '' when the core takes it, else its message.
    function addParameter(name, value, min, max) {
        const [n, v, lo, hi] = [name, value, min, max].map((text) => encoder.encode(text));
        const taken = withBytes(n, (np, nl) => withBytes(v, (vp, vl) => withBytes(lo, (lp, ll) =>
            withBytes(hi, (hp, hl) => core._lp_add_parameter(np, nl, vp, vl, lp, ll, hp, hl)))));
        return taken === 1 ? '' : result();
    }

    // The encoded objects into the core: '' when it takes them, else its reason.
    function setObjects(list) {
        const taken = withBytes(list, (pointer, length) => core._lp_set_objects(pointer, length));
        return taken === 1 ? '' : result();
    }

    function objects() {
        core._lp_objects();
        return JSON.parse(result());
    }

    // The texts for a picture of width x height pixels: the top edge derived for its
    // proportions, as linpersp-render derives it, unless the picture is square, the panel's own
    // proportions, whose top edge the texts already hold.
    function textsForSize(list, width, height) {
        if (width === height) return list;
        setTexts(list);
        core._lp_derive_y2(width, height);
        return texts(list.length);
    }

    // A share link's fragment (without its '#') into the core: '' when the scene is read, else
    // the message that refuses it.
    function readLink(fragment, maxBytes) {
        const bytes = encoder.encode(fragment);
        if (bytes.length > maxBytes) return "The link's scene was not opened: it is longer than 16 KB.";
        const read = withBytes(bytes, (pointer, length) => core._lp_read_share_fragment(pointer, length));
        return read === 1 ? '' : `The link's scene was not opened: ${result()}.`;
    }

    // The fragment of a link to the scene the core holds.
    function linkFragment() {
        core._lp_share_fragment();
        return result();
    }

    code();
    firstWorker = newWorker();

    return {
        module: () => core, worker, create, result, withBytes, tables, texts, setTexts, setChoices, choices, encodeObjects,
        setObjects, objects, encodeParameters, parameters, setParameterValue, addParameter, textsForSize, readLink,
        linkFragment,
    };
})();
