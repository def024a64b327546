// What the page promises to other code: the canvas and its size, the pointer
// as a canvas pixel at any zoom, touch taps, the link that opens a plant,
// the default example, a static site on the loopback and an idle page that
// runs nothing. Run: node page_test.mjs --site DIR --render FILE
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { test } from "node:test";
import { extname, join } from "node:path";

import { browserSuite, firstDifference } from "./support.mjs";

const suite = browserSuite();
const { options, examples } = suite;

// The link's own writing of file bytes: every byte outside A-Z a-z 0-9 - . _ ~
// as %XX.
function linkText(bytes) {
  let out = "";
  for (const byte of bytes) {
    const c = String.fromCharCode(byte);
    out += /[A-Za-z0-9._~-]/.test(c) ? c : `%${byte.toString(16).toUpperCase().padStart(2, "0")}`;
  }
  return out;
}

// The generation an example opens at, as the site lists it.
function levelOf(name) {
  return JSON.parse(readFileSync(join(options.site, "examples.json"), "utf8")).grow[name] ?? 0;
}

function exampleOfScriptsRun() {
  const script = readFileSync(new URL("../../scripts/run", import.meta.url), "utf8");
  return script.match(/examples\/([A-Za-z0-9_-]+)\.txt/)[1];
}

test("the canvas: 2D, 512 x 512, shown at 512 CSS pixels at 1024 x 768, pixelated when zoomed", async () => {
  const tab = await suite.run.open();
  const shape = await tab.tab.$eval("#sprout", (canvas) => ({
    tag: canvas.tagName,
    width: canvas.width,
    height: canvas.height,
    twoD: canvas.getContext("2d") !== null,
    box: [canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height],
    rendering: getComputedStyle(canvas).imageRendering,
    ratio: devicePixelRatio,
    viewport: [innerWidth, innerHeight],
  }));
  assert.deepEqual(shape, {
    tag: "CANVAS",
    width: 512,
    height: 512,
    twoD: true,
    box: [512, 512],
    rendering: "pixelated",
    ratio: 1,
    viewport: [1024, 768],
  });
  await tab.tab.close();
});

test("without a fragment the page opens the example that scripts/run opens, grown to its listed stage", async () => {
  const name = exampleOfScriptsRun();
  assert.ok(levelOf(name) > 0);
  const tab = await suite.run.open();
  const native = suite.run.render(join(examples, `${name}.txt`), ["--grow", String(levelOf(name))]);
  assert.equal(firstDifference(await tab.indices(), native), null);
  assert.equal(await tab.text("#examples"), name);
  await tab.tab.close();
});

test("#text= carries bytes, not UTF-8: lines joined, then grow and clicks as sprout-render does", async () => {
  // Two bytes that are no UTF-8: decoded as text, both would become the same
  // replacement character and the rule would match both.
  const bytes = Buffer.from("{\xfe:a[+a]-a;}\r\n\xff\xfe\r\n\n\xfe[-a]", "latin1");
  const file = suite.run.file("bytes.txt", bytes);
  const clicks = ["255,501", "250,482"];
  const tab = await suite.run.open(`#text=${linkText(bytes)}&grow=2&clicks=${clicks.join(";")}`);
  const args = ["--grow", "2", ...clicks.flatMap((spot) => ["--click", spot])];
  const native = suite.run.render(file, args);
  assert.equal(firstDifference(await tab.indices(), native), null);

  const asUtf8 = suite.run.file("replaced.txt", Buffer.from(bytes.toString("utf8"), "utf8"));
  assert.notEqual(firstDifference(suite.run.render(asUtf8, args), native), null, "the fixture tells bytes from text");
  await tab.tab.close();
});

test("#example=NAME opens examples/NAME.txt with the link's grow and clicks", async () => {
  const tab = await suite.run.open("#example=bush&grow=2&clicks=255,501");
  const native = suite.run.render(join(examples, "bush.txt"), ["--grow", "2", "--click", "255,501"]);
  assert.equal(firstDifference(await tab.indices(), native), null);
  // Grown and clicked, it is no longer the example as the menu opens it.
  assert.equal(await tab.tab.$eval("#examples", (menu) => menu.selectedOptions[0].textContent), "(own text)");
  await tab.tab.close();
});

test("a link that cannot be read says why and opens the default example", async () => {
  for (const fragment of ["#text=%G1", "#grow=2", "#example=no-such-plant"]) {
    const tab = await suite.run.open(fragment);
    const message = await tab.text("#message");
    assert.match(message, /link|example/, fragment);
    const name = exampleOfScriptsRun();
    const native = suite.run.render(join(examples, `${name}.txt`), ["--grow", String(levelOf(name))]);
    assert.equal(firstDifference(await tab.indices(), native), null, fragment);
    await tab.tab.close();
  }
});

test("the pointer is floor((clientX - left) * 512 / width) at any zoom, and stays when it leaves", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=3");
  await tab.tab.$eval("#sprout", (canvas) => {
    canvas.style.width = "700px";
    canvas.style.maxWidth = "none";
  });
  const box = await tab.canvasBox();
  assert.equal(box.width, 700);
  // Client spots near pixel edges, where rounding instead of flooring, or a
  // missing scale, lands on another pixel.
  for (const [fx, fy] of [
    [255.95, 400.05],
    [250.02, 350.98],
  ]) {
    const clientX = box.left + (fx * box.width) / 512;
    const clientY = box.top + (fy * box.height) / 512;
    await tab.tab.mouse.move(clientX, clientY);
    const x = Math.floor(((clientX - box.left) * 512) / box.width);
    const y = Math.floor(((clientY - box.top) * 512) / box.height);
    const native = suite.run.render(join(examples, "fractal-plant.txt"), ["--grow", "3", "--pointer", `${x},${y}`]);
    assert.equal(firstDifference(await tab.indices(), native), null, `${x},${y}`);
    await tab.tab.mouse.move(box.left + box.width + 40, box.top - 30);
    assert.equal(firstDifference(await tab.indices(), native), null, `${x},${y} after leaving`);
  }
  await tab.tab.close();
});

test("on a phone the canvas fits the width, and a tap is a move and a press", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=2", (t) =>
    t.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true }),
  );
  const layout = await tab.tab.evaluate(() => ({
    scrollWidth: document.documentElement.scrollWidth,
    statusFont: parseFloat(getComputedStyle(document.getElementById("status")).fontSize),
  }));
  assert.ok(layout.scrollWidth <= 390, `the page is ${layout.scrollWidth} px wide`);
  assert.ok(layout.statusFont >= 12, `status text of ${layout.statusFont} px`);
  const box = await tab.canvasBox();
  assert.ok(box.width < 390 && box.width > 300, `canvas ${box.width} px wide`);
  const toolbar = await tab.tab.evaluate(async () => {
    scrollTo(0, 600);
    await new Promise((done) => requestAnimationFrame(done));
    const top = document.querySelector(".bar").getBoundingClientRect().top;
    scrollTo(0, 0);
    await new Promise((done) => requestAnimationFrame(done));
    return top;
  });
  assert.equal(toolbar, 0, "the toolbar stays in reach when the page scrolls");

  const [x, y] = [255, 500];
  // Touches arrive at whole CSS pixels.
  const clientX = Math.round(box.left + ((x + 0.5) * box.width) / 512);
  const clientY = Math.round(box.top + ((y + 0.5) * box.height) / 512);
  const spot = `${Math.floor(((clientX - box.left) * 512) / box.width)},${Math.floor(((clientY - box.top) * 512) / box.height)}`;
  await tab.tab.touchscreen.tap(clientX, clientY);
  const native = suite.run.render(join(examples, "fractal-plant.txt"), ["--grow", "2", "--click", spot, "--pointer", spot]);
  assert.equal(firstDifference(await tab.indices(), native), null, spot);
  await tab.tab.close();
});

test("the site is static files, served on the loopback, and the page asks for nothing elsewhere", async () => {
  const kinds = new Set();
  const walk = (folder) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      if (entry.isDirectory()) walk(join(folder, entry.name));
      else kinds.add(extname(entry.name));
    }
  };
  walk(options.site);
  assert.deepEqual([...kinds].sort(), [".css", ".html", ".js", ".json", ".png", ".txt", ".wasm"]);
  assert.match(suite.run.base, /^http:\/\/127\.0\.0\.1:\d+\/$/);

  const asked = [];
  const tab = await suite.run.open("", (t) => t.on("request", (request) => asked.push(request.url())));
  await tab.press(255, 500);
  await tab.settle();
  assert.ok(asked.length > 0);
  assert.deepEqual(
    asked.filter((url) => !url.startsWith(suite.run.base)),
    [],
  );
  await tab.tab.close();

  // Paths that climb out of the site are refused.
  const response = await fetch(`${suite.run.base}..%2F..%2F..%2Fetc%2Fpasswd`);
  assert.ok(response.status === 403 || response.status === 404, `status ${response.status}`);
});

test("idle, the page asks for no frames and no timers, and draws only when something changed", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=4", (t) =>
    t.evaluateOnNewDocument(() => {
      window.asked = { frames: 0, timers: 0 };
      for (const name of ["requestAnimationFrame", "setTimeout", "setInterval"]) {
        const original = window[name].bind(window);
        window[name] = (...args) => {
          if (name === "requestAnimationFrame") ++window.asked.frames;
          else ++window.asked.timers;
          return original(...args);
        };
      }
    }),
  );
  await tab.move(255, 480);
  await tab.settle();
  // Past the short pause after which the status line works out a click.
  await new Promise((done) => setTimeout(done, 500));
  const asked = await tab.tab.evaluate(() => ({ ...window.asked }));
  const drawn = await tab.drawCount();
  await new Promise((done) => setTimeout(done, 1500));
  assert.deepEqual(await tab.tab.evaluate(() => ({ ...window.asked })), asked);
  assert.equal(await tab.drawCount(), drawn);

  // A move within the same canvas pixel changes nothing and draws nothing.
  const box = await tab.canvasBox();
  await tab.tab.mouse.move(box.left + 255.6, box.top + 480.6);
  await tab.tab.evaluate(() => new Promise((done) => setTimeout(done, 100)));
  assert.equal(await tab.drawCount(), drawn);
  await tab.tab.close();
});

test("after one visit the page opens without a network, an example never opened included", async () => {
  const first = await suite.run.open();
  await first.tab.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
  await first.tab.close();
  await suite.run.offline(true);
  try {
    const tab = await suite.run.open("#example=palm&grow=1");
    const native = suite.run.render(join(examples, "palm.txt"), ["--grow", "1"]);
    assert.equal(firstDifference(await tab.indices(), native), null);
    assert.equal(await tab.text("#message"), "");
    await tab.tab.close();
  } finally {
    await suite.run.offline(false);
  }
});
