// The page: lays out the control panel, the scene's parameters' sliders and the added objects'
// forms from the core's tables, and forwards clicks and keys; the picture, its worker and its
// gestures are picture.js's, the calls into the core core.js's, which the embed shares.
// Everything it computes, the core computes: the texts of a changed view, the derived top edge,
// the drawing's choices, the objects' defaults, names and checks, the parameters' names,
// numbers and ranges, scene files, share links.
'use strict';

(() => {
    const PictureWidth = 500; // the panel's picture, for which it derives the top edge
    const PictureHeight = 500;

    const encoder = new TextEncoder();
    const byId = (id) => document.getElementById(id);
    const {
        result, withBytes, setChoices: setCoreChoices, choices: coreChoices, encodeObjects,
        setObjects: setCoreObjects, objects: coreObjects,
    } = linperspCore;

    let core = null; // the page's own instance of the core, for the texts
    let tables = null;
    let edits = []; // the inputs, in the order of the core's table
    let picture = null; // the picture and its worker
    let lastStartTexts = null;
    const saves = new Map(); // save requests under way, by id

    const coreTexts = () => linperspCore.texts(edits.length);
    const setCoreTexts = linperspCore.setTexts;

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
        if (!picture.shown()) return;
        clearMessage();
        picture.redraw();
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
        if (!picture.shown()) return;
        clearMessage();
        picture.update();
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

    // ---- The scene's parameters: a slider each -----------------------------------------------

    // The parameters' rows, in the scene's order: {row, range, number, remove} each. The page's
    // core holds the parameters; the rows show them.
    let parameterRows = [];

    // A changed parameter draws the picture shown anew, one drawing at a time as a drag's: the
    // newest value waits for the drawing under way.
    function parametersChanged() {
        if (!picture.shown()) return;
        clearMessage();
        picture.update();
    }

    // A value set by hand pauses the parameter being played.
    function setParameterByHand(index, text) {
        if (playing && playing.index === index) pausePlay();
        setParameter(index, text);
    }

    // The value of the parameter at the index from the slider's or the typed text, as the core
    // reads it. A value it refuses is told, and the old one stays, shown again (selected where
    // it was typed and the field keeps the focus).
    function setParameter(index, text) {
        const row = parameterRows[index];
        const before = linperspCore.parameters()[index].value;
        const refusal = linperspCore.setParameterValue(index, text);
        const { value } = linperspCore.parameters()[index];
        row.number.value = value;
        if (refusal) {
            showMessage(refusal);
            if (document.activeElement === row.number) row.number.select();
            return;
        }
        if (document.activeElement !== row.range) row.range.value = value;
        if (value !== before) parametersChanged();
    }

    // One parameter's row: its name, a slider over its range by its step, a field for its
    // value, and Remove.
    function parameterRow(parameter, index) {
        const prefix = `Parameter${index + 1}`;
        const row = document.createElement('div');
        row.className = 'parameter';
        row.id = prefix;
        row.setAttribute('role', 'group');
        row.setAttribute('aria-label', `Parameter ${parameter.name}`);
        const name = document.createElement('label');
        name.htmlFor = `${prefix}-range`;
        name.textContent = parameter.name;
        const range = document.createElement('input');
        range.type = 'range';
        range.id = `${prefix}-range`;
        range.min = parameter.min;
        range.max = parameter.max;
        range.step = parameter.slider;
        range.value = parameter.value;
        range.setAttribute('aria-description', `from ${parameter.min} to ${parameter.max}`);
        range.addEventListener('input', () => setParameterByHand(index, range.value));
        const number = document.createElement('input');
        number.type = 'text';
        number.id = `${prefix}-value`;
        number.value = parameter.value;
        number.inputMode = 'decimal';
        number.spellcheck = false;
        number.autocomplete = 'off';
        number.setAttribute('aria-label', `${parameter.name}, value from ${parameter.min} to ${parameter.max}`);
        number.addEventListener('change', () => setParameterByHand(index, number.value));
        number.addEventListener('keydown', (event) => {
            if (event.key !== 'Enter') return;
            event.preventDefault();
            setParameterByHand(index, number.value);
        });
        const remove = document.createElement('button');
        remove.type = 'button';
        remove.id = `${prefix}-remove`;
        remove.className = 'remove';
        remove.textContent = 'Remove';
        remove.setAttribute('aria-label', `Remove parameter ${parameter.name}`);
        remove.addEventListener('click', () => removeParameter(index));
        row.append(name, range, number, remove);
        return { row, range, number, remove };
    }

    // The parameters that the page's core holds shown, a row each, and offered to be played.
    function showParameters() {
        pausePlay();
        const parameters = linperspCore.parameters();
        parameterRows = parameters.map(parameterRow);
        byId('ParameterList').replaceChildren(...parameterRows.map((row) => row.row));
        offerParameters(byId('PlayParameter'), parameters);
        byId('Play').hidden = parameters.length === 0;
        if (!byId('AnimationForm').hidden) offerAnimationParameters();
    }

    // ---- Playing a parameter: min to max and back, the slider moved each frame -------------

    let playing = null; // {index, seconds, begun, frame}

    // Where in its cycle a value stands, rising: 0 at the minimum, 0.5 at the maximum.
    function phaseOf(parameter) {
        const [value, min, max] = [parameter.value, parameter.min, parameter.max].map(Number);
        return max > min ? (value - min) / (max - min) / 2 : 0;
    }

    // Each frame moves the slider to where the cycle stands, on its steps (the slider's own
    // rounding), and sets the value as the slider does: the drawings follow one at a time.
    function playFrame(now) {
        const { index, seconds, begun } = playing;
        const row = parameterRows[index];
        const phase = (Math.max(0, now - begun) / 1000 / seconds) % 1; // a frame may begin before
        const rising = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
        const [min, max] = [Number(row.range.min), Number(row.range.max)];
        row.range.value = String(min + (max - min) * rising);
        setParameter(index, row.range.value);
        if (playing) playing.frame = requestAnimationFrame(playFrame);
    }

    function startPlay() {
        const index = Number(byId('PlayParameter').value);
        const text = byId('PlaySeconds').value.trim();
        const seconds = Number(text);
        if (!parameterRows[index]) return;
        if (text === '' || !(seconds > 0) || !Number.isFinite(seconds)) {
            showMessage(`The seconds to play: not a number more than 0: '${text}'`);
            return;
        }
        const phase = phaseOf(linperspCore.parameters()[index]);
        const begun = performance.now() - phase * seconds * 1000;
        playing = { index, seconds, begun, frame: requestAnimationFrame(playFrame) };
        byId('PlayButton').textContent = 'Pause';
    }

    // The value stays where it is; the drawing of it goes on.
    function pausePlay() {
        if (!playing) return;
        cancelAnimationFrame(playing.frame);
        playing = null;
        byId('PlayButton').textContent = 'Play';
    }

    // A new parameter from the fields; a name or number the core refuses is told, and nothing
    // changes.
    function addParameter() {
        const field = (id) => byId(`NewParameter${id}`).value;
        const refusal = linperspCore.addParameter(field('Name'), field('Value'), field('Min'), field('Max'));
        if (refusal) {
            showMessage(refusal);
            return;
        }
        byId('NewParameterName').value = '';
        showParameters();
        parameterRows[parameterRows.length - 1].range.focus();
        parametersChanged();
    }

    // The parameter's row goes; the focus to the Remove button that takes its place, or the
    // row's before it, or the name of a new one.
    function removeParameter(index) {
        core._lp_remove_parameter(index);
        showParameters();
        const next = parameterRows[Math.min(index, parameterRows.length - 1)];
        (next ? next.remove : byId('NewParameterName')).focus();
        parametersChanged();
    }

    function buildParameters() {
        byId('PlayButton').addEventListener('click', () => (playing ? pausePlay() : startPlay()));
        byId('PlayParameter').addEventListener('change', pausePlay);
        byId('AddParameter').addEventListener('submit', (event) => {
            event.preventDefault();
            addParameter();
        });
    }

    // ---- Messages ---------------------------------------------------------------------------

    // A message is shown at once where none is; one that replaces another is set in the next
    // frame, the field cleared meanwhile, so that a repeated message is announced again.
    let messageFrame = 0;

    // A drawing's message about a formula has a line under it, on its own, that says where in
    // which formula and what is wrong; any other message has none.
    function showMessage(text, problem = '') {
        const message = byId('message');
        const line = byId('MessageProblem');
        cancelAnimationFrame(messageFrame);
        const show = () => {
            message.textContent = text;
            line.textContent = problem;
            line.hidden = !problem;
        };
        if (!message.textContent) {
            show();
            return;
        }
        clearMessage();
        messageFrame = requestAnimationFrame(show);
    }

    function clearMessage() {
        byId('message').textContent = '';
        byId('MessageProblem').textContent = '';
        byId('MessageProblem').hidden = true;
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

    // ---- The picture -------------------------------------------------------------------------

    // The scene for the worker: the panel's texts, the choices, the objects and the parameters
    // (the page's core holds them); null when the core does not take the choices or objects
    // (its message shown).
    function sceneForWorker() {
        const objects = takeChoices() ? takeObjects() : null;
        const parameters = linperspCore.encodeParameters(linperspCore.parameters());
        return objects && { texts: panelTexts(), choices: coreChoices(), objects, parameters };
    }

    function setBusy(drawing, long) {
        byId('Stop').hidden = !drawing;
        byId('busy').hidden = !long;
        byId('picture').classList.toggle('busy', long);
    }

    // Start, as the button: a new drawing of the panel's texts, sampled anew. The message
    // shown stays until then; keepMessage keeps it over the drawing (a refused link's).
    function start(keepMessage = false) {
        if (!keepMessage) clearMessage();
        lastStartTexts = panelTexts();
        picture.start();
    }

    function createPicture() {
        picture = linperspPicture.create(byId('picture'), {
            scene: sceneForWorker,
            texts: panelTexts,
            showTexts,
            homeTexts,
            clearMessage,
            // A drawing that ends with a message pauses what is played.
            showMessage: (text, problem) => {
                pausePlay();
                showMessage(text, problem);
            },
            selectSource,
            busy: setBusy,
            firstPicture: linperspOffline.register,
            saved: finishSave,
            failed: () => saves.clear(),
            animation: animationReply,
            workerReplaced: stopAnimation,
        });
    }

    // Back to the angles, distance and window of the last Start.
    function homeTexts(texts) {
        if (!lastStartTexts) return texts;
        const view = ['EditAlfa', 'EditBeta', 'EditD', 'EditX1', 'EditX2', 'EditY1', 'EditY2'];
        return texts.map((text, index) => (view.includes(edits[index].id) ? lastStartTexts[index] : text));
    }

    // ---- Saving an animation: a parameter moved from FROM to TO over FRAMES frames ----------

    const FrameMilliseconds = 50; // a video's frames, 20 a second as a GIF's
    let animation = null; // the animation under way: {id, format, recording}

    function toggleAnimationForm() {
        const form = byId('AnimationForm');
        form.hidden = !form.hidden;
        byId('SaveAnimation').setAttribute('aria-expanded', String(!form.hidden));
        if (!form.hidden) offerAnimationParameters();
    }

    // The scene's parameters offered, the one chosen kept where it still is one.
    function offerAnimationParameters() {
        if (!offerParameters(byId('AnimationParameter'), linperspCore.parameters()))
            showAnimationRange();
    }

    // The parameters' names as the choices of a select, the one chosen kept where it still is
    // one: whether it was.
    function offerParameters(select, parameters) {
        const chosen = select.value;
        select.replaceChildren(...parameters.map((parameter, index) => {
            const option = document.createElement('option');
            option.value = String(index);
            option.textContent = parameter.name;
            return option;
        }));
        const kept = Boolean(chosen) && Number(chosen) < parameters.length;
        if (kept) select.value = chosen;
        return kept;
    }

    // FROM and TO at the chosen parameter's minimum and maximum.
    function showAnimationRange() {
        const parameter = linperspCore.parameters()[Number(byId('AnimationParameter').value)];
        byId('AnimationFrom').value = parameter ? parameter.min : '';
        byId('AnimationTo').value = parameter ? parameter.max : '';
    }

    function showAnimationProgress(done, frames) {
        const progress = byId('AnimationProgress');
        progress.max = frames;
        progress.value = done;
        byId('AnimationStatus').textContent = `${done} of ${frames} frames`;
    }

    function setAnimationBusy(busy) {
        byId('AnimationSave').disabled = busy;
        byId('AnimationStop').hidden = !busy;
        byId('AnimationProgress').hidden = !busy;
        if (!busy) byId('AnimationStatus').textContent = '';
    }

    // The worker checks the form's values (the core's checks) and draws the frames at the
    // panel's picture size: a GIF it writes itself, a video the page records.
    function saveAnimation() {
        if (animation) return;
        if (!linperspCore.parameters().length) {
            showMessage('The scene has no parameter to animate: add one under the panel.');
            return;
        }
        const scene = sceneForWorker();
        if (!scene) return;
        clearMessage();
        const format = byId('AnimationFormat').value === 'webm' ? 'webm' : 'gif';
        if (format === 'webm' && !recorderType()) {
            showMessage('This browser cannot record a WebM video: save a GIF instead.');
            return;
        }
        const id = picture.post({
            type: 'animate', format, parameter: Number(byId('AnimationParameter').value),
            from: byId('AnimationFrom').value, to: byId('AnimationTo').value,
            frames: byId('AnimationFrames').value, ...scene, width: PictureWidth, height: PictureHeight,
        });
        animation = { id, format, recording: null };
        setAnimationBusy(true);
        byId('AnimationStatus').textContent = 'Drawing the frames…';
    }

    // Stop (or Esc) ends the animation under way, and nothing is saved.
    function stopAnimation() {
        if (!animation) return;
        const { format, recording } = animation;
        animation = null;
        if (recording && recording.recorder.state !== 'inactive') recording.recorder.stop();
        setAnimationBusy(false);
        if (format === 'gif') picture.abandon(); // the worker draws every frame in one go
    }

    function endAnimation() {
        animation = null;
        setAnimationBusy(false);
    }

    function animationReply(reply) {
        if (!animation || reply.id !== animation.id) return;
        if (reply.type === 'animationProgress') {
            showAnimationProgress(reply.done, reply.frames);
        } else if (reply.type === 'animationFrame') {
            recordFrame(reply);
        } else if (reply.type === 'animationEnded') {
            const { format, recording } = animation;
            endAnimation();
            if (recording && recording.recorder.state !== 'inactive') recording.recorder.stop();
            if (reply.outOfMemory) picture.abandon(); // a module's memory never shrinks
            if (!reply.written) showMessage(reply.message);
            else if (format === 'gif') download(new Blob([reply.bytes], { type: 'image/gif' }), 'linpersp.gif');
        }
    }

    function recorderType() {
        if (typeof MediaRecorder === 'undefined') return '';
        return ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm']
            .find((type) => MediaRecorder.isTypeSupported(type)) || '';
    }

    // A canvas of the frames' size, off the page, and the browser's recorder on its stream; a
    // frame goes into the stream when the page says so.
    function startRecording(width, height) {
        const canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        const stream = canvas.captureStream(0);
        const recorder = new MediaRecorder(stream, { mimeType: recorderType() });
        const chunks = [];
        recorder.addEventListener('dataavailable', (event) => {
            if (event.data.size > 0) chunks.push(event.data);
        });
        return { context: canvas.getContext('2d'), track: stream.getVideoTracks()[0], recorder, chunks };
    }

    // Each frame is in the video for FrameMilliseconds: the recorder runs while the frame is on
    // the canvas and pauses while the worker draws the next, so that the video's rate is fixed
    // however long a drawing takes.
    function recordFrame(reply) {
        const current = animation;
        const recording = current.recording || (current.recording = startRecording(reply.width, reply.height));
        const image = new ImageData(new Uint8ClampedArray(reply.pixels), reply.width, reply.height);
        recording.context.putImageData(image, 0, 0);
        if (recording.recorder.state === 'inactive') recording.recorder.start();
        else recording.recorder.resume();
        recording.track.requestFrame();
        showAnimationProgress(reply.frame + 1, reply.frames);
        setTimeout(() => {
            if (animation !== current) return;
            if (reply.frame + 1 < reply.frames) {
                recording.recorder.pause();
                picture.post({ type: 'animationNext', frame: reply.frame + 1 });
            } else {
                finishRecording(recording);
            }
        }, FrameMilliseconds);
    }

    function finishRecording(recording) {
        const { recorder, chunks } = recording;
        recorder.addEventListener('stop', () => {
            if (animation && animation.recording === recording) endAnimation();
            download(new Blob(chunks, { type: recorder.mimeType || 'video/webm' }), 'linpersp.webm');
        }, { once: true });
        recorder.stop();
    }

    function attachAnimation() {
        byId('SaveAnimation').addEventListener('click', toggleAnimationForm);
        byId('AnimationParameter').addEventListener('change', showAnimationRange);
        byId('AnimationForm').addEventListener('submit', (event) => {
            event.preventDefault();
            saveAnimation();
        });
        byId('AnimationStop').addEventListener('click', stopAnimation);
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

    // SVG and PDF are drawn anew by the worker, from the shapes of the painting.
    function saveVector(word, mime) {
        const scene = sceneForWorker();
        if (!scene) return;
        saves.set(picture.post({
            type: 'save', format: tables.formats.indexOf(word), ...scene,
            width: PictureWidth, height: PictureHeight, name: `linpersp.${word}`, mime,
        }), true);
    }

    // The sampled surfaces' (and curves') triangles as a 3D file (the format's place in the
    // core's table), written by the worker.
    function saveSurface(format, name) {
        const scene = sceneForWorker();
        if (!scene) return;
        saves.set(picture.post({
            type: 'saveSurface', format, ...scene, name, mime: 'application/octet-stream',
        }), true);
    }

    function finishSave(reply) {
        if (!saves.delete(reply.id)) return;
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

    // The fragment of a link to the panel's texts, the choices and the objects; null when the
    // core does not take the choices or objects, or the link would be too long to be opened.
    function fragmentHere() {
        setCoreTexts(panelTexts());
        if (!takeChoices() || !takeObjects()) return null;
        const fragment = linperspCore.linkFragment();
        if (encoder.encode(fragment).length > tables.maxLinkBytes) {
            showMessage('The scene is too large for a link (more than 16 KB): save it as a scene file.');
            return null;
        }
        return fragment;
    }

    // The address of the page (index.html, embed.html) beside this one with the fragment.
    function addressOf(page, fragment) {
        const base = page ? new URL(page, location.href).href : location.href.split('#')[0];
        return fragment ? `${base}#${fragment}` : base;
    }

    // The text shown in the field and copied, or selected for a copy by hand where the
    // clipboard is closed.
    async function offerCopy(text, fieldId, rowId) {
        const field = byId(fieldId);
        field.value = text;
        byId(rowId).hidden = false;
        try {
            await navigator.clipboard.writeText(text);
        } catch (error) {
            field.focus();
            field.select();
        }
    }

    function copyLink() {
        const fragment = fragmentHere();
        if (fragment !== null) offerCopy(addressOf('', fragment), 'LinkText', 'link');
    }

    // Characters that end or open something in an attribute's value, as entities.
    const attributeText = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;')
        .replace(/</g, '&lt;').replace(/>/g, '&gt;');

    // The markup that shows the picture of the scene in another page: the embed in a frame of
    // the page's picture's size.
    function copyEmbedCode() {
        const fragment = fragmentHere();
        if (fragment === null) return;
        const address = attributeText(addressOf('embed.html', fragment));
        offerCopy(`<iframe src="${address}" width="${PictureWidth}" height="${PictureHeight}" ` +
            'title="Lin. Perspective" loading="lazy"></iframe>', 'EmbedText', 'embed');
    }

    // The texts and choices a link's fragment gives, drawn; a malformed link is refused and
    // the texts and choices stay as they are.
    function openLink() {
        const fragment = location.hash.replace(/^#/, '');
        if (!fragment) return false;
        const refusal = linperspCore.readLink(fragment, tables.maxLinkBytes);
        if (refusal) {
            showMessage(refusal);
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
        showParameters();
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
    // text are taken over, nothing else of the markup. It is built when it is first opened:
    // the first picture does not wait for it.
    function buildGuide() {
        if (byId('GuideTitle').textContent) return;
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
        byId('Stop').addEventListener('click', () => {
            pausePlay();
            picture.cancel();
        });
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
        byId('CopyEmbed').addEventListener('click', copyEmbedCode);
        byId('Guide').addEventListener('click', () => {
            buildGuide();
            byId('GuideDialog').showModal();
        });
        byId('CloseGuide').addEventListener('click', () => byId('GuideDialog').close());
        document.addEventListener('keydown', (event) => {
            // Esc also pauses a parameter played, between its drawings too.
            if (event.key === 'Escape' && (picture.drawing() || playing)) {
                event.preventDefault();
                pausePlay();
                picture.cancel();
            }
            if (event.key === 'Escape' && animation) {
                event.preventDefault();
                stopAnimation();
            }
        });
        window.addEventListener('hashchange', () => start(!openLink()));
    }

    async function main() {
        createPicture();
        core = await linperspCore.create();
        performance.mark('linpersp:core-ready');
        tables = linperspCore.tables();
        buildPanel();
        buildChoices();
        buildObjects();
        buildParameters();
        attachToolbar();
        attachAnimation();
        start(!openLink());
    }

    main(); // the code's download and compilation began when core.js ran
})();
