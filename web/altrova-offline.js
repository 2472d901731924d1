// Installs the service worker (altrova-service-worker.js) that keeps the
// page's files for use with no network. Where the browser has none (an
// insecure origin, a private window of some browsers) the page works as
// before, online.
'use strict';

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('altrova-service-worker.js').catch(() => {});
}
