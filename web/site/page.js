// The page around the plant: it hands every move, press, edit and file to
// the WebAssembly session and shows the picture the session draws. The
// script draws nothing itself: it only turns palette indices into colours.
//
// Everything the page holds lives in the one `page` object below. Texts from
// the link, files and the editor are bytes for the session, never markup.

const size = 512;
const editPause = 400; // ms after the last keystroke before the text is redrawn
const previewPause = 120; // ms after the last move before a click's size is worked out
const editorLimit = 1 << 20; // longer texts are saved rather than edited in place
const originalName = "sprout-original.txt";

const page = {
  wasm: null,
  session: 0,
  context: null,
  image: null,
  colours: null,
  frameRequested: false,
  editTimer: 0,
  previewTimer: 0,
  editorShowsStep: true,
  examples: [],
  defaultExample: "",
  drawCount: 0,
};

const $ = (id) => document.getElementById(id);

// SDL's default 8-bit palette: the 3-3-2 cube with each field spread over
// the full byte. One RGBA word per index, in the byte order of ImageData.
function windowPalette() {
  const colours = new Uint32Array(256);
  const spread3 = (top) => top | (top >> 3) | (top >> 6);
  const little = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
  for (let i = 0; i < 256; ++i) {
    const r = spread3(i & 0xe0);
    const g = spread3((i << 3) & 0xe0);
    let b = i & 3;
    b |= b << 2;
    b |= b << 4;
    colours[i] = little ? (0xff << 24) | (b << 16) | (g << 8) | r : (r << 24) | (g << 16) | (b << 8) | 0xff;
  }
  return colours;
}

// --- the session ------------------------------------------------------------

const api = (name, ...args) => page.wasm["_sprout_" + name](page.session, ...args);
const heap = () => page.wasm.HEAPU8;

function bytesAt(pointer, length) {
  return heap().slice(pointer, pointer + length);
}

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

function textBytes() {
  return bytesAt(api("text"), api("text_size"));
}

function sourceBytes() {
  return bytesAt(api("source"), api("source_size"));
}

// --- drawing ----------------------------------------------------------------

function requestFrame() {
  if (page.frameRequested) return;
  page.frameRequested = true;
  requestAnimationFrame(drawFrame);
}

function drawFrame() {
  page.frameRequested = false;
  if (api("stale")) {
    const pixels = api("picture");
    if (!pixels) {
      showMessage(zeroTerminated(api("message")));
      return;
    }
    const indices = heap().subarray(pixels, pixels + size * size);
    const out = new Uint32Array(page.image.data.buffer);
    const colours = page.colours;
    for (let i = 0; i < out.length; ++i) out[i] = colours[indices[i]];
    page.context.putImageData(page.image, 0, 0);
    ++page.drawCount;
    $("sprout").dataset.drawn = String(page.drawCount);
    // The command line renders what the canvas shows, pointer included.
    updateCommand();
  }
  showStatus(null);
  schedulePreview();
}

// --- the status line ----------------------------------------------------------

const count = (n) => Number(n).toLocaleString("en-US");

function showStatus(clickSymbols) {
  const parts = [`${count(api("text_size"))} symbols`];
  const selection = api("selection");
  if (selection === 0) {
    parts.push("nothing under the pointer");
  } else {
    parts.push(`index ${count(selection)} under the pointer`);
    if (clickSymbols === null) parts.push("a click there gives …");
    else if (clickSymbols === -2) parts.push("a click there would be refused: over the limit");
    else parts.push(`a click there gives ${count(clickSymbols)} symbols`);
  }
  $("status").textContent = parts.join(" · ");
}

function schedulePreview() {
  clearTimeout(page.previewTimer);
  page.previewTimer = 0;
  if (api("selection") === 0) return;
  page.previewTimer = setTimeout(() => {
    page.previewTimer = 0;
    showStatus(api("click_symbols"));
  }, previewPause);
}

function showMessage(text) {
  const message = $("message");
  message.textContent = text.trim();
  message.hidden = text.trim() === "";
}

// --- steps: what every change of the text does to the page ----------------------

function afterStep({ fromEditor = false } = {}) {
  showMessage(zeroTerminated(api("message")));
  $("undo").disabled = !api("can_undo");
  $("redo").disabled = !api("can_redo");
  const held = api("history_bytes") / (1 << 20);
  $("history").textContent = `Undo keeps every step until they hold 256 MiB; now ${held.toFixed(1)} MiB.`;
  // The editor keeps its own text, and its caret, after an edit of its own.
  if (!fromEditor) showEditorText();
  showCheck();
  updateShare();
  requestFrame();
}

function showEditorText() {
  const editor = $("editor");
  const note = $("editor-note");
  clearTimeout(page.editTimer);
  page.editTimer = 0;
  // A step that only grew the text shows it as it stands; an open or an edit
  // shows the file's own lines.
  // The length comes first: a long text is not copied out of the module
  // only to be found too long.
  const grown = api("step_grown");
  const length = api(grown ? "text_size" : "source_size");
  if (length > editorLimit) {
    editor.value = "";
    editor.readOnly = true;
    note.textContent = `${count(length)} bytes: too long to edit here. Save text to get them.`;
    note.hidden = false;
    return;
  }
  const bytes = grown ? textBytes() : sourceBytes();
  let shown;
  try {
    shown = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    editor.readOnly = false;
    note.hidden = true;
  } catch {
    shown = new TextDecoder("utf-8").decode(bytes);
    editor.readOnly = true;
    note.textContent = "The text is not UTF-8: shown read-only so that its bytes stay as they are.";
    note.hidden = false;
  }
  editor.value = shown;
}

// What sprout-render --check says about the source; texts too long to edit
// are not checked either, so that a huge file does not wait for it.
function showCheck() {
  const check = $("check");
  const lines = api("source_size") <= editorLimit ? zeroTerminated(api("check")).trimEnd() : "";
  check.textContent = lines;
  check.hidden = lines === "";
}

function updateShare() {
  const fragment = zeroTerminated(api("share"));
  $("share-link").value = `${location.origin}${location.pathname}#${fragment}`;
  updateCommand();
}

function updateCommand() {
  $("share-command").value = zeroTerminated(api("command", commandNames.program, commandNames.picture));
}

const commandNames = { program: 0, picture: 0 };

function keepCommandNames() {
  // Two lasting C strings for the file names in the command line.
  const make = (text) => {
    const bytes = new TextEncoder().encode(text + "\0");
    const at = page.wasm._malloc(bytes.length);
    heap().set(bytes, at);
    return at;
  };
  commandNames.program = make(originalName);
  commandNames.picture = make("sprout-plant.png");
}

function openBytes(bytes, from = {}) {
  if (!putInput(bytes) || !api("open", bytes.length)) {
    showMessage(zeroTerminated(api("message")) || "sprout: out of memory: nothing changed");
    return;
  }
  afterStep(from);
}

async function openExample(name) {
  const response = await fetch(`examples/${encodeURIComponent(name)}.txt`);
  if (!response.ok) throw new Error(`no example named ${name}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function openFragment(fragment) {
  const bytes = new TextEncoder().encode(fragment);
  if (!putInput(bytes)) return false;
  const outcome = api("open_fragment", bytes.length);
  if (outcome === 2) {
    const name = zeroTerminated(api("message"));
    let example;
    try {
      example = await openExample(name);
    } catch (error) {
      showMessage(`cannot open the link: ${error.message}`);
      return false;
    }
    if (!putInput(example) || !api("open_example", example.length)) return false;
    $("examples").value = name;
  } else if (outcome !== 1) {
    showMessage(zeroTerminated(api("message")));
    return false;
  }
  afterStep();
  return true;
}

// --- input over the canvas ------------------------------------------------------

function canvasSpot(event) {
  const rect = $("sprout").getBoundingClientRect();
  const x = Math.floor(((event.clientX - rect.left) * size) / rect.width);
  const y = Math.floor(((event.clientY - rect.top) * size) / rect.height);
  return [Math.min(Math.max(x, 0), size - 1), Math.min(Math.max(y, 0), size - 1)];
}

function moveTo(event) {
  const [x, y] = canvasSpot(event);
  api("move", x, y);
  if (api("stale")) requestFrame();
}

// As sprout-render's --click: the picture at the pointer, then the rewrite at
// its selection.
function pressAt(event) {
  flushEdit();
  moveTo(event);
  const outcome = api("press");
  if (outcome === 1) {
    afterStep();
  } else {
    showMessage(zeroTerminated(api("message")));
    requestFrame();
  }
}

function listenToCanvas() {
  const canvas = $("sprout");
  canvas.addEventListener("pointermove", (event) => {
    if (event.pointerType !== "touch") moveTo(event);
  });
  canvas.addEventListener("mousedown", (event) => {
    event.preventDefault();
    pressAt(event);
  });
  canvas.addEventListener("pointerdown", (event) => {
    // A tap is a move and a press; the mouse presses arrive as mousedown,
    // one for every button.
    if (event.pointerType === "mouse") return;
    event.preventDefault();
    pressAt(event);
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  canvas.addEventListener(
    "wheel",
    (event) => {
      event.preventDefault();
      if (event.deltaX !== 0 || event.deltaY !== 0) pressAt(event);
    },
    { passive: false },
  );
}

// --- the editor, files and the examples menu -------------------------------------

function flushEdit() {
  if (!page.editTimer) return;
  clearTimeout(page.editTimer);
  page.editTimer = 0;
  openBytes(new TextEncoder().encode($("editor").value), { fromEditor: true });
}

function listenToEditor() {
  $("editor").addEventListener("input", () => {
    clearTimeout(page.editTimer);
    page.editTimer = setTimeout(flushEdit, editPause);
  });
}

async function openFile(file) {
  openBytes(new Uint8Array(await file.arrayBuffer()));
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
  for (const name of page.examples) {
    const option = document.createElement("option");
    option.value = name;
    option.textContent = name;
    menu.append(option);
  }
  menu.addEventListener("change", async () => {
    try {
      openBytes(await openExample(menu.value));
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
  $("save-text").addEventListener("click", () => {
    flushEdit();
    const at = api("saved_file");
    if (at) download(new Blob([bytesAt(at, api("saved_file_size"))]), "sprout-plant.txt");
  });
  $("save-png").addEventListener("click", () => {
    $("sprout").toBlob((blob) => download(blob, "sprout-plant.png"), "image/png");
  });
  $("save-original").addEventListener("click", () => download(new Blob([sourceBytes()]), originalName));
  $("copy-link").addEventListener("click", () => navigator.clipboard?.writeText($("share-link").value));
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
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
}

function undo() {
  flushEdit();
  if (api("undo")) afterStep();
}

function redo() {
  flushEdit();
  if (api("redo")) afterStep();
}

// --- start -----------------------------------------------------------------------

async function start() {
  const listing = await (await fetch("examples.json")).json();
  page.examples = listing.examples;
  page.defaultExample = listing.default;
  page.wasm = await createSprout();
  page.session = page.wasm._sprout_new();
  if (!page.session) throw new Error("sprout: out of memory");
  keepCommandNames();
  const canvas = $("sprout");
  page.context = canvas.getContext("2d", { alpha: false });
  page.image = page.context.createImageData(size, size);
  page.colours = windowPalette();
  listenToCanvas();
  listenToEditor();
  listenToFiles();
  listenToCommands();
  const fragment = location.hash.slice(1);
  if (!fragment || !(await openFragment(fragment))) {
    const message = $("message").textContent;
    $("examples").value = page.defaultExample;
    openBytes(await openExample(page.defaultExample));
    if (message) showMessage(message);
  }
  canvas.dataset.ready = "true";
  performance.mark("sprout-ready");
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("offline.js").catch(() => {});
  }
}

start().catch((error) => showMessage(`sprout cannot start: ${error.message}`));
