// Serves a folder of static files on the loopback interface only:
//   node web/serve.mjs DIR PORT
// Paths that would leave the folder, by name or through a symlink, and
// anything but GET and HEAD, are refused. Text, scripts, JSON and wasm go
// out compressed when the browser asks for brotli or gzip. A file that
// cannot be read is answered and the server goes on. Prints the address
// once it listens; fails when the port is taken.
import { createServer } from "node:http";
import { constants } from "node:fs";
import { open, realpath } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { pipeline } from "node:stream";
import { createBrotliCompress, createGzip, constants as zlib } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".gif": "image/gif",
  ".ico": "image/x-icon",
};

// Pictures other than SVG are compressed already.
function compressible(type) {
  return /^text\/|^application\/(json|wasm)$|^image\/svg\+xml$/.test(type.split(";")[0]);
}

// The encoding to send, from the request's Accept-Encoding: brotli before
// gzip, neither when refused with q=0.
function chosenEncoding(accepted = "") {
  const wanted = new Set();
  for (const item of accepted.split(",")) {
    const [name, ...parameters] = item.trim().toLowerCase().split(";");
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (q === undefined || Number(q.slice(2)) > 0) wanted.add(name.trim());
  }
  if (wanted.has("br")) return "br";
  if (wanted.has("gzip")) return "gzip";
  return null;
}

function compressor(encoding, size) {
  if (encoding === "gzip") return createGzip();
  // A middling quality: the best takes seconds over the module on every load.
  return createBrotliCompress({
    params: {
      [zlib.BROTLI_PARAM_QUALITY]: 5,
      [zlib.BROTLI_PARAM_SIZE_HINT]: size,
    },
  });
}

function refuse(response, status) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  const text = { 400: "bad request\n", 403: "forbidden\n", 404: "not found\n" }[status];
  response.writeHead(status, { "Content-Type": "text/plain" }).end(text ?? "");
}

// The file's real path, or the status that refuses it.
async function fileInside(root, path) {
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return { status: 403 };
  let real;
  try {
    real = await realpath(file);
  } catch {
    return { status: 404 };
  }
  if (!real.startsWith(root + sep)) return { status: 403 };
  return { real };
}

// Opened before it is looked at, so that a file replaced in between is
// either the old one or the new one, never a mix of both. Non-blocking, so
// that a FIFO placed in the site cannot hold the server.
async function openRegular(real) {
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
  } catch (error) {
    return { status: error.code === "EACCES" || error.code === "EPERM" ? 403 : 404 };
  }
  try {
    const stats = await handle.stat();
    if (stats.isFile()) return { handle, stats };
  } catch {
    // Answered as missing below.
  }
  await handle.close();
  return { status: 404 };
}

async function answer(root, request, response, headers) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  } catch {
    refuse(response, 400);
    return;
  }
  if (path.endsWith("/")) path += "index.html";
  const inside = await fileInside(root, path);
  if (inside.status) return refuse(response, inside.status);
  const opened = await openRegular(inside.real);
  if (opened.status) return refuse(response, opened.status);
  const { handle, stats } = opened;

  const type = types[extname(inside.real)] ?? "application/octet-stream";
  const encoding = compressible(type) ? chosenEncoding(request.headers["accept-encoding"]) : null;
  response.writeHead(200, {
    "Content-Type": type,
    ...(encoding ? { "Content-Encoding": encoding } : { "Content-Length": stats.size }),
    ...(compressible(type) ? { Vary: "Accept-Encoding" } : {}),
    "Cache-Control": "no-cache",
    ...headers,
  });
  if (request.method === "HEAD" || (stats.size === 0 && !encoding)) {
    await handle.close();
    response.end();
    return;
  }
  // No more than the length announced, should the file grow meanwhile.
  const source = handle.createReadStream({ start: 0, end: Math.max(stats.size - 1, 0) });
  const stages = encoding ? [source, compressor(encoding, stats.size), response] : [source, response];
  // A read that fails once the answer has begun can only cut it short.
  pipeline(...stages, (error) => {
    if (error) response.destroy();
  });
}

// `headers` go with every file: the page bench asks for cross-origin
// isolation, under which performance.now() has fine steps.
export async function serveFolder(folder, port, host = "127.0.0.1", headers = {}) {
  const root = await realpath(resolve(folder));
  const server = createServer((request, response) => {
    answer(root, request, response, headers).catch(() => {
      try {
        refuse(response, 404);
      } catch {
        response.destroy();
      }
    });
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port] = process.argv.slice(2);
  const server = await serveFolder(folder, Number(port));
  console.log(`sprout: serving ${folder} on http://127.0.0.1:${server.address().port}/`);
}
