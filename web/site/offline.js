// Keeps the site's files so that the page opens without a network once it
// has been loaded: the network first, the kept copy when it fails.
const store = "sprout-site";

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(store).then((cache) =>
      cache.addAll(["./", "index.html", "style.css", "page.js", "sprout.js", "sprout.wasm", "examples.json"]),
    ),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(store).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true })),
  );
});
