// How fast the page is in headless Chromium: its load, a frame and a click
// on the plants that bench/frame_bench.cpp measures natively (plantFrame,
// plantClick), so that the two stand side by side; then the page as a
// person has it, with the core in its worker: the longest wait of the
// page's own thread during a click to about 10^8 symbols, and the frames
// that pointer moves get at 10^6 and 10^7 symbols.
//   node page_bench.mjs --site DIR [--repeats N]
// Each figure is the median of the repeats. The site is served cross-origin
// isolated, so that performance.now() has steps of microseconds and a click
// can be timed alone; a frame is timed as a batch of them. The floor in
// the same run is the page's own share of a frame: palette indices to
// colours and putImageData, which a native window spends in SDL instead.
import { parseArgs } from "node:util";

import { startBrowser } from "./support.mjs";

const { values } = parseArgs({
  options: {
    site: { type: "string" },
    chromium: { type: "string", default: "/usr/lib/chromium/chromium" },
    repeats: { type: "string", default: "7" },
  },
});
const repeats = Number(values.repeats);
// Each with the row of its first segment's end on the middle column: a
// click there rewrites the whole string, as plantClick does.
const plants = [
  ["fractal-plant", 5, 501],
  ["fractal-plant", 6, 501],
  ["fractal-plant", 7, 501],
  ["fractal-plant", 8, 501],
  ["bush", 5, 501],
  ["bush", 6, 501],
  ["bush", 7, 501],
  ["shrinking-tree", 20, 466],
];

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// Runs in the page: the module and session are the page's own.
async function measure(repeatCount, name, grow, trunkEnd) {
  if (!crossOriginIsolated) throw new Error("the page is not cross-origin isolated: its clock is too coarse");
  // The page itself runs the module in its worker; here it is loaded beside.
  if (typeof createSprout === "undefined") {
    await new Promise((done, fail) => {
      const script = document.createElement("script");
      script.src = "sprout.js";
      script.onload = done;
      script.onerror = fail;
      document.head.append(script);
    });
  }
  const wasm = await createSprout();
  const openPlant = async (fragmentText) => {
    const s = wasm._sprout_new();
    const fragment = new TextEncoder().encode(fragmentText);
    wasm.HEAPU8.set(fragment, wasm._sprout_input(s, fragment.length));
    if (wasm._sprout_open_fragment(s, fragment.length) === 2) {
      const example = new TextDecoder().decode(wasm.HEAPU8.subarray(wasm._sprout_message(s))).split("\0")[0];
      const bytes = new Uint8Array(await (await fetch(`examples/${example}.txt`)).arrayBuffer());
      wasm.HEAPU8.set(bytes, wasm._sprout_input(s, bytes.length));
      wasm._sprout_open_example(s, bytes.length);
    }
    return s;
  };
  const middle = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const textOf = (s) => wasm.HEAPU8.subarray(wasm._sprout_text(s), wasm._sprout_text(s) + wasm._sprout_text_size(s));
  const s = await openPlant(`example=${name}&grow=${grow}`);
  const batch = (work, seconds = 0.2) => {
    const times = [];
    for (let r = 0; r < repeatCount; ++r) {
      let n = 0;
      const start = performance.now();
      let now = start;
      while (now - start < seconds * 1000) {
        work(n++);
        now = performance.now();
      }
      times.push((now - start) / n);
    }
    return middle(times);
  };
  // A frame with the pointer on the trunk, as the native benchmark has it.
  const frame = batch((n) => {
    wasm._sprout_move(s, 255 + (n & 1), 400);
    wasm._sprout_picture(s);
  });
  const canvas = document.getElementById("sprout");
  const context = canvas.getContext("2d", { alpha: false });
  const image = context.createImageData(512, 512);
  const colours = new Uint32Array(256).map((_, i) => 0xff000000 | (i * 0x010101));
  const pixels = wasm._sprout_picture(s);
  const show = batch(() => {
    const indices = wasm.HEAPU8.subarray(pixels, pixels + 512 * 512);
    const out = new Uint32Array(image.data.buffer);
    for (let i = 0; i < out.length; ++i) out[i] = colours[indices[i]];
    context.putImageData(image, 0, 0);
  });
  // A click on the first segment: one generation of the whole string, as
  // the native plantClick rewrites it; the text it gives is checked against
  // the plant grown once more.
  wasm._sprout_move(s, 255, trunkEnd);
  wasm._sprout_picture(s);
  const symbols = wasm._sprout_text_size(s);
  const pressed = (outcome) => {
    if (outcome !== 1) throw new Error(`the click gave ${outcome}`);
  };
  pressed(wasm._sprout_press(s));
  const next = await openPlant(`example=${name}&grow=${grow + 1}`);
  const [got, want] = [textOf(s), textOf(next)];
  if (got.length !== want.length || got.some((byte, i) => byte !== want[i])) {
    throw new Error(`the click on ${name} grown ${grow} is not one whole generation`);
  }
  wasm._sprout_delete(next);
  wasm._sprout_undo(s);
  // Each press is timed alone, the undo and the picture that the next one
  // selects on are not; the first few run before V8 has tiered the rewrite
  // up, and are left out, as a native benchmark warms up.
  const again = () => {
    wasm._sprout_undo(s);
    wasm._sprout_picture(s);
  };
  const timedPress = () => {
    const start = performance.now();
    pressed(wasm._sprout_press(s));
    const took = performance.now() - start;
    again();
    return took;
  };
  for (let r = 0; r < 3; ++r) timedPress();
  const clicks = [];
  for (let r = 0; r < 3 * repeatCount; ++r) clicks.push(timedPress());
  // The same click after the pointer paused: the status line has worked
  // out what it gives, and the press takes that text.
  const warm = [];
  for (let r = 0; r < 3 * repeatCount; ++r) {
    wasm._sprout_click_symbols(s);
    warm.push(timedPress());
  }
  wasm._sprout_delete(s);
  return { symbols, frame, show, click: middle(clicks), warm: middle(warm) };
}

// Each plant gets a browser of its own: one renderer keeps the module's
// compiled code from tab to tab, and how V8 tiered it up for the plants
// before moved a later one's figures by up to half.
const isolated = {
  ...values,
  headers: { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" },
};
async function inBrowser(work) {
  const run = await startBrowser(isolated);
  try {
    return await work(run);
  } finally {
    await run.close();
  }
}

const loads = await inBrowser(async (run) => {
  const times = [];
  for (let r = 0; r < repeats; ++r) {
    const tab = await run.open();
    times.push(await tab.tab.evaluate(() => performance.getEntriesByName("sprout-ready")[0].startTime));
    await tab.tab.close();
  }
  return times;
});
console.log(`page ready ${median(loads).toFixed(0)} ms after navigation (median of ${repeats})`);
console.log("| plant | symbols | frame (wasm) | colours + putImageData | click | click after a pause |");
console.log("|---|---|---|---|---|---|");
for (const [name, grow, trunkEnd] of plants) {
  const figures = await inBrowser(async (run) => {
    const tab = await run.open(`#example=${name}&grow=${grow}`);
    return tab.tab.evaluate(measure, repeats, name, grow, trunkEnd);
  });
  console.log(
    `| ${name} grown ${grow} | ${figures.symbols} | ${figures.frame.toFixed(2)} ms | ` +
      `${figures.show.toFixed(2)} ms | ${figures.click.toFixed(2)} ms | ${figures.warm.toFixed(2)} ms |`,
  );
}

// The page's own thread while the worker clicks: a 20 ms timer's longest
// wait, from the press until the grown plant is drawn.
async function longestWait(tab, spot) {
  await tab.move(...spot);
  await tab.settle(120000);
  await tab.watchWaits();
  const started = Date.now();
  await tab.press(...spot);
  await tab.settle(300000);
  const took = Date.now() - started;
  const wait = await tab.longestWait();
  return { wait, took, status: await tab.status() };
}

// Pointer moves for two seconds, back and forth over the trunk, as fast as
// the DevTools pipe sends them; frames are the pictures the page drew.
async function moveFrames(tab) {
  const [x, y] = await tab.at(255, 400);
  await tab.tab.mouse.move(x, y);
  await tab.settle(60000);
  const drawn = await tab.drawCount();
  const started = Date.now();
  let moves = 0;
  while (Date.now() - started < 2000) {
    await tab.tab.mouse.move(x + (moves % 2), y);
    ++moves;
  }
  await tab.settle(60000);
  const seconds = (Date.now() - started) / 1000;
  return { fps: (await tab.drawCount()) - drawn, moves, seconds };
}

console.log("");
console.log("| the page, core in its worker | symbols | longest wait of the page's thread | click to its picture |");
console.log("|---|---|---|---|");
for (const [name, grow, spot] of [["fractal-plant", 10, [255, 501]]]) {
  const figures = await inBrowser(async (run) => {
    const tab = await run.open(`#example=${name}&grow=${grow}`);
    return longestWait(tab, spot);
  });
  console.log(`| click on ${name} grown ${grow} | ${figures.status.split(" ")[0]} after | ${figures.wait.toFixed(0)} ms | ${(figures.took / 1000).toFixed(2)} s |`);
}
console.log("");
console.log("| pointer moves | symbols | frames drawn per second | moves sent per second |");
console.log("|---|---|---|---|");
for (const [name, grow] of [["fractal-plant", 8], ["bush", 7], ["shrinking-tree", 20]]) {
  const figures = await inBrowser(async (run) => {
    const tab = await run.open(`#example=${name}&grow=${grow}`);
    return { ...(await moveFrames(tab)), status: await tab.status() };
  });
  console.log(
    `| ${name} grown ${grow} | ${figures.status.split(" ")[0]} | ${(figures.fps / figures.seconds).toFixed(1)} | ${(figures.moves / figures.seconds).toFixed(0)} |`,
  );
}

// A link of 1,000 clicks that hit nothing on bush grown 6 (711 k symbols):
// from navigation until the page is ready.
{
  const clicks = Array.from({ length: 1000 }, (_, i) => `${i % 500},${600 + ((i * 7) % 40)}`).join(";");
  const times = await inBrowser(async (run) => {
    const list = [];
    for (let r = 0; r < repeats; ++r) {
      const started = Date.now();
      const tab = await run.open(`#example=bush&grow=6&clicks=${clicks}`);
      list.push(Date.now() - started);
      await tab.tab.close();
    }
    return list;
  });
  console.log("");
  console.log(`a link of 1,000 clicks that hit nothing on bush grown 6: ready after ${(median(times) / 1000).toFixed(2)} s (median of ${repeats})`);
}
