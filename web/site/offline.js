// Keeps the whole site, every example included, as it installs, so that the
// page opens without a network on the next visit whatever was opened on the
// first: the network first, the kept copy when it fails.
const store = "sprout-site";
const siteFiles = [
  "./",
  "index.html",
  "style.css",
  "page.js",
  "kept_plant.js",
  "worker.js",
  "sprout.js",
  "sprout.wasm",
  "favicon.png",
  "pako_deflate.min.js",
  "indexed_png.js",
  "omggif.js",
  "examples.json",
];

async function keepSite() {
  const cache = await caches.open(store);
  const listing = await (await fetch("examples.json", { cache: "no-store" })).json();
  const examples = listing.examples.map((name) => `examples/${encodeURIComponent(name)}.txt`);
  await cache.addAll([...siteFiles, ...examples]);
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepSite().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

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
