// The embed: the picture of a share link's scene alone, for a frame in another page, with the
// gestures that look around and a link that opens the full page with the scene as it is then.
// The link's fragment is read, and refused, as the page reads it.
'use strict';

(() => {
    const byId = (id) => document.getElementById(id);
    const ViewInputs = ['EditAlfa', 'EditBeta', 'EditD', 'EditX1', 'EditX2', 'EditY1', 'EditY2'];

    let tables = null;
    let texts = []; // the panel's texts: the link's, as the gestures change them
    let linkTexts = []; // the link's, for Home
    let picture = null;

    // A drawing's message, and under it the line about the formula it names ('' for none).
    function showMessage(text, problem = '') {
        const message = byId('message');
        message.textContent = text;
        message.hidden = !text;
        const line = byId('MessageProblem');
        line.textContent = problem;
        line.hidden = !problem;
    }

    // The texts drawn from now on, and the full page's link to the scene with them.
    function showTexts(changed) {
        texts = changed;
        linperspCore.setTexts(texts);
        const fragment = linperspCore.linkFragment();
        const page = new URL('index.html', location.href).href;
        byId('FullPage').href = fragment ? `${page}#${fragment}` : page;
    }

    // The scene for the worker: the texts, and the choices, objects and parameters that the
    // link gave;
    // null, with the message, when an object's field holds no value of its kind.
    function scene() {
        const core = linperspCore.module();
        if (core._lp_check_objects() !== 1) {
            showMessage(linperspCore.result());
            return null;
        }
        const objects = linperspCore.encodeObjects(linperspCore.objects());
        const parameters = linperspCore.encodeParameters(linperspCore.parameters());
        return { texts, choices: linperspCore.choices(), objects, parameters };
    }

    // Back to the angles, distance and window of the link.
    function homeTexts(from) {
        return from.map((text, index) => (ViewInputs.includes(tables.inputs[index].name) ? linkTexts[index] : text));
    }

    // The link's scene drawn; a refused link leaves the scene as it was, with its message.
    function openLink() {
        const fragment = location.hash.replace(/^#/, '');
        const refusal = fragment ? linperspCore.readLink(fragment, tables.maxLinkBytes) : '';
        showMessage(refusal);
        if (!refusal) {
            showTexts(linperspCore.texts(tables.inputs.length));
            linkTexts = texts;
        }
        picture.start();
    }

    async function main() {
        picture = linperspPicture.create(byId('picture'), {
            scene,
            texts: () => texts,
            showTexts,
            homeTexts,
            clearMessage: () => showMessage(''),
            showMessage,
            selectSource: () => {},
            busy: (drawing, long) => byId('picture').classList.toggle('busy', long),
            firstPicture: () => {},
            saved: () => {},
            failed: () => {},
        });
        await linperspCore.create();
        tables = linperspCore.tables();
        texts = tables.inputs.map((input) => input.default);
        linkTexts = texts;
        showTexts(texts);
        openLink();
        window.addEventListener('hashchange', openLink);
    }

    main(); // the code's download and compilation began when core.js ran
})();
