// The page around the plant: it hands every move, press, edit and file to
// the core in its worker (worker.js) and shows the picture the core draws.
// The script draws nothing itself: it only turns palette indices into
// colours. Its own thread never waits for the core: a request that takes
// long shows that it is working, with a Cancel.
//
// Everything the page holds lives in the one `page` object below. Texts from
// the link, files and the editor are bytes for the core, never markup.

import { forgetPlant, keepPlant, keptPlant } from "./kept_plant.js";

const size = 512;
const editPause = 400; // ms after the last keystroke before the text is redrawn
const previewPause = 120; // ms after the last move before a click's size is worked out
const busyAfter = 100; // ms before a request shows that it is working
const announcePause = 1000; // ms between two announcements of the status line
const wheelPause = 150; // ms between two wheel presses at the least
const wheelStep = 100; // px of small wheel deltas that make one step
const bigWheelEvent = 40; // px: one such event is a step of its own
const tapSlop = 10; // CSS px a finger may move and still tap
const editorLimit = 1 << 20; // longer texts are saved rather than edited in place

const page = {
  core: null,
  image: null,
  context: null,
  colours: null,
  picture: null,
  lastIndices: null,
  frameRequested: false,
  drawCount: 0,
  state: null,
  // The plant as the core last confirmed it, to open again in a new worker;
  // null until the first one opened.
  plant: null,
  examples: [],
  levels: {},
  tips: false,
  tipList: null,
  exampleBytes: new Map(),
  defaultExample: "",
  // What files are named after, and the menu's choice.
  name: "sprout-plant",
  example: "",
  grown: false,
  link: "",
  linkWritten: "",
  // This tab keeps its plant for a reload, its link being too long.
  kept: false,
  opening: null,
  clickSymbols: null,
  pointerOn: false,
  editTimer: 0,
  previewTimer: 0,
  announceTimer: 0,
  lastAnnounced: 0,
  wheel: { sum: 0, last: -Infinity },
  touch: null,
  pointer: [size / 2, size - 1],
  lastTouch: -Infinity,
};

const $ = (id) => document.getElementById(id);
const count = (n) => Number(n).toLocaleString("en-US");

// --- the core in its worker --------------------------------------------------------

// One request in flight at a time; moves that arrive meanwhile collapse to
// the latest, every other request waits its turn.
class coreWorker {
  constructor(onPalette) {
    this.worker = new Worker("worker.js");
    this.next = 1;
    this.waiting = [];
    this.move = null;
    this.flight = null;
    this.busyTimer = 0;
    this.ready = new Promise((resolve, reject) => {
      this.worker.onmessage = ({ data }) => {
        if (data.growth) {
          this.toldGrowth(data.growth);
          return;
        }
        if (data.id === 0) {
          if (data.failed) reject(new Error(data.message));
          else resolve(onPalette(data.palette));
          return;
        }
        this.answered(data);
      };
      this.worker.onerror = (event) => reject(new Error(event.message || "the worker failed"));
    });
  }

  ask(request, args = {}, busyText = "working…") {
    return new Promise((resolve) => {
      this.waiting.push({ message: { request, ...args }, resolve, busyText });
      this.pump();
    });
  }

  moveTo(x, y) {
    this.move = { message: { request: "move", x, y }, resolve: () => {}, busyText: "drawing…" };
    this.pump();
  }

  pump() {
    if (this.flight) return;
    const next = this.waiting.shift() ?? this.move;
    showIdle(!next);
    if (!next) return;
    if (next === this.move) this.move = null;
    next.message.id = this.next++;
    this.flight = next;
    this.busyTimer = setTimeout(() => showBusy(next.busyText), busyAfter);
    this.worker.postMessage(next.message);
  }

  // A long growth in flight says how far it has come.
  toldGrowth({ grown, asked }) {
    if (!this.flight) return;
    const doing = this.flight.busyText.replace(/(: generation .*)?…$/, "");
    this.flight.busyText = `${doing}: generation ${count(grown)} of ${count(asked)}…`;
    if (!$("busy").hidden) $("busy-text").textContent = this.flight.busyText;
  }

  answered(reply) {
    const done = this.flight;
    this.flight = null;
    clearTimeout(this.busyTimer);
    hideBusy();
    afterReply(reply);
    done.resolve(reply);
    this.pump();
  }

  // Every request not yet answered ends as cancelled.
  stop() {
    clearTimeout(this.busyTimer);
    this.worker.terminate();
    for (const request of [this.flight, ...this.waiting]) request?.resolve({ cancelled: true });
    this.flight = null;
    this.waiting = [];
    this.move = null;
  }
}

function startCore() {
  page.core = new coreWorker((palette) => {
    page.colours = paletteColours(palette);
  });
  return page.core.ready.then(() => page.core.ask("names", fileNames()));
}

// The palette as the core has it, one RGBA word per index in ImageData's
// byte order.
function paletteColours(rgb) {
  const colours = new Uint32Array(256);
  const little = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
  for (let i = 0; i < 256; ++i) {
    const [r, g, b] = [rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]];
    colours[i] = little ? ((0xff << 24) | (b << 16) | (g << 8) | r) >>> 0 : ((r << 24) | (g << 16) | (b << 8) | 0xff) >>> 0;
  }
  return colours;
}

// A long request is cancelled by starting a new worker with the plant as it
// was before it; the undo history starts afresh there.
async function cancelBusy() {
  if (!page.plant) showMessage("Cancelled: the link's plant was not opened.");
  await restartCore("Cancelled: the plant is as it was; undo starts again from here.");
}

// A module's memory only grows: after a huge plant it can hold far more than
// the plant and its undo steps need. A new worker with the plant frees it.
async function restartCore(said) {
  page.core.stop();
  hideBusy();
  $("memory").hidden = true;
  await startCore();
  // Stopped before any plant opened, the opener goes on to the default.
  if (!page.plant) return;
  const reply = await page.core.ask("reopen", { ...page.plant }, "opening the plant again…");
  if (!reply.cancelled) showMessage(said);
}

function offerFreshMemory(state) {
  const mib = (bytes) => Math.round(bytes / (1 << 20));
  const held = state.historyBytes;
  const far = state.memoryBytes > (512 << 20) && state.memoryBytes > 4 * held;
  $("memory").hidden = !far;
  if (far) $("memory-text").textContent = `The page holds ${count(mib(state.memoryBytes))} MiB for a plant and undo steps of ${count(mib(held))} MiB.`;
}

function showBusy(text) {
  $("busy-text").textContent = text;
  $("busy").hidden = false;
}

function hideBusy() {
  $("busy").hidden = true;
}

// --- what a reply changes ----------------------------------------------------------------

function afterReply(reply) {
  if (reply.state) page.state = reply.state;
  if (reply.picture) {
    page.picture = reply.picture;
    requestFrame();
  }
  if (reply.step) afterStep(reply.step);
  if (reply.message !== undefined) showMessage(reply.message);
  if (page.state) {
    $("undo").disabled = !page.state.canUndo;
    $("redo").disabled = !page.state.canRedo;
    offerFreshMemory(page.state);
    $("share-command").value = page.state.command;
    showStatus();
  }
}

function afterStep(step) {
  page.clickSymbols = null;
  page.tipList = null;
  page.grown = step.grown;
  if (step.source) {
    page.plant = { source: step.source, recipe: step.recipe };
    page.example = exampleOfSource(step.source);
  }
  page.plant.recipe = step.recipe;
  // An example clicked, grown further or edited is text of one's own.
  $("examples").value = page.example && step.recipe === openingRecipe(page.example) ? page.example : "";
  showEditorText(step.editor);
  const check = $("check");
  check.textContent = step.check;
  check.hidden = step.check === "";
  showShare(step);
  const dropped = page.state?.historyDropped ?? 0;
  const history = $("history");
  history.hidden = dropped === 0;
  history.textContent = `Undo dropped the ${count(dropped)} oldest ${dropped === 1 ? "step" : "steps"} to keep within its memory.`;
}

const levelOf = (name) => page.levels[name] ?? 0;
const openingRecipe = (name) => (levelOf(name) ? `text=&grow=${levelOf(name)}` : "text=");

function exampleOfSource(source) {
  for (const [name, bytes] of page.exampleBytes) {
    if (bytes.length === source.length && bytes.every((byte, i) => byte === source[i])) return name;
  }
  return "";
}

// The address carries the plant after every step, so that a reload opens it
// again; a link too long for an address is offered as a file instead.
function showShare(step) {
  const box = $("share-link");
  const note = $("share-note");
  if (step.link !== null) {
    page.link = `${location.origin}${location.pathname}#${step.link}`;
    box.value = page.link;
    note.hidden = true;
    page.linkWritten = `#${step.link}`;
    if (location.hash !== page.linkWritten) history.replaceState(null, "", page.linkWritten);
    if (page.kept) forgetPlant();
    page.kept = false;
  } else {
    page.link = "";
    box.value = `${count(step.linkLength)} characters: too long for an address`;
    const said = "This link is too long for a browser's address bar: Copy saves it as a file instead.";
    note.textContent = said;
    note.hidden = false;
    page.linkWritten = "";
    if (location.hash) history.replaceState(null, "", location.pathname + location.search);
    keepForReload(note, said);
  }
}

// Without the address, the tab itself keeps the plant for a reload, or says
// that it cannot.
async function keepForReload(note, said) {
  const plant = page.plant;
  page.kept = await keepPlant({ ...plant, name: page.name });
  if (page.plant !== plant || page.linkWritten !== "") return;
  note.textContent = page.kept
    ? `${said} A reload of this tab opens the plant again.`
    : `${said} It is too large to keep across a reload: Save original and the link file keep it.`;
}

function showEditorText(editor) {
  const box = $("editor");
  const note = $("editor-note");
  clearTimeout(page.editTimer);
  page.editTimer = 0;
  if (editor.bytes === null) {
    box.value = "";
    box.readOnly = true;
    note.textContent = `${count(editor.length)} bytes: too long to edit here. Save text to get them.`;
    note.hidden = false;
    return;
  }
  let shown;
  try {
    shown = new TextDecoder("utf-8", { fatal: true }).decode(editor.bytes);
    box.readOnly = false;
    note.hidden = true;
  } catch {
    shown = new TextDecoder("utf-8").decode(editor.bytes);
    box.readOnly = true;
    note.textContent = "The text is not UTF-8: shown read-only so that its bytes stay as they are.";
    note.hidden = false;
  }
  if (box.value === shown) return;
  // An undo from the editor keeps its caret where it was.
  const [start, end] = [box.selectionStart, box.selectionEnd];
  box.value = shown;
  if (document.activeElement === box) box.setSelectionRange(Math.min(start, shown.length), Math.min(end, shown.length));
}

// --- drawing ----------------------------------------------------------------

function requestFrame() {
  if (page.frameRequested) return;
  page.frameRequested = true;
  showIdle(false);
  requestAnimationFrame(drawFrame);
}

// Whether the page has shown all it was asked for: no request waits on the
// core and no frame on the screen. Tests wait for it.
function showIdle(coreIdle = !page.core?.flight) {
  const canvas = $("sprout");
  const idle = coreIdle && !page.frameRequested;
  if (idle) canvas.dataset.idle = "true";
  else delete canvas.dataset.idle;
}

function drawFrame() {
  page.frameRequested = false;
  if (!page.picture || !page.colours) return showIdle();
  const indices = page.picture;
  page.picture = null;
  page.lastIndices = indices;
  const out = new Uint32Array(page.image.data.buffer);
  const colours = page.colours;
  for (let i = 0; i < out.length; ++i) out[i] = colours[indices[i]];
  page.context.putImageData(page.image, 0, 0);
  if (page.tips) drawTips(indices);
  ++page.drawCount;
  $("sprout").dataset.drawn = String(page.drawCount);
  showIdle();
}

// The tips marked on an overlay above the canvas, never in the picture: the
// ends of the drawn strokes, pixels of the plant with one drawn neighbour.
function tipsOf(indices) {
  const drawn = (i) => indices[i] === 255 || indices[i] === 48;
  const tips = [];
  for (let y = 1; y < size - 1; ++y) {
    for (let x = 1; x < size - 1; ++x) {
      const i = y * size + x;
      if (!drawn(i)) continue;
      let neighbours = 0;
      for (const d of [-size - 1, -size, -size + 1, -1, 1, size - 1, size, size + 1]) if (drawn(i + d)) ++neighbours;
      if (neighbours === 1) tips.push([x, y]);
    }
  }
  return tips;
}

function drawTips(indices) {
  const overlay = $("tips");
  const context = overlay.getContext("2d");
  context.clearRect(0, 0, size, size);
  if (!page.tips) return;
  context.strokeStyle = "#ffd54a";
  context.lineWidth = 1;
  for (const [x, y] of tipsOf(indices)) {
    context.beginPath();
    context.arc(x + 0.5, y + 0.5, 4, 0, 2 * Math.PI);
    context.stroke();
  }
}

function showTips(on) {
  page.tips = on;
  $("tips").hidden = !on;
  $("show-tips").setAttribute("aria-pressed", String(on));
  if (page.lastIndices) drawTips(page.lastIndices);
}

// Whole-number zoom keeps every picture pixel a square of screen pixels.
function zoomTo(factor) {
  for (const canvas of [$("sprout"), $("tips")]) {
    canvas.style.width = factor === 1 ? "" : `${size * factor}px`;
    canvas.style.maxWidth = factor === 1 ? "" : "none";
  }
  $("sprout").closest(".frame").classList.toggle("zoomed", factor !== 1);
}

// --- the status line ----------------------------------------------------------

function showStatus() {
  const state = page.state;
  const parts = [`${count(state.textSize)} symbols`];
  if (page.pointerOn && state.selection !== 0) {
    const segment = state.segment;
    parts.push(segment ? `the pointer is on segment ${count(segment.number)} of ${count(segment.total)}` : "the pointer is on a segment");
    const symbols = page.clickSymbols;
    if (symbols === -2) parts.push("a click here would be refused: over the limit");
    else if (symbols === -3) parts.push("a click here may grow it too much to work out ahead");
    else if (symbols !== null && symbols >= 0) parts.push(`a click here grows it to ${count(symbols)} symbols`);
  }
  const text = parts.join(" · ");
  if ($("status").textContent !== text) {
    $("status").textContent = text;
    announceLater();
  }
  if (page.pointerOn && state.selection !== 0 && page.clickSymbols === null) schedulePreview();
}

// The live region speaks only once the pointer rests, and at most once a
// second.
function announceLater() {
  clearTimeout(page.announceTimer);
  const wait = Math.max(previewPause * 3, page.lastAnnounced + announcePause - performance.now());
  page.announceTimer = setTimeout(() => {
    page.announceTimer = 0;
    page.lastAnnounced = performance.now();
    $("announce").textContent = $("status").textContent;
  }, wait);
}

function schedulePreview() {
  clearTimeout(page.previewTimer);
  page.previewTimer = setTimeout(async () => {
    page.previewTimer = 0;
    const selection = page.state.selection;
    const reply = await page.core.ask("preview", {}, "working out what a click gives…");
    if (reply.cancelled || page.state.selection !== selection) return;
    page.clickSymbols = reply.clickSymbols === -3 ? -3 : reply.clickSymbols;
    showStatus();
  }, previewPause);
}

// The core's lines in the page's words: numbers with separators, and
// symbols, as the status line counts them.
function showMessage(text) {
  const message = $("message");
  const words = text.trim().replace(/\b\d{4,}\b/g, (number) => count(number)).replace(/\bcharacters\b/g, "symbols");
  message.textContent = words;
  message.hidden = words === "";
}

// --- opening --------------------------------------------------------------------------

function fileNames() {
  return { program: `${page.name}.txt`, picture: `${page.name}.png` };
}

async function setName(name) {
  if (name === page.name) return;
  page.name = name;
  await page.core.ask("names", fileNames());
}

function openBytes(bytes) {
  return page.core.ask("open", { bytes }, "opening…");
}

async function fetchExample(name) {
  if (page.exampleBytes.has(name)) return page.exampleBytes.get(name);
  const response = await fetch(`examples/${encodeURIComponent(name)}.txt`);
  if (!response.ok) throw new Error(`no example named ${name}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  page.exampleBytes.set(name, bytes);
  return bytes;
}

// An example opens grown to the stage it is listed with, as its link says.
async function openExample(name) {
  await fetchExample(name);
  await setName(name);
  const level = levelOf(name);
  await page.core.ask("fragment", { fragment: `example=${name}${level ? `&grow=${level}` : ""}` }, "growing the example…");
}

async function openFragment(fragment) {
  const named = fragment.match(/(?:^|&)example=([A-Za-z0-9_-]+)/);
  if (named) {
    await fetchExample(named[1]).catch(() => {});
    await setName(named[1]);
  }
  const reply = await page.core.ask("fragment", { fragment }, "growing the plant of the link…");
  return !reply.failed && !reply.cancelled;
}

// The plant that this tab kept before a reload, its link being too long for
// the address.
async function openKeptPlant() {
  const kept = await keptPlant();
  if (!kept) return false;
  await setName(kept.name);
  const reply = await page.core.ask("reopen", { source: kept.source, recipe: kept.recipe }, "opening the plant again…");
  return !reply.failed && !reply.cancelled;
}

// The fragment in the address: at the start, and when a link is pasted into
// an open tab or Back brings another. Back fires both popstate and
// hashchange: the second finds the fragment opened or opening.
async function openAddress(atStart = false) {
  const fragment = location.hash.slice(1);
  if (`#${fragment}` === page.linkWritten || `#${fragment}` === page.opening) return;
  page.opening = `#${fragment}`;
  try {
    if (fragment && (await openFragment(fragment))) return;
    if (fragment === "" && page.linkWritten !== "") return;
    if (fragment === "" && atStart && (await openKeptPlant())) return;
    const message = $("message").textContent;
    await openExample(page.defaultExample);
    if (message) showMessage(message);
  } finally {
    page.opening = null;
  }
}

// --- input over the canvas ------------------------------------------------------

function canvasSpot(event) {
  const rect = $("sprout").getBoundingClientRect();
  const x = Math.floor(((event.clientX - rect.left) * size) / rect.width);
  const y = Math.floor(((event.clientY - rect.top) * size) / rect.height);
  return [Math.min(Math.max(x, 0), size - 1), Math.min(Math.max(y, 0), size - 1)];
}

function moveTo([x, y]) {
  page.pointerOn = true;
  page.pointer = [x, y];
  page.clickSymbols = null;
  page.core.moveTo(x, y);
}

// As sprout-render's --click: the picture at the pointer, then the rewrite at
// its selection.
async function pressAt([x, y]) {
  flushEdit();
  page.pointerOn = true;
  const symbols = page.clickSymbols;
  const busy = symbols > 0 ? `growing to ${count(symbols)} symbols…` : "growing…";
  page.clickSymbols = null;
  page.pointer = [x, y];
  const canvas = $("sprout");
  canvas.dataset.presses = String(Number(canvas.dataset.presses ?? 0) + 1);
  await page.core.ask("press", { x, y }, busy);
}

// A wheel step is an event in line or page mode, a pixel event of 40 px or
// more, or 100 px of smaller ones added up; it presses at most once in
// 150 ms.
function wheelSteps(event) {
  const delta = Math.abs(event.deltaX) + Math.abs(event.deltaY);
  if (delta === 0) return false;
  let step = event.deltaMode !== 0 || delta >= bigWheelEvent;
  if (!step) {
    page.wheel.sum += delta;
    step = page.wheel.sum >= wheelStep;
  }
  if (!step) return false;
  page.wheel.sum = 0;
  const now = performance.now();
  if (now - page.wheel.last < wheelPause) return false;
  page.wheel.last = now;
  return true;
}

// A tap is one finger lifted within 10 px of where it went down; swipes
// scroll and pinches zoom, and neither presses.
function listenToTouch(canvas) {
  const fingers = new Map();
  canvas.addEventListener("pointerdown", (event) => {
    if (event.pointerType !== "touch") return;
    fingers.set(event.pointerId, [event.clientX, event.clientY]);
    page.touch = fingers.size === 1 ? { id: event.pointerId, x: event.clientX, y: event.clientY, spot: canvasSpot(event) } : null;
  });
  canvas.addEventListener("pointermove", (event) => {
    if (event.pointerType !== "touch" || !page.touch || page.touch.id !== event.pointerId) return;
    if (Math.hypot(event.clientX - page.touch.x, event.clientY - page.touch.y) > tapSlop) page.touch = null;
  });
  const lifted = (event, tapped) => {
    if (event.pointerType !== "touch") return;
    fingers.delete(event.pointerId);
    page.lastTouch = performance.now();
    const touch = page.touch;
    page.touch = null;
    if (tapped && touch && touch.id === event.pointerId && fingers.size === 0) {
      if (Math.hypot(event.clientX - touch.x, event.clientY - touch.y) <= tapSlop) pressAt(touch.spot);
    }
  };
  canvas.addEventListener("pointerup", (event) => lifted(event, true));
  canvas.addEventListener("pointercancel", (event) => lifted(event, false));
}

// Mouse events that a browser makes up after a touch are no presses.
const fromTouch = (event) => event.sourceCapabilities?.firesTouchEvents || performance.now() - page.lastTouch < 1000;

function listenToCanvas() {
  const canvas = $("sprout");
  canvas.addEventListener("pointermove", (event) => {
    if (event.pointerType !== "touch") moveTo(canvasSpot(event));
  });
  canvas.addEventListener("pointerleave", (event) => {
    if (event.pointerType === "touch") return;
    page.pointerOn = false;
    if (page.state) showStatus();
  });
  canvas.addEventListener("mousedown", (event) => {
    event.preventDefault();
    if (!fromTouch(event)) pressAt(canvasSpot(event));
  });
  listenToTouch(canvas);
  canvas.addEventListener("keydown", keyOnCanvas);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  canvas.addEventListener(
    "wheel",
    (event) => {
      event.preventDefault();
      if (wheelSteps(event)) pressAt(canvasSpot(event));
    },
    { passive: false },
  );
}

// The keyboard alone grows a plant: arrows move the pointer from tip to tip
// in the order of their segments in the text (Shift+arrows a pixel), Enter
// or Space presses where it is.
const arrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

async function nextTip(forward) {
  if (!page.tipList) {
    const reply = await page.core.ask("tips", {}, "finding the tips…");
    if (reply.cancelled) return;
    page.tipList = reply.tips;
  }
  const tips = page.tipList;
  if (tips.length === 0) return;
  const here = tips.findIndex((tip) => tip.selection === page.state?.selection && page.pointerOn);
  const next = here < 0 ? (forward ? 0 : tips.length - 1) : (here + (forward ? 1 : tips.length - 1)) % tips.length;
  moveTo([tips[next].x, tips[next].y]);
}

function keyOnCanvas(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  const arrow = arrows[event.key];
  if (arrow && event.shiftKey) {
    event.preventDefault();
    const clamp = (v) => Math.min(Math.max(v, 0), size - 1);
    moveTo([clamp(page.pointer[0] + arrow[0]), clamp(page.pointer[1] + arrow[1])]);
  } else if (arrow) {
    event.preventDefault();
    nextTip(arrow[0] + arrow[1] > 0);
  } else if (event.key === "Enter" || event.key === " ") {
    event.preventDefault();
    pressAt(page.pointer);
  }
}

// --- the editor, files and the examples menu -------------------------------------

function flushEdit() {
  if (!page.editTimer) return;
  clearTimeout(page.editTimer);
  page.editTimer = 0;
  openBytes(new TextEncoder().encode($("editor").value));
}

function listenToEditor() {
  $("editor").addEventListener("input", () => {
    clearTimeout(page.editTimer);
    page.editTimer = setTimeout(flushEdit, editPause);
  });
}

// A program is text: a file with a zero byte near its start, or the
// signature of a picture or an archive, is something else.
const binarySignatures = ["\x89PNG", "GIF8", "\xff\xd8\xff", "%PDF", "PK\x03\x04", "\x1f\x8b"];

function looksBinary(bytes) {
  const head = bytes.subarray(0, 1 << 16);
  if (head.includes(0)) return true;
  return binarySignatures.some((signature) => [...signature].every((c, i) => head[i] === c.charCodeAt(0)));
}

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (looksBinary(bytes)) {
    showMessage(`${file.name} is not a text file: nothing was opened.`);
    return;
  }
  await setName(file.name.replace(/\.[^.]*$/, "") || "sprout-plant");
  await openBytes(bytes);
}

function listenToFiles() {
  const picker = $("file-picker");
  $("open-file").addEventListener("click", () => picker.click());
  picker.addEventListener("change", () => {
    if (picker.files.length > 0) openFile(picker.files[0]);
    picker.value = "";
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    const file = event.dataTransfer.files[0];
    if (file) openFile(file);
  });
  const menu = $("examples");
  const own = document.createElement("option");
  own.value = "";
  own.textContent = "(own text)";
  menu.append(own);
  for (const name of page.examples) {
    const option = document.createElement("option");
    option.value = name;
    option.textContent = name;
    menu.append(option);
  }
  menu.addEventListener("change", async () => {
    if (!menu.value) return;
    try {
      await openExample(menu.value);
    } catch (error) {
      showMessage(error.message);
    }
  });
}

// --- saving, sharing, undo -------------------------------------------------------

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

function listenToCommands() {
  $("save-text").addEventListener("click", async () => {
    flushEdit();
    const reply = await page.core.ask("savedText", {}, "writing the text…");
    if (reply.file) download(new Blob([reply.file]), `${page.name}${page.grown ? "-grown" : ""}.txt`);
  });
  $("save-png").addEventListener("click", async () => {
    const reply = await page.core.ask("png", {}, "writing the picture…");
    if (reply.file) download(new Blob([reply.file], { type: "image/png" }), `${page.name}.png`);
  });
  $("save-gif").addEventListener("click", async () => {
    const reply = await page.core.ask("gif", {}, "writing the animation…");
    if (reply.file) download(new Blob([reply.file], { type: "image/gif" }), `${page.name}.gif`);
  });
  $("save-original").addEventListener("click", async () => {
    const reply = await page.core.ask("source", {}, "writing the text…");
    if (reply.file) download(new Blob([reply.file]), `${page.name}.txt`);
  });
  $("copy-link").addEventListener("click", async () => {
    if (page.link) return copyText($("share-link"), $("copy-link"));
    const reply = await page.core.ask("share", {}, "writing the link…");
    if (reply.link) download(new Blob([`${location.origin}${location.pathname}#${reply.link}\n`]), `${page.name}-link.txt`);
  });
  $("copy-command").addEventListener("click", () => copyText($("share-command"), $("copy-command")));
  $("grow-all").addEventListener("click", () => {
    flushEdit();
    page.core.ask("growAll", {}, "growing the whole plant…");
  });
  $("show-tips").addEventListener("click", () => showTips(!page.tips));
  $("zoom").addEventListener("change", () => zoomTo(Number($("zoom").value)));
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  $("cancel").addEventListener("click", cancelBusy);
  $("free-memory").addEventListener("click", () =>
    restartCore("The page started afresh with the plant as it is; undo starts again from here."),
  );
  document.addEventListener("keydown", (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if (key === "z" && !event.shiftKey) {
      event.preventDefault();
      undo();
    } else if ((key === "z" && event.shiftKey) || key === "y") {
      event.preventDefault();
      redo();
    }
  });
  addEventListener("hashchange", () => openAddress());
  addEventListener("popstate", () => openAddress());
}

// Copies the box's text, or selects it for the person to copy where the
// clipboard cannot be had (plain http on another host).
async function copyText(box, button) {
  try {
    await navigator.clipboard.writeText(box.value);
    button.textContent = "Copied";
  } catch {
    box.focus();
    box.select();
    button.textContent = "Selected: press Ctrl+C";
  }
  setTimeout(() => (button.textContent = "Copy"), 2000);
}

function undo() {
  flushEdit();
  page.core.ask("undo", {}, "going back…");
}

function redo() {
  flushEdit();
  page.core.ask("redo", {}, "going forward…");
}

// --- start -----------------------------------------------------------------------

async function start() {
  const listing = await (await fetch("examples.json")).json();
  page.examples = listing.examples;
  page.defaultExample = listing.default;
  page.levels = listing.grow ?? {};
  const canvas = $("sprout");
  page.context = canvas.getContext("2d", { alpha: false });
  page.image = page.context.createImageData(size, size);
  if (matchMedia("(hover: none) and (pointer: coarse)").matches) $("hint").textContent = "Tap the end of a branch to grow it.";
  await startCore();
  listenToCanvas();
  listenToEditor();
  listenToFiles();
  listenToCommands();
  await openAddress(true);
  await new Promise((done) => requestAnimationFrame(done));
  canvas.dataset.ready = "true";
  performance.mark("sprout-ready");
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("offline.js").catch(() => {});
  }
}

start().catch((error) => showMessage(`sprout cannot start: ${error.message}`));
