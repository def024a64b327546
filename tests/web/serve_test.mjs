// The page's server under files that go wrong: one it may not read, one
// replaced while it is asked for, symlinks out of the site, and compressed
// answers. The server runs as its own process, as scripts/web runs it (as
// nobody when the test is root, so that a file can be unreadable), and must
// still answer at the end. Run: node serve_test.mjs (other options ignored)
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import {
  chmod,
  mkdir,
  mkdtemp,
  rename,
  rm,
  symlink,
  unlink,
  writeFile,
} from "node:fs/promises";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync, gunzipSync } from "node:zlib";

const serveScript = join(dirname(fileURLToPath(import.meta.url)), "../../web/serve.mjs");
const asNobody = process.getuid() === 0 && existsSync("/usr/bin/setpriv");

let site;
let server;
let port;

function startServer(folder) {
  const command = [process.execPath, serveScript, folder, "0"];
  const argv = asNobody
    ? ["/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", ...command]
    : command;
  const child = spawn(argv[0], argv.slice(1), { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done, fail) => {
    let printed = "";
    child.stdout.on("data", (chunk) => {
      printed += chunk;
      const found = /127\.0\.0\.1:(\d+)\//.exec(printed);
      if (found) done({ child, port: Number(found[1]) });
    });
    child.once("exit", (code) => fail(new Error(`the server ended with ${code}`)));
  });
}

// One request; the body as sent, not decompressed. `status` is "cut" when
// the connection ends before the answer does.
function get(path, headers = {}, method = "GET") {
  return new Promise((done, fail) => {
    const asked = request({ host: "127.0.0.1", port, path, method, headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () =>
        done({
          status: response.statusCode,
          headers: response.headers,
          body: Buffer.concat(chunks),
        }),
      );
      response.on("aborted", () => done({ status: "cut" }));
      response.on("error", () => done({ status: "cut" }));
    });
    asked.on("error", fail);
    asked.end();
  });
}

async function stillServing() {
  assert.equal(server.exitCode, null, "the server process ended");
  const page = await get("/index.html");
  assert.equal(page.status, 200);
  assert.equal(page.body.toString(), "<p>page</p>\n");
}

const script = "export const answer = 42;\n".repeat(2000);

before(async () => {
  site = await mkdtemp(join(tmpdir(), "sprout-serve-"));
  await chmod(site, 0o755);
  await writeFile(join(site, "index.html"), "<p>page</p>\n");
  await writeFile(join(site, "app.js"), script);
  await writeFile(join(site, "picture.png"), Buffer.alloc(3000, 7));
  await writeFile(join(site, "icon.svg"), "<svg xmlns='http://www.w3.org/2000/svg'/>\n");
  await writeFile(join(site, "favicon.ico"), Buffer.alloc(64, 1));
  await writeFile(join(site, "empty.txt"), "");
  ({ child: server, port } = await startServer(site));
});

after(async () => {
  server?.kill();
  await rm(site, { recursive: true, force: true });
});

test("a file that may not be read is refused and the server goes on", async (t) => {
  if (process.getuid() === 0 && !asNobody) t.skip("root without setpriv reads everything");
  const secret = join(site, "secret.txt");
  await writeFile(secret, "secret\n");
  await chmod(secret, 0o000);
  for (let i = 0; i < 3; ++i) {
    const refused = await get("/secret.txt");
    assert.equal(refused.status, 403);
    assert.doesNotMatch(refused.body.toString(), /secret/);
  }
  await stillServing();
});

test("a file replaced and removed in a loop is whole or missing, never a crash", async () => {
  const versions = [script, "let other = 1;\n".repeat(5000)];
  const file = join(site, "app.js");
  let replacing = true;
  const replacer = (async () => {
    for (let round = 0; replacing; ++round) {
      const next = join(site, `next-${round}.tmp`);
      await writeFile(next, versions[round % 2]);
      await rename(next, file);
      await unlink(file);
      await writeFile(file, versions[round % 2]);
    }
  })();
  const statuses = new Set();
  for (let i = 0; i < 300; ++i) {
    const answer = await get("/app.js", {}, i % 7 === 0 ? "HEAD" : "GET");
    statuses.add(answer.status);
    if (answer.status === 200 && i % 7 !== 0) {
      // Written in place, the file may be caught half written, but the
      // answer is never longer than announced.
      assert.equal(Number(answer.headers["content-length"]), answer.body.length);
      assert.ok(versions.some((version) => version.startsWith(answer.body.toString())));
    } else {
      // A file cut short while it is sent ends the connection early.
      assert.ok([200, 404, "cut"].includes(answer.status), `status ${answer.status}`);
    }
  }
  replacing = false;
  await replacer;
  assert.ok(statuses.has(200));
  await writeFile(file, script);
  await stillServing();
});

test("symlinks are followed only to files inside the site", async () => {
  await symlink("/etc/passwd", join(site, "passwd"));
  await symlink("/etc", join(site, "etc"));
  await symlink("../", join(site, "up"));
  await mkdir(join(site, "inner"));
  await symlink("../index.html", join(site, "inner", "home.html"));
  for (const path of ["/passwd", "/etc/passwd", "/up/etc/passwd", "/etc/", "/%2e%2e/etc/passwd"]) {
    const refused = await get(path);
    assert.ok([403, 404].includes(refused.status), `${path}: ${refused.status}`);
    assert.doesNotMatch(refused.body.toString(), /root:/, path);
  }
  const inside = await get("/inner/home.html");
  assert.equal(inside.status, 200);
  assert.equal(inside.body.toString(), "<p>page</p>\n");
  await stillServing();
});

test("text, scripts and SVG are compressed when asked; pictures and plain asks are not", async () => {
  const cases = [
    { accept: "gzip, deflate, br", encoding: "br", decode: brotliDecompressSync },
    { accept: "gzip", encoding: "gzip", decode: gunzipSync },
    { accept: "br;q=0, gzip;q=0.5", encoding: "gzip", decode: gunzipSync },
    { accept: "identity", encoding: undefined, decode: (body) => body },
    { accept: undefined, encoding: undefined, decode: (body) => body },
  ];
  for (const { accept, encoding, decode } of cases) {
    const answer = await get("/app.js", accept ? { "Accept-Encoding": accept } : {});
    assert.equal(answer.status, 200);
    assert.equal(answer.headers["content-encoding"], encoding, String(accept));
    assert.equal(answer.headers["content-type"], "text/javascript; charset=utf-8");
    assert.equal(decode(answer.body).toString(), script, String(accept));
    if (encoding) assert.ok(answer.body.length < script.length / 10);
    else assert.equal(Number(answer.headers["content-length"]), script.length);
  }
  const svg = await get("/icon.svg", { "Accept-Encoding": "br" });
  assert.equal(svg.headers["content-type"], "image/svg+xml");
  assert.match(brotliDecompressSync(svg.body).toString(), /^<svg /);
  for (const [path, type] of [["/picture.png", "image/png"], ["/favicon.ico", "image/x-icon"]]) {
    const picture = await get(path, { "Accept-Encoding": "gzip, br" });
    assert.equal(picture.headers["content-type"], type);
    assert.equal(picture.headers["content-encoding"], undefined, path);
  }
  const empty = await get("/empty.txt", { "Accept-Encoding": "gzip" });
  assert.equal(gunzipSync(empty.body).length, 0);
  const head = await get("/app.js", { "Accept-Encoding": "br" }, "HEAD");
  assert.equal(head.headers["content-encoding"], "br");
  assert.equal(head.body.length, 0);
  await stillServing();
});
