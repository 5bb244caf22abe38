// The picture, as the page and its embed show it: the drawing worker (made from worker.js and
// the core's factory) and the requests it draws, the canvas at the size it takes on the screen
// in device pixels, and the gestures that change the view, in CSS pixels.
'use strict';

const linperspPicture = (() => {
    const BusyDelay = 333; // milliseconds before a drawing shows that it is busy
    const MaxSide = 2048; // device pixels a side at most
    const PanelSide = 500; // the pixels of the panel's own picture, in which a move is counted
    const DegreesPerPixel = 0.5;
    const DegreesPerKey = 5;
    const ZoomPerNotch = 1.25;
    const WheelUnitsPerNotch = 120; // as a desktop wheel notch: 120 eighths of a degree

    const DrawingFinished = 0;
    const DrawingFault = 2;
    const DrawingBadNumber = 3;
    const DrawingOutOfMemory = 4;

    // The picture on the canvas. host gives what is drawn and shows the outcome:
    //   scene(): {texts, choices, objects} for the worker, or null when the core refuses the
    //            scene (host shows why);
    //   texts(), showTexts(texts): the panel's texts, and new ones after a change of view;
    //   homeTexts(texts): the texts that Home goes back to;
    //   clearMessage(), showMessage(text, problem), selectSource(source): a drawing's message
    //            with the line under it about the formula it names ('' for none);
    //   busy(drawing, long): a drawing under way, and whether it has taken long;
    //   firstPicture(): the first picture shown;
    //   saved(reply): a file that the worker wrote; failed(): the worker stopped on an error;
    //   animation(reply): an animation's progress, frame or end, and workerReplaced(): what the
    //            worker did is dropped (the page's only).
    // A drawing asked for before the picture has room on the screen waits for it.
    function create(canvas, host) {
        const core = linperspCore.module;
        let worker = null;
        let nextRequest = 1;
        let drawing = null; // the drawing under way: {id, start, busyTimer}
        let pendingFrame = false; // a new view asked for while a drawing ran
        let stopped = false; // after a frame that ended with a message, until the next press
        let shown = false; // the canvas has shown a drawing
        let asked = null; // the size of the last drawing asked of the worker
        let size = null; // {width, height} in device pixels, {cssWidth, cssHeight}
        let waiting = null; // a drawing asked for while the picture had no room: true for Start
        let shownVersion = 0; // the version of the worker's pixels that the canvas shows; 0 none

        // ---- The worker -----------------------------------------------------------------

        function startWorker() {
            worker = linperspCore.worker((event) => receive(event.data), (event) => workerFailed(event.message));
        }

        function receive(reply) {
            if (reply.type === 'progress') {
                if (drawing) showPixels(reply);
            } else if (reply.type === 'drawn') {
                if (drawing && reply.id === drawing.id) finishDrawing(reply);
            } else if (reply.type === 'ready') {
                performance.mark('linpersp:worker-ready');
            } else if (reply.type === 'saved') {
                if (reply.outOfMemory && !drawing) replaceWorker();
                host.saved(reply);
            } else if (reply.type.startsWith('animation') && host.animation) {
                host.animation(reply);
            }
        }

        // The worker's code stopped on an error of its own (a trap, memory the browser would
        // not give): what it was doing ends with the error shown, and a new worker takes its
        // place.
        function workerFailed(text) {
            if (drawing) endDrawing();
            pendingFrame = false;
            host.showMessage(`The drawing stopped: ${text}`);
            host.failed();
            replaceWorker();
        }

        function replaceWorker() {
            worker.terminate();
            shownVersion = 0;
            if (host.workerReplaced) host.workerReplaced();
            startWorker();
        }

        // The pixels onto the canvas: where it shows the version that a drawing's rows changed
        // from, those rows alone.
        function showPixels(reply) {
            if (canvas.width !== reply.width || canvas.height !== reply.height) {
                canvas.width = reply.width;
                canvas.height = reply.height;
                shownVersion = 0;
            }
            const image = new ImageData(new Uint8ClampedArray(reply.pixels), reply.width, reply.height);
            const context = canvas.getContext('2d');
            if (reply.rows && shownVersion !== 0 && reply.since === shownVersion) {
                const [first, last] = reply.rows;
                if (first <= last) context.putImageData(image, 0, 0, 0, first, reply.width, last - first + 1);
            } else {
                context.putImageData(image, 0, 0);
            }
            shownVersion = reply.version || 0;
            shown = true;
            // The buffer goes back to the worker for the next picture.
            worker.postMessage({ type: 'spare', pixels: reply.pixels, version: reply.version }, [reply.pixels]);
        }

        // ---- Drawings -------------------------------------------------------------------

        // Asks the worker for a drawing of the scene at the picture's size: Start samples
        // anew, a new view reuses each object's sampling where its texts are the same. One at
        // a time; a view asked for meanwhile waits, the newest only. A scene that the core does
        // not take draws nothing. Nothing either while the picture has no room.
        function request(start) {
            if (drawing) {
                if (!start) pendingFrame = true;
                return;
            }
            if (!hasRoom()) {
                waiting = waiting === true || start;
                return;
            }
            const scene = host.scene();
            if (!scene) {
                stopped = true;
                return;
            }
            const id = nextRequest++;
            performance.mark(`linpersp:request:${id}`);
            drawing = { id, start, busyTimer: setTimeout(() => host.busy(true, true), BusyDelay) };
            host.busy(true, false);
            const { width, height } = size;
            asked = { width, height };
            const texts = linperspCore.textsForSize(scene.texts, width, height);
            worker.postMessage({ type: 'draw', id, start, ...scene, texts, width, height, shown: shownVersion });
        }

        function endDrawing() {
            clearTimeout(drawing.busyTimer);
            host.busy(false, false);
            drawing = null;
        }

        function finishDrawing(reply) {
            const { id, start } = drawing;
            const drawn = reply.status !== DrawingBadNumber && reply.status !== DrawingOutOfMemory;
            if (drawn) showPixels(reply);
            // A module's memory never shrinks: a new worker gives back what the failed one took.
            if (reply.status === DrawingOutOfMemory) replaceWorker();
            performance.measure('linpersp:draw', `linpersp:request:${id}`);
            if (!performance.getEntriesByName('linpersp:first-picture').length) {
                performance.mark('linpersp:first-picture');
                host.firstPicture();
            }
            performance.clearMarks(`linpersp:request:${id}`);
            endDrawing();
            if (reply.status !== DrawingFinished) {
                host.showMessage(reply.message, reply.problem);
                // A fault is no text's fault, as in the panel: the focus stays.
                if (reply.status !== DrawingFault) host.selectSource(reply.source);
                if (!start) stopped = true;
                pendingFrame = false;
            }
            if (pendingFrame && !stopped) {
                pendingFrame = false;
                request(false);
            }
        }

        // Esc and Stop end the drawing under way at once, without a message: the worker is
        // dropped, with whatever it was doing, and a new one takes its place.
        function cancel() {
            if (!drawing) return;
            endDrawing();
            pendingFrame = false;
            replaceWorker();
        }

        // Start, as the button: a new drawing, sampled anew.
        function start() {
            stopped = false;
            pendingFrame = false;
            cancel();
            request(true);
        }

        // A new view of what is shown (a changed choice or object): drawn at once, the drawing
        // under way dropped.
        function redraw() {
            stopped = false;
            pendingFrame = false;
            cancel();
            request(false);
        }

        // A changed object's field: drawn as a new view would be.
        function update() {
            stopped = false;
            request(false);
        }

        // ---- The size -------------------------------------------------------------------

        // The canvas is drawn at the size it takes in device pixels, as the browser counts
        // them where it can, so that nothing scales the picture; at most MaxSide a side, the
        // stylesheet's --max-side holding it there in CSS pixels.
        function limitSide() {
            document.documentElement.style.setProperty('--max-side', `${MaxSide / devicePixelRatio}px`);
        }

        // The picture's side in device pixels: the browser's count where it gives one that
        // agrees with the ratio (an emulated screen's may not), else the CSS pixels times it.
        function devicePixels(counted, css) {
            const ratio = devicePixelRatio;
            const side = counted !== undefined && Math.abs(counted - css * ratio) <= 1 ? counted : Math.round(css * ratio);
            return Math.min(side, MaxSide);
        }

        function measured(entry) {
            const box = entry.contentBoxSize[0];
            const device = entry.devicePixelContentBoxSize ? entry.devicePixelContentBoxSize[0] : {};
            return {
                width: devicePixels(device.inlineSize, box.inlineSize),
                height: devicePixels(device.blockSize, box.blockSize),
                cssWidth: box.inlineSize, cssHeight: box.blockSize, ratio: devicePixelRatio,
            };
        }

        // A new size draws a new view once the frame's layout is done, also while the first
        // drawing is under way (the page's layout may settle meanwhile); the drawings of a
        // window dragged wider come one at a time, the newest size last.
        let sizeFrame = 0;

        function hasRoom() {
            return size !== null && size.width > 0 && size.height > 0;
        }

        function resized(next) {
            const changed = !size || next.width !== size.width || next.height !== size.height;
            size = next;
            if (waiting !== null && hasRoom()) {
                const startAsked = waiting;
                waiting = null;
                request(startAsked);
                return;
            }
            if (!changed || !asked || sizeFrame) return;
            sizeFrame = requestAnimationFrame(() => {
                sizeFrame = 0;
                if (size.width !== asked.width || size.height !== asked.height) request(false);
            });
        }

        function observeSize() {
            limitSide();
            const observer = new ResizeObserver((entries) => resized(measured(entries[entries.length - 1])));
            try {
                observer.observe(canvas, { box: 'device-pixel-content-box' });
            } catch (error) {
                observer.observe(canvas); // a browser without device pixels' boxes
            }
            // A new ratio (a zoom, another screen): the box in CSS pixels may stay, the device
            // pixels do not. Where the browser measures the canvas anew, it has done so by the
            // next frame.
            const watchRatio = () => {
                matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
                    limitSide();
                    requestAnimationFrame(() => {
                        if (!size || size.ratio === devicePixelRatio) return;
                        resized({
                            ...size, ratio: devicePixelRatio,
                            width: devicePixels(undefined, size.cssWidth),
                            height: devicePixels(undefined, size.cssHeight),
                        });
                    });
                    watchRatio();
                }, { once: true });
            };
            watchRatio();
        }

        // ---- Looking around -------------------------------------------------------------

        // The texts that a view change (a core call on the texts) gives, shown and drawn; none
        // before the picture has a size.
        function changeView(from, change) {
            if (stopped || !size) return;
            host.clearMessage();
            linperspCore.setTexts(from);
            if (change() === 1) host.showTexts(linperspCore.texts(from.length));
            request(false);
        }

        // The texts keep the panel's square proportions whatever the picture's (a drawing not
        // square derives its own top edge), so that moves count alike in both directions. Such
        // a picture is scaled about its own middle: its top edge derived first.
        function scaleWindow(factor) {
            if (size.width !== size.height) core()._lp_derive_y2(size.width, size.height);
            return core()._lp_scale_window(factor, PanelSide, PanelSide);
        }

        // A drag of dx, dy CSS pixels moves the window by as much of the picture's width: the
        // core counts a move in pixels of the panel's 500 x 500.
        function moveWindow(dx, dy) {
            const scale = PanelSide / Math.max(1, size.cssWidth);
            return core()._lp_move_window(Math.round(dx * scale), Math.round(dy * scale), PanelSide, PanelSide);
        }

        const pointers = new Map(); // the pointers down on the picture: their start and now
        let gesture = null; // {kind: 'turn' | 'move' | 'pinch', texts, ...}

        function beginGesture(event) {
            const list = [...pointers.values()];
            stopped = false;
            if (list.length === 2) {
                gesture = {
                    kind: 'pinch', texts: host.texts(),
                    distance: Math.hypot(list[0].x - list[1].x, list[0].y - list[1].y),
                };
            } else if (list.length === 1) {
                const move = event.shiftKey || event.button === 1;
                gesture = { kind: move ? 'move' : 'turn', texts: host.texts(), x: event.clientX, y: event.clientY };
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
                changeView(gesture.texts, () => scaleWindow(factor));
                return;
            }
            const dx = Math.round(event.clientX - gesture.x);
            const dy = Math.round(event.clientY - gesture.y);
            if (gesture.kind === 'turn')
                changeView(gesture.texts, () => core()._lp_turn(-DegreesPerPixel * dx, DegreesPerPixel * dy));
            else
                changeView(gesture.texts, () => moveWindow(dx, dy));
        }

        function attachPointers() {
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
        }

        function attachWheel() {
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
                    changeView(host.texts(), () => core()._lp_scale_distance(factor));
                else
                    changeView(host.texts(), () => scaleWindow(factor));
            }, { passive: false });
        }

        function attachKeys() {
            canvas.addEventListener('keydown', (event) => {
                const turns = { ArrowLeft: [1, 0], ArrowRight: [-1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
                const zooms = { '+': 1, '=': 1, '-': -1 };
                let change = null;
                if (event.key in turns) {
                    const [h, v] = turns[event.key];
                    change = () => core()._lp_turn(DegreesPerKey * h, DegreesPerKey * v);
                } else if (event.key in zooms) {
                    const factor = ZoomPerNotch ** -zooms[event.key];
                    change = () => scaleWindow(factor);
                } else if (event.key === 'Home') {
                    change = () => 1;
                }
                if (!change) return;
                event.preventDefault();
                stopped = false;
                let texts = host.texts();
                if (event.key === 'Home') texts = host.homeTexts(texts);
                changeView(texts, change);
            });
        }

        // The worker (made when the page began to load) makes its instance while the page makes
        // its own; the size is measured meanwhile.
        startWorker();
        observeSize();
        attachPointers();
        attachWheel();
        attachKeys();

        // Whatever the worker does (a drawing, an animation, a file) ends at once, without a
        // message, and a new worker takes its place.
        function abandon() {
            if (drawing) endDrawing();
            pendingFrame = false;
            replaceWorker();
        }

        return {
            start, redraw, update, cancel, abandon,
            drawing: () => drawing !== null,
            shown: () => shown,
            // A request for the worker that is no drawing (a file to save).
            post: (message) => {
                const id = nextRequest++;
                worker.postMessage({ ...message, id });
                return id;
            },
        };
    }

    return { create };
})();
