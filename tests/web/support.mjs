// What the browser tests share: the site served on the loopback, headless
// Chromium through puppeteer-core, the page's canvas read back as palette
// indices, and sprout-render's picture for the same steps.
//
//   const suite = browserSuite();              // in a test file: one browser for its tests
//   const run = await startBrowser(options);   // options from the command line
//   const tab = await run.open("#example=bush&grow=2");
//   await tab.move(255, 501); await tab.press(255, 501);
//   assertSamePicture(await tab.indices(), run.render("examples/bush.txt", ["--grow", "2"]));
//   await run.close();
//
// Every step fails with an exception that says what it waited for.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";
import { parseArgs } from "node:util";
import puppeteer from "puppeteer-core";

import { serveFolder } from "../../web/serve.mjs";
import { readIndexedPng, readPng } from "./indexed_png.mjs";

export function commandLine() {
  const { values } = parseArgs({
    options: {
      site: { type: "string" },
      render: { type: "string" },
      chromium: { type: "string", default: "/usr/lib/chromium/chromium" },
    },
    strict: false,
  });
  if (!values.site || !values.render) throw new Error("usage: --site DIR --render SPROUT_RENDER");
  return values;
}

// The window palette, index to RGBA, and back: the 3-3-2 cube is one to one.
function paletteIndexOf() {
  const spread3 = (top) => top | (top >> 3) | (top >> 6);
  const map = new Map();
  for (let i = 0; i < 256; ++i) {
    let b = i & 3;
    b |= b << 2;
    b |= b << 4;
    map.set((spread3(i & 0xe0) << 16) | (spread3((i << 3) & 0xe0) << 8) | b, i);
  }
  return map;
}
const indexOfColour = paletteIndexOf();

export function indicesOfRgba(rgba) {
  const out = new Uint8Array(rgba.length / 4);
  for (let i = 0; i < out.length; ++i) {
    const key = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
    const index = indexOfColour.get(key);
    if (index === undefined || rgba[4 * i + 3] !== 255) throw new Error(`pixel ${i} is no palette colour`);
    out[i] = index;
  }
  return out;
}

export function firstDifference(a, b) {
  if (a.length !== b.length) return `sizes ${a.length} and ${b.length}`;
  let count = 0;
  let first = -1;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  if (first < 0) return null;
  return `${count} pixels differ, first at (${first % 512}, ${Math.floor(first / 512)}): ${a[first]} vs ${b[first]}`;
}

// A small seeded generator, so that every run presses the same spots.
export function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

// A pixel of the plant as it stands, where a press is likely to select.
export function spotOnPlant(indices, random) {
  const drawn = [];
  for (let i = 0; i < indices.length; ++i) if (indices[i] === 255 || indices[i] === 48) drawn.push(i);
  if (drawn.length === 0) return [Math.floor(random() * 512), Math.floor(random() * 512)];
  const at = drawn[Math.floor(random() * drawn.length)];
  return [at % 512, Math.floor(at / 512)];
}

class tabOnPage {
  constructor(tab, base) {
    this.tab = tab;
    this.base = base;
  }

  async canvasBox() {
    return this.tab.$eval("#sprout", (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
  }

  // The middle of canvas pixel (x, y) in the page's CSS pixels.
  async at(x, y) {
    const box = await this.canvasBox();
    return [box.left + ((x + 0.5) * box.width) / 512, box.top + ((y + 0.5) * box.height) / 512];
  }

  async move(x, y) {
    const [px, py] = await this.at(x, y);
    await this.tab.mouse.move(px, py);
  }

  async press(x, y, button = "left") {
    await this.move(x, y);
    await this.tab.mouse.down({ button });
    await this.tab.mouse.up({ button });
  }

  async wheel(x, y, deltaY = 100) {
    await this.move(x, y);
    await this.tab.mouse.wheel({ deltaY });
  }

  // A 20 ms timer in the page, to tell how long the page's own thread was
  // kept from it: watchWaits() starts it, longestWait() stops it and says.
  async watchWaits() {
    await this.tab.evaluate(() => {
      window.longestWait = 0;
      let last = performance.now();
      window.ticker = setInterval(() => {
        const now = performance.now();
        window.longestWait = Math.max(window.longestWait, now - last);
        last = now;
      }, 20);
    });
  }

  async longestWait() {
    return this.tab.evaluate(() => (clearInterval(window.ticker), window.longestWait));
  }

  // Every change asked for so far has been worked out by the core and
  // drawn: the page says so once nothing waits.
  async settle(timeout = 20000) {
    await this.tab.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))),
    );
    await this.tab.waitForSelector("#sprout[data-idle]", { timeout });
  }

  async indices() {
    await this.settle();
    const rgba = await this.tab.$eval("#sprout", (canvas) => {
      const data = canvas.getContext("2d").getImageData(0, 0, 512, 512).data;
      let text = "";
      for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode(...data.subarray(i, i + 8192));
      return btoa(text);
    });
    return indicesOfRgba(Buffer.from(rgba, "base64"));
  }

  // Files the page saves land in `folder`; see waitForFile.
  async keepDownloadsIn(folder) {
    mkdirSync(folder, { recursive: true });
    const session = await this.tab.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
    this.downloads = folder;
  }

  // Clicks the button and waits for the file it saves.
  async saveBy(button, name) {
    rmSync(join(this.downloads, name), { force: true });
    await this.tab.click(button);
    return waitForFile(join(this.downloads, name));
  }

  async type(selector, text) {
    await this.tab.$eval(
      selector,
      (element, value) => {
        element.value = value;
        element.dispatchEvent(new Event("input", { bubbles: true }));
      },
      text,
    );
  }

  async drawCount() {
    return Number(await this.tab.$eval("#sprout", (canvas) => canvas.dataset.drawn ?? 0));
  }

  async text(selector) {
    return this.tab.$eval(selector, (element) => element.value ?? element.textContent);
  }

  async status() {
    return this.text("#status");
  }
}

export async function waitForFile(path, timeout = 10000) {
  const started = Date.now();
  for (;;) {
    const partial = readdirSync(join(path, "..")).some((name) => name.endsWith(".crdownload"));
    if (existsSync(path) && !partial) return readFileSync(path);
    if (Date.now() - started > timeout) throw new Error(`no file ${path} after ${timeout} ms`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// The palette indices of a PNG that the page saved (RGB or RGBA).
export function indicesOfPngFile(path) {
  const png = readPng(path);
  if (png.channels === 1) return png.pixels;
  const rgba = new Uint8Array(png.width * png.height * 4);
  for (let i = 0; i < png.width * png.height; ++i) {
    for (let c = 0; c < 3; ++c) rgba[4 * i + c] = png.pixels[png.channels * i + c];
    rgba[4 * i + 3] = png.channels === 4 ? png.pixels[4 * i + 3] : 255;
  }
  return indicesOfRgba(rgba);
}

// What every browser test file sets up: the command line's options, the
// site's examples folder, and one browser for all its tests, started before
// the first and closed after the last. `suite.run` is that browser.
export function browserSuite() {
  const options = commandLine();
  const suite = { options, examples: join(options.site, "examples"), run: null };
  before(async () => {
    suite.run = await startBrowser(options);
  });
  after(async () => suite.run.close());
  return suite;
}

export async function startBrowser(options) {
  let server = await serveFolder(options.site, 0, "127.0.0.1", options.headers ?? {});
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}/`;
  const scratch = mkdtempSync(join(tmpdir(), "sprout-web-"));
  const browser = await puppeteer.launch({
    executablePath: options.chromium,
    headless: true,
    args: ["--no-sandbox", "--force-color-profile=srgb", "--force-device-scale-factor=1"],
    defaultViewport: { width: 1024, height: 768, deviceScaleFactor: 1 },
  });
  let opened = 0;
  return {
    base,
    scratch,
    browser,
    // A fresh load each time: a new query makes the fragment count again.
    async open(fragment = "", prepare = async () => {}) {
      const tab = await browser.newPage();
      await prepare(tab);
      await tab.goto(`${base}?load=${++opened}${fragment}`);
      await tab.waitForSelector("#sprout[data-ready]", { timeout: 20000 });
      const page = new tabOnPage(tab, base);
      await page.settle();
      return page;
    },
    // The network goes, connections kept alive included, and comes back on
    // the same port.
    async offline(gone) {
      if (gone) {
        server.closeAllConnections();
        await new Promise((done) => server.close(done));
      } else {
        server = await serveFolder(options.site, port, "127.0.0.1", options.headers ?? {});
      }
    },
    // A scratch file holding exactly `bytes`.
    file(name, bytes) {
      const path = join(scratch, name);
      writeFileSync(path, bytes);
      return path;
    },
    render(file, args) {
      const out = join(scratch, `native-${++opened}.png`);
      execFileSync(options.render, [file, out, ...args]);
      return readIndexedPng(out).pixels;
    },
    async close() {
      await browser.close();
      server.close();
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}
