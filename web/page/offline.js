// The page as an installable web app, kept for use without network: its manifest, and the
// service worker (service-worker.js) that keeps the site. Served from a web server only: from
// disk there is neither, and nothing else changes.
'use strict';

const linperspOffline = (() => {
    // Called once the first picture is shown, so that none of this delays it.
    function register() {
        if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
        const manifest = document.createElement('link');
        manifest.rel = 'manifest';
        manifest.href = 'manifest.webmanifest';
        document.head.append(manifest);
        // The worker's own script is always asked of the server, so that an update is seen at
        // the next visit; a browser that refuses it (a private window) goes on without.
        navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' })
            .catch(() => {});
    }

    return { register };
})();
