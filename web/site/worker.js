// The core in a worker of its own, so that the page's thread never waits on
// a long click, grow or frame. The page sends one request at a time and gets
// one reply for it: what the step or move left (the numbers the page shows,
// the picture when it was drawn anew) and, after a change of the text, what
// the editor, the check and the share link show.
importScripts("sprout.js", "pako_deflate.min.js", "indexed_png.js", "omggif.js");

const size = 512;
const editorLimit = 1 << 20; // longer texts are saved rather than edited in place
const linkLimit = 1 << 16; // longer links are saved as files rather than put in the address

const core = { wasm: null, session: 0, palette: null, names: { program: 0, picture: 0 }, sourceSent: null };

const api = (name, ...args) => core.wasm["_sprout_" + name](core.session, ...args);
const heap = () => core.wasm.HEAPU8;
const bytesAt = (pointer, length) => heap().slice(pointer, pointer + length);

function zeroTerminated(pointer) {
  if (!pointer) return "";
  const bytes = heap();
  let end = pointer;
  while (bytes[end] !== 0) ++end;
  return new TextDecoder().decode(bytes.subarray(pointer, end));
}

function putInput(bytes) {
  const at = api("input", bytes.length);
  if (!at) return false;
  heap().set(bytes, at);
  return true;
}

function cString(text) {
  const bytes = new TextEncoder().encode(text + "\0");
  const at = core.wasm._malloc(bytes.length);
  if (at) heap().set(bytes, at);
  return at;
}

const outOfMemory = "sprout: out of memory: nothing changed";

// The page's requests, each answering what the page needs beyond the state.
const requests = {
  open({ bytes }) {
    if (!putInput(bytes) || !api("open", bytes.length)) {
      const size = bytes.length.toLocaleString("en-US");
      return { failed: true, message: `sprout: ${size} bytes do not fit in the page's memory: nothing changed` };
    }
    return { stepped: true };
  },
  async fragment({ fragment }) {
    const bytes = new TextEncoder().encode(fragment);
    if (!putInput(bytes)) return { failed: true };
    const outcome = api("open_fragment", bytes.length);
    if (outcome === 0) return { failed: true };
    if (outcome === 1) return { stepped: true };
    const name = zeroTerminated(api("message"));
    const response = await fetch(`examples/${encodeURIComponent(name)}.txt`).catch(() => null);
    if (!response || !response.ok) return { failed: true, message: `cannot open the link: no example named ${name}` };
    const example = new Uint8Array(await response.arrayBuffer());
    if (!putInput(example) || !api("open_example", example.length)) return { failed: true };
    return { stepped: true, example: name };
  },
  reopen({ source, recipe }) {
    const tail = new TextEncoder().encode(recipe);
    const both = new Uint8Array(source.length + tail.length);
    both.set(source);
    both.set(tail, source.length);
    if (!putInput(both) || !api("open_plant", source.length, both.length)) return { failed: true };
    return { stepped: true };
  },
  move({ x, y }) {
    api("move", x, y);
    return {};
  },
  press({ x, y }) {
    api("move", x, y);
    const outcome = api("press");
    return { stepped: outcome === 1, refused: outcome === 2 };
  },
  growAll() {
    const outcome = api("grow_all");
    return { stepped: outcome === 1, refused: outcome === 2 };
  },
  undo: () => ({ stepped: api("undo") === 1 }),
  redo: () => ({ stepped: api("redo") === 1 }),
  preview: () => ({ clickSymbols: api("click_symbols") }),
  names({ program, picture }) {
    for (const at of [core.names.program, core.names.picture]) if (at) core.wasm._free(at);
    core.names = { program: cString(program), picture: cString(picture) };
    return {};
  },
  savedText() {
    const at = api("saved_file");
    return at ? { file: bytesAt(at, api("saved_file_size")) } : { failed: true };
  },
  source: () => ({ file: bytesAt(api("source"), api("source_size")) }),
  tips() {
    return { tips: tipsInProgramOrder() };
  },
  gif() {
    return growthAnimation();
  },
  png() {
    const at = api("picture_without_pointer");
    return at ? { file: indexedPng(heap().subarray(at, at + size * size), size, size, core.palette) } : { failed: true };
  },
  share() {
    const at = api("share");
    return at ? { link: zeroTerminated(at) } : { failed: true };
  },
};

// Which segment the selection is, as "segment k of n": the segments are the
// "a"s of the string to draw. Counted only where that is quick.
const countedLimit = 1 << 22;
const segmentCache = { at: 0, length: -1, first: 0, total: 0 };

function segmentOf(selection) {
  const length = api("text_size");
  if (selection === 0 || length > countedLimit) return null;
  const at = api("text");
  const text = heap().subarray(at, at + length);
  if (segmentCache.at !== at || segmentCache.length !== length) {
    const close = text.indexOf(0x7d);
    let total = 0;
    for (let i = close + 1; i < length; ++i) if (text[i] === 0x61) ++total;
    Object.assign(segmentCache, { at, length, first: close + 1, total });
  }
  let number = 0;
  for (let i = segmentCache.first; i <= selection; ++i) if (text[i] === 0x61) ++number;
  return { number, total: segmentCache.total };
}

// The tips a keyboard steps through: the ends of the drawn strokes (pixels
// of the plant with one drawn neighbour), each with the segment a click
// there grows, in the order of those segments in the text.
const mostTips = 400;

function tipsInProgramOrder() {
  const at = api("picture_without_pointer");
  if (!at) return [];
  const indices = heap().slice(at, at + size * size);
  const drawn = (i) => indices[i] === 255;
  const bySegment = new Map();
  let looked = 0;
  for (let y = 1; y < size - 1 && looked < mostTips; ++y) {
    for (let x = 1; x < size - 1 && looked < mostTips; ++x) {
      const i = y * size + x;
      if (!drawn(i)) continue;
      let neighbours = 0;
      for (const d of [-size - 1, -size, -size + 1, -1, 1, size - 1, size, size + 1]) if (drawn(i + d)) ++neighbours;
      if (neighbours !== 1) continue;
      ++looked;
      const selection = api("selection_at", x, y);
      if (selection !== 0 && !bySegment.has(selection)) bySegment.set(selection, { x, y, selection });
    }
  }
  return [...bySegment.values()].sort((a, b) => a.selection - b.selection);
}

// The plant's growth since it was opened, as sprout-render writes it for the
// same steps: the text as opened, then, in the order they were made, a frame
// after each generation that changed it and one after each click with the
// pointer there; 500 ms apart, looping. A session of its own replays the steps.
const mostFrames = 200;

function growthAnimation() {
  const wasm = core.wasm;
  // The recipe's growths and clicks, in the order they were made.
  const steps = [];
  let frameCount = 1;
  for (const [key, value] of new URLSearchParams(zeroTerminated(api("recipe")))) {
    if (key === "grow") {
      const grow = Number(value);
      steps.push({ grow });
      frameCount += Math.min(grow, mostFrames);
    } else if (key === "clicks") {
      const pairs = value.split(";").filter(Boolean);
      for (const pair of pairs) steps.push({ click: pair.split(",").map(Number) });
      frameCount += pairs.length;
    }
  }
  frameCount = Math.min(mostFrames, frameCount);
  const buffer = new Uint8Array(frameCount * size * size * 2 + 4096);
  const palette = [];
  for (let i = 0; i < 256; ++i) palette.push((core.palette[3 * i] << 16) | (core.palette[3 * i + 1] << 8) | core.palette[3 * i + 2]);
  const gif = new GifWriter(buffer, size, size, { palette, loop: 0 });
  const replay = wasm._sprout_new();
  if (!replay) return { failed: true };
  let frames = 0;
  const add = (at) => {
    if (!at || frames === mostFrames) return false;
    gif.addFrame(0, 0, size, size, heap().subarray(at, at + size * size), { delay: 50 });
    ++frames;
    return true;
  };
  try {
    const sourceAt = api("source");
    const sourceLength = api("source_size");
    const input = wasm._sprout_input(replay, sourceLength);
    if (!input) return { failed: true };
    heap().copyWithin(input, sourceAt, sourceAt + sourceLength);
    if (!wasm._sprout_open(replay, sourceLength) || !add(wasm._sprout_picture_without_pointer(replay))) return { failed: true };
    let full = false;
    for (const step of steps) {
      if (step.click) {
        const [x, y] = step.click;
        wasm._sprout_move(replay, x, y);
        wasm._sprout_press(replay);
        full = !add(wasm._sprout_picture(replay));
      } else {
        for (let generation = 0; !full && generation < step.grow; ++generation) {
          if (wasm._sprout_grow_all(replay) !== 1) break;
          full = !add(wasm._sprout_picture_without_pointer(replay));
        }
      }
      if (full) break;
    }
  } finally {
    wasm._sprout_delete(replay);
  }
  const file = buffer.slice(0, gif.end());
  const message = frames === mostFrames ? `The animation keeps its first ${mostFrames} frames.` : "";
  return { file, message };
}

// What every reply carries: the numbers the page shows and the command line.
function state() {
  const selection = api("selection");
  return {
    textSize: api("text_size"),
    selection,
    segment: segmentOf(selection),
    canUndo: api("can_undo") === 1,
    canRedo: api("can_redo") === 1,
    historyDropped: api("history_dropped"),
    historyBytes: api("history_bytes"),
    memoryBytes: heap().length,
    command: zeroTerminated(api("command", core.names.program, core.names.picture)),
  };
}

// What a change of the text shows beyond the state.
function stepShows() {
  const grown = api("step_grown") === 1;
  const length = api(grown ? "text_size" : "source_size");
  const editor = { length, bytes: null };
  if (length <= editorLimit) editor.bytes = grown ? bytesAt(api("text"), length) : bytesAt(api("source"), length);
  const sourceLength = api("source_size");
  const check = sourceLength <= editorLimit ? zeroTerminated(api("check")).trimEnd() : "";
  const linkLength = api("share_size");
  const link = linkLength <= linkLimit ? zeroTerminated(api("share")) : null;
  // The page keeps the plant's source and recipe so that a new worker can
  // open it again; the source goes only when it is not the one sent before.
  const sourceAt = api("source");
  let source = null;
  if (!core.sourceSent || core.sourceSent.at !== sourceAt || core.sourceSent.length !== sourceLength) {
    source = bytesAt(sourceAt, sourceLength);
    core.sourceSent = { at: sourceAt, length: sourceLength };
  }
  return { grown, editor, check, link, linkLength, recipe: zeroTerminated(api("recipe")), source };
}

function pictureIfStale() {
  if (!api("stale")) return null;
  const at = api("picture");
  return at ? bytesAt(at, size * size) : null;
}

// Requests after which the message line shows what the core said.
const telling = new Set(["open", "fragment", "reopen", "press", "growAll", "undo", "redo"]);

async function answer({ id, request, ...args }) {
  const reply = { id, ...(await requests[request](args)) };
  if (reply.failed && !reply.message) reply.message = zeroTerminated(api("message")) || outOfMemory;
  else if (!reply.message && telling.has(request)) reply.message = zeroTerminated(api("message"));
  reply.picture = pictureIfStale();
  if (reply.stepped) reply.step = stepShows();
  reply.state = state();
  const transfer = [reply.picture, reply.file, reply.step?.editor.bytes, reply.step?.source];
  postMessage(reply, transfer.filter(Boolean).map((bytes) => bytes.buffer));
}

// A long growth says how far it has come, while it runs.
self.sproutGrowth = (grown, asked) => postMessage({ growth: { grown, asked } });

const ready = createSprout().then((wasm) => {
  core.wasm = wasm;
  core.session = wasm._sprout_new();
  if (!core.session) throw new Error(outOfMemory);
  core.palette = bytesAt(wasm._sprout_palette(core.session), 3 * 256);
  const palette = core.palette.slice();
  postMessage({ id: 0, palette }, [palette.buffer]);
});

// One request at a time, in the order sent.
let queue = ready;
onmessage = ({ data }) => {
  queue = queue.then(() => answer(data)).catch((error) => postMessage({ id: data.id, failed: true, message: String(error) }));
};
ready.catch((error) => postMessage({ id: 0, failed: true, message: `sprout cannot start: ${error.message}` }));
