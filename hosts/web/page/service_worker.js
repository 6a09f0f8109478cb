// The page's offline copy. Installing caches every file of one build under that build's
// version; afterwards those files come from the cache, so the game starts with no network.
// A new build has a new version (stamp_service_worker.cmake writes it: a hash of every file
// listed), so the browser installs the new worker beside the old one, which then takes over
// and drops the old build's cache. A page already running keeps the files it loaded; the next
// visit starts the new build.
//
// Only the page's own files are answered; everything else (a game server named with
// ?server=) goes to the network untouched.
'use strict';

const kVersion = 'WINGBEAT_PAGE_VERSION';
const kFiles = ['WINGBEAT_PAGE_FILES'];
const kCachePrefix = 'wingbeat-';
const kCacheName = kCachePrefix + kVersion;
const kStartPage = 'index.html';

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(kCacheName)
      // Fresh from the server, not from the HTTP cache: the files of this build, together.
      .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith(kCachePrefix) && name !== kCacheName)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// The cached file a request stands for: the start page for every navigation (whatever its
// query), a listed file by its path; none for anything else.
function cachedFileOf(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  if (request.mode === 'navigate') return kStartPage;
  const file = url.pathname.slice(scope.pathname.length);
  return kFiles.includes(file) ? file : null;
}

self.addEventListener('fetch', (event) => {
  const file = cachedFileOf(event.request);
  if (!file) return;
  event.respondWith(
    caches
      .open(kCacheName)
      .then((cache) => cache.match(file))
      .then((cached) => cached || fetch(event.request)),
  );
});
