// The page: lays out the control panel and the added objects' forms from the core's tables,
// forwards clicks, keys and gestures, and shows the pictures that the worker draws. Everything
// it computes, the core computes: the texts of a changed view, the derived top edge, the
// drawing's choices, the objects' defaults, names and checks, scene files, share links.
'use strict';

(() => {
    const PictureWidth = 500;
    const PictureHeight = 500;
    const BusyDelay = 333; // milliseconds before a drawing shows that it is busy
    const DegreesPerPixel = 0.5;
    const DegreesPerKey = 5;
    const ZoomPerNotch = 1.25;
    const WheelUnitsPerNotch = 120; // as a desktop wheel notch: 120 eighths of a degree

    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    const byId = (id) => document.getElementById(id);

    let core = null; // the page's own instance of the core, for the texts
    let tables = null;
    let edits = []; // the inputs, in the order of the core's table
    let worker = null;
    let nextRequest = 1;
    let drawing = null; // the drawing under way: {id, start, began, busyTimer}
    let pendingFrame = false; // a new view asked for while a drawing ran
    let stopped = false; // after a frame that ended with a message, until the next press
    let lastStartTexts = null;
    let pictureShown = false; // the canvas has shown a drawing
    const saves = new Map(); // save requests under way, by id

    // ---- The core on this page ------------------------------------------------------------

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

    function coreTexts() {
        return edits.map((edit, index) => {
            core._lp_text(index);
            return result();
        });
    }

    function setCoreTexts(texts) {
        texts.forEach((text, index) =>
            withBytes(encoder.encode(text), (pointer, length) => core._lp_set_text(index, pointer, length)));
    }

    // The choices into the core: '' when it takes them, else its message.
    function setCoreChoices(choices) {
        const taken = withBytes(encoder.encode(choices.grid), (grid, gridLength) =>
            withBytes(encoder.encode(choices.mesh), (mesh, meshLength) =>
                withBytes(encoder.encode(choices.hiding), (hiding, hidingLength) =>
                    core._lp_set_choices(grid, gridLength, mesh, meshLength, choices.shade ? 1 : 0,
                        hiding, hidingLength, choices.axes ? 1 : 0))));
        return taken === 1 ? '' : result();
    }

    // The objects as the core takes them: for each its kind's name, the number of its texts and
    // the texts, each item as its length in UTF-8 bytes, a colon and the bytes.
    function encodeObjects(objects) {
        const items = [];
        for (const object of objects) {
            items.push(encoder.encode(object.kind), encoder.encode(String(object.texts.length)));
            for (const text of object.texts) items.push(encoder.encode(text));
        }
        const parts = items.flatMap((item) => [encoder.encode(`${item.length}:`), item]);
        const list = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
        let at = 0;
        for (const part of parts) {
            list.set(part, at);
            at += part.length;
        }
        return list;
    }

    // The encoded objects into the core: '' when it takes them, else its reason.
    function setCoreObjects(list) {
        const taken = withBytes(list, (pointer, length) => core._lp_set_objects(pointer, length));
        return taken === 1 ? '' : result();
    }

    function coreObjects() {
        core._lp_objects();
        return JSON.parse(result());
    }

    function coreChoices() {
        core._lp_choices();
        return JSON.parse(result());
    }

    // ---- The panel --------------------------------------------------------------------------

    function panelTexts() {
        return edits.map((edit) => edit.value);
    }

    function showTexts(texts) {
        texts.forEach((text, index) => {
            if (edits[index].value !== text) edits[index].value = text;
        });
    }

    // The static text that captions an edit: on its row, to its left, the nearest.
    function captionOf(control, controls) {
        let best = null;
        for (const other of controls) {
            if (other.kind !== 'text' || other.top !== control.top || other.left >= control.left) continue;
            if (!best || other.left > best.left) best = other;
        }
        return best;
    }

    // The panel as the desktop's, its controls placed as there (in units the stylesheet scales)
    // and in its tab order. The Exit button has no meaning in a page and is left out.
    function buildPanel() {
        const panel = byId('panel');
        const labelled = new Set();
        tables.controls.forEach((control, order) => {
            let element;
            if (control.kind === 'button') {
                if (control.name !== 'Start_Button') return;
                element = document.createElement('button');
                element.type = 'submit';
                element.id = 'Start';
                element.textContent = control.caption;
            } else if (control.kind === 'text') {
                element = document.createElement('span');
                element.id = control.name;
                element.textContent = control.caption;
            } else {
                const index = tables.inputs.findIndex((input) => input.name === control.name);
                const input = tables.inputs[index];
                element = document.createElement('input');
                element.type = 'text';
                element.id = input.name;
                element.value = input.default;
                element.spellcheck = false;
                element.autocapitalize = 'off';
                element.title = input.meaning;
                element.disabled = input.derived;
                edits[index] = element;
                const caption = captionOf(control, tables.controls);
                const name = caption ? caption.caption : '';
                if (caption && !labelled.has(caption.name)) {
                    labelled.add(caption.name);
                    element.setAttribute('aria-labelledby', caption.name);
                    element.setAttribute('aria-description', input.meaning);
                } else {
                    element.setAttribute('aria-label', `${name} ${input.meaning}`.trim());
                }
            }
            element.style.setProperty('--left', control.left);
            element.style.setProperty('--top', control.top);
            element.style.setProperty('--width', control.width);
            element.style.setProperty('--height', control.height);
            element.style.order = order;
            panel.append(element);
        });
        panel.addEventListener('submit', (event) => {
            event.preventDefault();
            start();
        });
        for (const name of ['EditX1', 'EditX2', 'EditY1'])
            byId(name).addEventListener('blur', deriveTopEdge);
    }

    // The top edge follows the window's proportions, as the panel derives it when one of the
    // three edges it depends on loses the focus.
    function deriveTopEdge() {
        setCoreTexts(panelTexts());
        if (core._lp_derive_y2(PictureWidth, PictureHeight) === 1) showTexts(coreTexts());
    }

    // ---- The drawing's choices: grid, mesh and shading --------------------------------------

    const CustomGrid = 'custom';

    // The choices as typed and chosen, in the texts the core reads.
    function choiceTexts() {
        const grid = byId('Grid').value;
        const mesh = byId('Mesh').value;
        return {
            grid: grid === CustomGrid ? byId('GridCustom').value : grid,
            mesh: mesh === 'every-edge' ? tables.meshEveryEdge
                : mesh === 'none' ? tables.meshNone : byId('MeshEvery').value,
            shade: byId('Shade').checked,
            hiding: byId('Hiding').value,
            axes: byId('Axes').checked,
        };
    }

    // The choices that the core gives back (from a link or a scene file) shown.
    function showChoices(choices) {
        const offered = tables.grids.includes(choices.grid);
        byId('Grid').value = offered ? choices.grid : CustomGrid;
        if (!offered) byId('GridCustom').value = choices.grid;
        if (choices.mesh === tables.meshEveryEdge) {
            byId('Mesh').value = 'every-edge';
        } else if (choices.mesh === tables.meshNone) {
            byId('Mesh').value = 'none';
        } else {
            byId('Mesh').value = 'every';
            byId('MeshEvery').value = choices.mesh;
        }
        byId('Shade').checked = choices.shade;
        byId('Hiding').value = choices.hiding;
        byId('Axes').checked = choices.axes;
        showChoiceFields();
    }

    // The fields for a grid or an N of one's own, shown when chosen.
    function showChoiceFields() {
        byId('GridCustom').hidden = byId('Grid').value !== CustomGrid;
        byId('MeshEvery').hidden = byId('Mesh').value !== 'every';
    }

    // The choices into the page's core: true, or false with the core's message shown.
    function takeChoices() {
        const refusal = setCoreChoices(choiceTexts());
        if (refusal) showMessage(refusal);
        return !refusal;
    }

    // A changed choice draws the picture shown anew, as a new view of the panel's texts.
    function choiceChanged() {
        showChoiceFields();
        if (!pictureShown) return;
        byId('message').textContent = '';
        stopped = false;
        pendingFrame = false;
        cancelDrawing();
        requestDrawing(false);
    }

    function buildChoices() {
        const grid = byId('Grid');
        for (const text of [...tables.grids, CustomGrid]) {
            const option = document.createElement('option');
            option.value = text;
            option.textContent = text === CustomGrid ? 'R × S…' : text.replace('x', ' × ');
            grid.append(option);
        }
        grid.addEventListener('change', () => {
            if (grid.value !== CustomGrid) {
                choiceChanged();
                return;
            }
            // The grid stays the one last drawn until one of one's own is typed.
            const custom = byId('GridCustom');
            if (!custom.value) custom.value = coreChoices().grid;
            showChoiceFields();
            custom.focus();
            custom.select();
        });
        const mesh = byId('Mesh');
        mesh.addEventListener('change', () => {
            const every = byId('MeshEvery');
            if (mesh.value === 'every' && !every.value) every.value = '2';
            choiceChanged();
        });
        const hiding = byId('Hiding');
        for (const text of tables.hidings) {
            const option = document.createElement('option');
            option.value = text;
            option.textContent = text;
            hiding.append(option);
        }
        for (const id of ['GridCustom', 'MeshEvery', 'Shade', 'Hiding', 'Axes'])
            byId(id).addEventListener('change', choiceChanged);
        const files = byId('SurfaceFiles');
        tables.surfaceFormats.forEach((format, index) => {
            const button = document.createElement('button');
            button.type = 'button';
            button.id = `Save${format.word.toUpperCase()}`;
            button.textContent = `Save ${format.word.toUpperCase()}`;
            button.title = `The surface's triangles as surface${format.extension}`;
            button.addEventListener('click', () => saveSurface(index, `surface${format.extension}`));
            files.append(button);
        });
    }

    // ---- The objects the scene adds: surfaces, curves and points -----------------------------

    // The objects' forms, in the scene's order: {kind, fieldset, inputs} each, the inputs in
    // the order of the kind's fields.
    let objectForms = [];

    function kindTable(kind) {
        return tables.objectKinds.find((table) => table.name === kind);
    }

    function fieldText(input) {
        if (input.type === 'checkbox') return input.checked ? tables.switchOn : tables.switchOff;
        return input.value;
    }

    // The objects as their forms show them.
    function objectList() {
        return objectForms.map((form) => ({ kind: form.kind, texts: form.inputs.map(fieldText) }));
    }

    // The input for a field's text: a colour picker, a check box for a switch, else a line of
    // text.
    function fieldInput(field, text, id) {
        const input = document.createElement('input');
        input.id = id;
        if (field.value === 'colour') {
            input.type = 'color';
            input.value = text;
            input.addEventListener('input', objectsChanged);
        } else if (field.value === 'switch') {
            input.type = 'checkbox';
            input.checked = text === tables.switchOn;
            input.addEventListener('change', objectsChanged);
        } else {
            input.type = 'text';
            input.value = text;
            input.spellcheck = false;
            input.autocapitalize = 'off';
            input.autocomplete = 'off';
            if (field.value === 'formula') input.className = 'formula';
            input.addEventListener('change', objectsChanged);
        }
        return input;
    }

    // One object's form: its name as the legend, a labelled input for each field, and Remove.
    function objectForm(object, index) {
        const table = kindTable(object.kind);
        const prefix = `Object${index + 1}`;
        const fieldset = document.createElement('fieldset');
        fieldset.className = `object ${object.kind}`;
        fieldset.id = prefix;
        const legend = document.createElement('legend');
        legend.textContent = object.name;
        fieldset.append(legend);
        const inputs = table.fields.map((field, k) => {
            const label = document.createElement('label');
            label.textContent = field.label;
            label.htmlFor = `${prefix}-${field.name}`;
            const input = fieldInput(field, object.texts[k], label.htmlFor);
            fieldset.append(label, input);
            return input;
        });
        const remove = document.createElement('button');
        remove.type = 'button';
        remove.id = `${prefix}-remove`;
        remove.className = 'remove';
        remove.textContent = 'Remove';
        remove.setAttribute('aria-label', `Remove ${object.name}`);
        remove.addEventListener('click', () => removeObject(index));
        fieldset.append(remove);
        return { kind: object.kind, fieldset, inputs, remove };
    }

    // The objects that the core gives (from a link, a scene file, an example, or after an object
    // was added or removed) shown, each in a form of its own.
    function showObjects(objects) {
        objectForms = objects.map(objectForm);
        byId('ObjectList').replaceChildren(...objectForms.map((form) => form.fieldset));
        const full = objects.length >= tables.maxObjects;
        for (const button of document.querySelectorAll('#AddObjects button')) button.disabled = full;
        byId('ObjectsFull').hidden = !full;
    }

    // The objects as shown into the page's core, and checked: their list as the core takes it,
    // or null with the core's message shown and the field it is about selected.
    function takeObjects() {
        const list = encodeObjects(objectList());
        const refusal = setCoreObjects(list);
        if (refusal) {
            showMessage(refusal);
            return null;
        }
        if (core._lp_check_objects() !== 1) {
            showMessage(result());
            selectSource({ object: core._lp_source_object(), field: core._lp_source_field() });
            return null;
        }
        return list;
    }

    // A changed field draws the picture shown anew, as a new view of the scene would.
    function objectsChanged() {
        if (!pictureShown) return;
        byId('message').textContent = '';
        stopped = false;
        requestDrawing(false);
    }

    // The objects as shown into the core, changed there by change(), and shown again.
    function changeObjects(change) {
        const refusal = setCoreObjects(encodeObjects(objectList()));
        if (refusal) {
            showMessage(refusal);
            return false;
        }
        if (change() !== 1) {
            showMessage(result());
            return false;
        }
        showObjects(coreObjects());
        return true;
    }

    function addObject(kind) {
        const index = objectForms.length;
        if (!changeObjects(() => core._lp_add_object(kind))) return;
        objectForms[index].inputs[0].focus();
        objectsChanged();
    }

    // The object's form goes; the focus to the Remove button that takes its place, or the
    // form's last before it, or the first of the Add buttons.
    function removeObject(index) {
        if (!changeObjects(() => {
            core._lp_remove_object(index);
            return 1;
        })) return;
        const next = objectForms[Math.min(index, objectForms.length - 1)];
        (next ? next.remove : byId('AddSurface')).focus();
        objectsChanged();
    }

    function buildObjects() {
        ['AddSurface', 'AddCurve', 'AddPoint'].forEach((id, kind) =>
            byId(id).addEventListener('click', () => addObject(kind)));
        byId('ObjectsFull').textContent = `A scene adds at most ${tables.maxObjects} objects.`;
    }

    // ---- Messages ---------------------------------------------------------------------------

    function showMessage(text) {
        const message = byId('message');
        message.textContent = '';
        // Set anew so that a repeated message is announced again.
        requestAnimationFrame(() => {
            message.textContent = text;
        });
    }

    function selectEdit(index) {
        if (index < 0 || !edits[index] || edits[index].disabled) return;
        edits[index].focus();
        edits[index].select();
    }

    // The input a message is about, focused, its text selected: an edit of the panel (object 0)
    // or a field of an added object (object k is the k-th).
    function selectSource(source) {
        if (source.object === 0) {
            selectEdit(source.field);
            return;
        }
        const form = objectForms[source.object - 1];
        const input = form && form.inputs[source.field];
        if (!input) return;
        input.focus();
        if (input.type === 'text') input.select();
    }

    // ---- The worker -------------------------------------------------------------------------

    // The core's code, compiled once for the page and every worker: fetched beside the page,
    // or, for a page opened from disk (which may fetch nothing), from a script that holds it.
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

    function code() {
        if (!codePromise) codePromise = compileCode();
        return codePromise;
    }

    // The emscripten factory's option that instantiates the compiled code.
    function instantiating(module) {
        return (imports, receive) => {
            WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
            return {};
        };
    }

    async function startWorker() {
        const source = `var _scriptDir = undefined;\nvar createLinpersp = ${createLinpersp.toString()};\n` +
            `${linperspWorkerMain.toString()}\nlinperspWorkerMain(self, createLinpersp);\n`;
        const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
        worker = new Worker(url);
        URL.revokeObjectURL(url);
        worker.onmessage = (event) => receive(event.data);
        worker.onerror = (event) => {
            event.preventDefault();
            workerFailed(event.message);
        };
        worker.postMessage({ type: 'code', module: await code() });
    }

    function receive(reply) {
        if (reply.type === 'progress') {
            if (drawing) showPixels(reply);
        } else if (reply.type === 'drawn') {
            if (drawing && reply.id === drawing.id) finishDrawing(reply);
        } else if (reply.type === 'ready') {
            performance.mark('linpersp:worker-ready');
        } else if (reply.type === 'saved') {
            finishSave(reply);
        }
    }

    // The worker's code stopped on an error of its own (a trap, memory the browser would not
    // give): what it was doing ends with the error shown, and a new worker takes its place.
    function workerFailed(text) {
        if (drawing) endDrawing();
        saves.clear();
        pendingFrame = false;
        showMessage(`The drawing stopped: ${text}`);
        replaceWorker();
    }

    function replaceWorker() {
        worker.terminate();
        startWorker();
    }

    function showPixels(reply) {
        const canvas = byId('picture');
        if (canvas.width !== reply.width || canvas.height !== reply.height) {
            canvas.width = reply.width;
            canvas.height = reply.height;
        }
        const image = new ImageData(new Uint8ClampedArray(reply.pixels), reply.width, reply.height);
        canvas.getContext('2d').putImageData(image, 0, 0);
        pictureShown = true;
        // The buffer goes back to the worker for the next picture.
        worker.postMessage({ type: 'spare', pixels: reply.pixels }, [reply.pixels]);
    }

    function setBusy(busy) {
        byId('busy').hidden = !busy;
        byId('picture').classList.toggle('busy', busy);
    }

    // Asks the worker for a drawing of the scene (the panel's texts, the choices and the
    // objects): Start samples anew, a new view reuses each object's sampling where its texts
    // are the same. One at a time; a view asked for meanwhile waits, the newest only. Choices or
    // objects that the core does not take show its message and draw nothing.
    function requestDrawing(start) {
        if (drawing) {
            if (start) return;
            pendingFrame = true;
            return;
        }
        const objects = takeChoices() ? takeObjects() : null;
        if (!objects) {
            stopped = true;
            return;
        }
        const id = nextRequest++;
        performance.mark(`linpersp:request:${id}`);
        drawing = { id, start, busyTimer: setTimeout(() => setBusy(true), BusyDelay) };
        byId('Stop').hidden = false;
        worker.postMessage({
            type: 'draw', id, start, texts: panelTexts(), choices: coreChoices(), objects,
            width: PictureWidth, height: PictureHeight,
        });
    }

    function endDrawing() {
        clearTimeout(drawing.busyTimer);
        setBusy(false);
        byId('Stop').hidden = true;
        drawing = null;
    }

    const DrawingFinished = 0;
    const DrawingFault = 2;
    const DrawingBadNumber = 3;
    const DrawingOutOfMemory = 4;

    function finishDrawing(reply) {
        const id = drawing.id;
        const start = drawing.start;
        const drawn = reply.status !== DrawingBadNumber && reply.status !== DrawingOutOfMemory;
        if (drawn) showPixels(reply);
        // A module's memory never shrinks: a new worker gives back what the failed one took.
        if (reply.status === DrawingOutOfMemory) replaceWorker();
        performance.measure('linpersp:draw', `linpersp:request:${id}`);
        if (!performance.getEntriesByName('linpersp:first-picture').length)
            performance.mark('linpersp:first-picture');
        performance.clearMarks(`linpersp:request:${id}`);
        endDrawing();
        if (reply.status !== DrawingFinished) {
            showMessage(reply.message);
            // A fault is no text's fault, as in the panel: the focus stays.
            if (reply.status !== DrawingFault) selectSource(reply.source);
            if (!start) stopped = true;
            pendingFrame = false;
        }
        if (pendingFrame && !stopped) {
            pendingFrame = false;
            requestDrawing(false);
        }
    }

    // Esc and Stop end the drawing under way at once, without a message: the worker is
    // dropped, with whatever it was doing, and a new one takes its place.
    function cancelDrawing() {
        if (!drawing) return;
        endDrawing();
        pendingFrame = false;
        replaceWorker();
    }

    // Start, as the button: a new drawing of the panel's texts, sampled anew. The message
    // shown stays until then; keepMessage keeps it over the drawing (a refused link's).
    function start(keepMessage = false) {
        if (!keepMessage) byId('message').textContent = '';
        stopped = false;
        pendingFrame = false;
        cancelDrawing();
        lastStartTexts = panelTexts();
        requestDrawing(true);
    }

    // ---- Looking around ---------------------------------------------------------------------

    // The texts that a view change (a core call on the texts) gives, shown and drawn.
    function changeView(from, change) {
        if (stopped) return;
        byId('message').textContent = '';
        setCoreTexts(from);
        if (change() === 1) showTexts(coreTexts());
        requestDrawing(false);
    }

    const pointers = new Map(); // the pointers down on the picture: their start and now
    let gesture = null; // {kind: 'turn' | 'move' | 'pinch', texts, ...}

    function beginGesture(event) {
        const list = [...pointers.values()];
        stopped = false;
        if (list.length === 2) {
            gesture = {
                kind: 'pinch', texts: panelTexts(),
                distance: Math.hypot(list[0].x - list[1].x, list[0].y - list[1].y),
            };
        } else if (list.length === 1) {
            const move = event.shiftKey || event.button === 1;
            gesture = { kind: move ? 'move' : 'turn', texts: panelTexts(), x: event.clientX, y: event.clientY };
        }
    }

    function followGesture(event) {
        if (!gesture) return;
        if (gesture.kind === 'pinch') {
            const list = [...pointers.values()];
            if (list.length !== 2) return;
            const distance = Math.hypot(list[0].x - list[1].x, list[0].y - list[1].y);
            if (distance <= 0 || gesture.distance <= 0) return;
            // Fingers apart bring the surface nearer: a smaller window.
            const factor = gesture.distance / distance;
            changeView(gesture.texts, () => core._lp_scale_window(factor, PictureWidth, PictureHeight));
            return;
        }
        const dx = Math.round(event.clientX - gesture.x);
        const dy = Math.round(event.clientY - gesture.y);
        if (gesture.kind === 'turn')
            changeView(gesture.texts, () => core._lp_turn(-DegreesPerPixel * dx, DegreesPerPixel * dy));
        else
            changeView(gesture.texts, () => core._lp_move_window(dx, dy, PictureWidth, PictureHeight));
    }

    function attachGestures() {
        const canvas = byId('picture');
        canvas.addEventListener('pointerdown', (event) => {
            if (event.button === 2) return;
            try {
                canvas.setPointerCapture(event.pointerId);
            } catch (error) {
                // A pointer that is no longer down: the gesture goes on without the capture.
            }
            pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
            beginGesture(event);
            event.preventDefault();
        });
        canvas.addEventListener('pointermove', (event) => {
            if (!pointers.has(event.pointerId)) return;
            pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
            followGesture(event);
        });
        const release = (event) => {
            if (!pointers.delete(event.pointerId)) return;
            gesture = null;
            if (pointers.size > 0) beginGesture(event);
        };
        canvas.addEventListener('pointerup', release);
        canvas.addEventListener('pointercancel', release);

        let wheelUnits = 0;
        canvas.addEventListener('wheel', (event) => {
            event.preventDefault();
            // Pixels, lines or pages as notches; turning away from the user zooms in.
            const scale = [1.2, 40, 120][event.deltaMode] || 1.2;
            wheelUnits -= (event.deltaY || event.deltaX) * scale;
            const notches = Math.trunc(wheelUnits / WheelUnitsPerNotch);
            if (notches === 0) return;
            wheelUnits -= notches * WheelUnitsPerNotch;
            const factor = ZoomPerNotch ** -notches;
            if (event.shiftKey)
                changeView(panelTexts(), () => core._lp_scale_distance(factor));
            else
                changeView(panelTexts(), () => core._lp_scale_window(factor, PictureWidth, PictureHeight));
        }, { passive: false });

        canvas.addEventListener('keydown', (event) => {
            const turns = { ArrowLeft: [1, 0], ArrowRight: [-1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
            const zooms = { '+': 1, '=': 1, '-': -1 };
            let change = null;
            if (event.key in turns) {
                const [h, v] = turns[event.key];
                change = () => core._lp_turn(DegreesPerKey * h, DegreesPerKey * v);
            } else if (event.key in zooms) {
                const factor = ZoomPerNotch ** -zooms[event.key];
                change = () => core._lp_scale_window(factor, PictureWidth, PictureHeight);
            } else if (event.key === 'Home') {
                change = () => 1;
            }
            if (!change) return;
            event.preventDefault();
            stopped = false;
            let texts = panelTexts();
            if (event.key === 'Home') texts = homeTexts(texts);
            changeView(texts, change);
        });
    }

    // Back to the angles, distance and window of the last Start.
    function homeTexts(texts) {
        if (!lastStartTexts) return texts;
        const view = ['EditAlfa', 'EditBeta', 'EditD', 'EditX1', 'EditX2', 'EditY1', 'EditY2'];
        return texts.map((text, index) => (view.includes(edits[index].id) ? lastStartTexts[index] : text));
    }

    // ---- Files, examples, the guide and links -----------------------------------------------

    function download(blob, name) {
        const url = URL.createObjectURL(blob);
        const anchor = document.createElement('a');
        anchor.href = url;
        anchor.download = name;
        document.body.append(anchor);
        anchor.click();
        anchor.remove();
        setTimeout(() => URL.revokeObjectURL(url), 1000);
    }

    function pictureBlob() {
        return new Promise((resolve) => byId('picture').toBlob(resolve, 'image/png'));
    }

    // The scene's choices and objects as the worker takes them with a request; null when the
    // core does not take them (its message shown).
    function sceneForWorker() {
        const objects = takeChoices() ? takeObjects() : null;
        return objects && { texts: panelTexts(), choices: coreChoices(), objects };
    }

    // SVG and PDF are drawn anew by the worker, from the shapes of the painting.
    function saveVector(word, mime) {
        const scene = sceneForWorker();
        if (!scene) return;
        const id = nextRequest++;
        saves.set(id, true);
        worker.postMessage({
            type: 'save', id, format: tables.formats.indexOf(word), ...scene,
            width: PictureWidth, height: PictureHeight, name: `linpersp.${word}`, mime,
        });
    }

    // The sampled surfaces' (and curves') triangles as a 3D file (the format's place in the
    // core's table), written by the worker.
    function saveSurface(format, name) {
        const scene = sceneForWorker();
        if (!scene) return;
        const id = nextRequest++;
        saves.set(id, true);
        worker.postMessage({
            type: 'saveSurface', id, format, ...scene, name, mime: 'application/octet-stream',
        });
    }

    function finishSave(reply) {
        if (!saves.delete(reply.id)) return;
        if (reply.outOfMemory && !drawing) replaceWorker();
        if (!reply.written) {
            showMessage(reply.message);
            return;
        }
        download(new Blob([reply.bytes], { type: reply.mime }), reply.name);
    }

    async function copyPicture() {
        try {
            const blob = await pictureBlob();
            await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
        } catch (error) {
            showMessage('The picture could not be copied: use Save PNG instead.');
        }
    }

    // The link to the panel's texts, the choices and the objects; null when the core does
    // not take the choices or objects, or the link would be too long to be opened.
    function linkHere() {
        setCoreTexts(panelTexts());
        if (!takeChoices() || !takeObjects()) return null;
        core._lp_share_fragment();
        const fragment = result();
        if (encoder.encode(fragment).length > tables.maxLinkBytes) {
            showMessage('The scene is too large for a link (more than 16 KB): save it as a scene file.');
            return null;
        }
        const base = location.href.split('#')[0];
        return fragment ? `${base}#${fragment}` : base;
    }

    async function copyLink() {
        const link = linkHere();
        if (link === null) return;
        const field = byId('LinkText');
        field.value = link;
        byId('link').hidden = false;
        try {
            await navigator.clipboard.writeText(link);
        } catch (error) {
            field.focus();
            field.select();
        }
    }

    // The texts and choices a link's fragment gives, drawn; a malformed link is refused and
    // the texts and choices stay as they are.
    function openLink() {
        const fragment = location.hash.replace(/^#/, '');
        if (!fragment) return false;
        const bytes = encoder.encode(fragment);
        if (bytes.length > tables.maxLinkBytes) {
            showMessage("The link's scene was not opened: it is longer than 16 KB.");
            return false;
        }
        const read = withBytes(bytes, (pointer, length) => core._lp_read_share_fragment(pointer, length));
        if (read !== 1) {
            showMessage(`The link's scene was not opened: ${result()}.`);
            return false;
        }
        showScene();
        return true;
    }

    // The scene that the page's core holds (from a link, a scene file, an example) shown.
    function showScene() {
        showTexts(coreTexts());
        showChoices(coreChoices());
        showObjects(coreObjects());
    }

    async function openScene(file) {
        const bytes = new Uint8Array(await file.arrayBuffer());
        const name = encoder.encode(file.name);
        const read = withBytes(bytes, (pointer, length) =>
            withBytes(name, (namePointer, nameLength) => core._lp_read_scene(pointer, length, namePointer, nameLength)));
        if (read !== 1) {
            showMessage(result());
            return;
        }
        showScene();
        start();
    }

    function saveScene() {
        setCoreTexts(panelTexts());
        if (!takeChoices() || !takeObjects()) return;
        core._lp_scene_text();
        download(new Blob([result()], { type: 'text/plain' }), 'linpersp.scene');
    }

    // The example's scene, with the grid, mesh and shading chosen (as far as the core takes
    // them), drawn.
    function chooseExample(index) {
        setCoreChoices(choiceTexts());
        core._lp_choose_example(index);
        showScene();
        start();
    }

    // The guide is the core's text in a few HTML elements; only those elements and their
    // text are taken over, nothing else of the markup.
    function buildGuide() {
        const allowed = new Set(['H3', 'P', 'B', 'TABLE', 'TBODY', 'TR', 'TD']);
        const parsed = new DOMParser().parseFromString(tables.guide, 'text/html');
        const copy = (node) => {
            if (node.nodeType === Node.TEXT_NODE) return document.createTextNode(node.textContent);
            if (node.nodeType !== Node.ELEMENT_NODE) return null;
            const element = allowed.has(node.tagName) ? document.createElement(node.tagName) : document.createDocumentFragment();
            for (const child of node.childNodes) {
                const copied = copy(child);
                if (copied) element.append(copied);
            }
            return element;
        };
        const target = byId('GuideText');
        for (const child of parsed.body.childNodes) {
            const copied = copy(child);
            if (copied) target.append(copied);
        }
        byId('GuideTitle').textContent = tables.guideTitle;
    }

    function attachToolbar() {
        const examples = byId('Examples');
        tables.examples.forEach((name, index) => {
            const option = document.createElement('option');
            option.value = String(index);
            option.textContent = name;
            examples.append(option);
        });
        examples.addEventListener('change', () => {
            if (examples.value !== '') chooseExample(Number(examples.value));
            examples.value = '';
        });
        byId('Stop').addEventListener('click', cancelDrawing);
        byId('OpenScene').addEventListener('click', () => byId('SceneFile').click());
        byId('SceneFile').addEventListener('change', (event) => {
            const [file] = event.target.files;
            if (file) openScene(file);
            event.target.value = '';
        });
        byId('SaveScene').addEventListener('click', saveScene);
        byId('SavePng').addEventListener('click', async () => download(await pictureBlob(), 'linpersp.png'));
        byId('SaveSvg').addEventListener('click', () => saveVector('svg', 'image/svg+xml'));
        byId('SavePdf').addEventListener('click', () => saveVector('pdf', 'application/pdf'));
        byId('CopyPicture').addEventListener('click', copyPicture);
        byId('CopyLink').addEventListener('click', copyLink);
        byId('Guide').addEventListener('click', () => byId('GuideDialog').showModal());
        byId('CloseGuide').addEventListener('click', () => byId('GuideDialog').close());
        document.addEventListener('keydown', (event) => {
            if (event.key === 'Escape' && drawing) {
                event.preventDefault();
                cancelDrawing();
            }
        });
        window.addEventListener('hashchange', () => start(!openLink()));
    }

    async function main() {
        // The worker compiles its instance while the page compiles its own.
        startWorker();
        core = await createLinpersp({ instantiateWasm: instantiating(await code()) });
        performance.mark('linpersp:core-ready');
        core._lp_tables();
        tables = JSON.parse(result());
        buildPanel();
        buildChoices();
        buildObjects();
        buildGuide();
        attachGestures();
        attachToolbar();
        start(!openLink());
    }

    code(); // the download and compilation begin before anything else
    main();
})();
