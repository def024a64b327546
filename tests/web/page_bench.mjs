// How fast the page is in headless Chromium: its load, and a frame and a
// click on the plants that bench/frame_bench.cpp measures natively
// (plantFrame, plantClick), so that the two stand side by side.
//   node page_bench.mjs --site DIR [--repeats N]
// Each figure is the median of the repeats; each repeat times a batch long
// enough for performance.now()'s 0.1 ms steps not to matter. The floor in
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
const plants = [
  ["fractal-plant", 5],
  ["fractal-plant", 6],
  ["fractal-plant", 7],
  ["fractal-plant", 8],
  ["bush", 5],
  ["bush", 6],
  ["bush", 7],
];

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// Runs in the page: the module and session are the page's own.
async function measure(repeatCount) {
  const wasm = await createSprout();
  const s = wasm._sprout_new();
  const fragment = new TextEncoder().encode(location.hash.slice(1));
  wasm.HEAPU8.set(fragment, wasm._sprout_input(s, fragment.length));
  if (wasm._sprout_open_fragment(s, fragment.length) === 2) {
    const name = new TextDecoder().decode(wasm.HEAPU8.subarray(wasm._sprout_message(s))).split("\0")[0];
    const bytes = new Uint8Array(await (await fetch(`examples/${name}.txt`)).arrayBuffer());
    wasm.HEAPU8.set(bytes, wasm._sprout_input(s, bytes.length));
    wasm._sprout_open_example(s, bytes.length);
  }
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
    return times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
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
  // A click on the first segment rewrites the whole string once; the undo
  // and the picture that follow are not timed.
  wasm._sprout_move(s, 255, 501);
  wasm._sprout_picture(s);
  const symbols = wasm._sprout_text_size(s);
  const clicks = [];
  for (let r = 0; r < repeatCount; ++r) {
    const start = performance.now();
    const outcome = wasm._sprout_press(s);
    clicks.push(performance.now() - start);
    if (outcome !== 1) throw new Error(`the click gave ${outcome}`);
    wasm._sprout_undo(s);
    // The picture the next click selects on, as the page has drawn it.
    wasm._sprout_picture(s);
  }
  // The same click after the pointer paused: the status line has worked
  // out what it gives, and the press takes that text.
  const warm = [];
  for (let r = 0; r < repeatCount; ++r) {
    wasm._sprout_click_symbols(s);
    const start = performance.now();
    const outcome = wasm._sprout_press(s);
    warm.push(performance.now() - start);
    if (outcome !== 1) throw new Error(`the click gave ${outcome}`);
    wasm._sprout_undo(s);
    wasm._sprout_picture(s);
  }
  wasm._sprout_delete(s);
  const middle = (list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)];
  return { symbols, frame, show, click: middle(clicks), warm: middle(warm) };
}

const run = await startBrowser(values);
try {
  const loads = [];
  for (let r = 0; r < repeats; ++r) {
    const tab = await run.open();
    loads.push(await tab.tab.evaluate(() => performance.getEntriesByName("sprout-ready")[0].startTime));
    await tab.tab.close();
  }
  console.log(`page ready ${median(loads).toFixed(0)} ms after navigation (median of ${repeats})`);
  console.log("| plant | symbols | frame (wasm) | colours + putImageData | click | click after a pause |");
  console.log("|---|---|---|---|---|---|");
  for (const [name, grow] of plants) {
    const tab = await run.open(`#example=${name}&grow=${grow}`);
    const figures = await tab.tab.evaluate(measure, repeats);
    console.log(
      `| ${name} grown ${grow} | ${figures.symbols} | ${figures.frame.toFixed(2)} ms | ` +
        `${figures.show.toFixed(2)} ms | ${figures.click.toFixed(2)} ms | ${figures.warm.toFixed(2)} ms |`,
    );
    await tab.tab.close();
  }
} finally {
  await run.close();
}
