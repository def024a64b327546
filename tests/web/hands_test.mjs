// The page in a person's hands: wheels and trackpads, fingers, the keyboard,
// a click too big for undo's budget, Cancel, the address, the menu and files
// that are not text. Each plant is checked against sprout-render.
// Run: node hands_test.mjs --site DIR --render FILE
import assert from "node:assert/strict";
import { test } from "node:test";
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { browserSuite, firstDifference } from "./support.mjs";

const suite = browserSuite();
const { options, examples } = suite;

const presses = (tab) => tab.tab.$eval("#sprout", (canvas) => Number(canvas.dataset.presses ?? 0));
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Wheel events over the trunk, as CDP's real input gives them (pixel mode),
// or made in the page for the line mode that a mouse wheel uses.
const wheelTable = [
  { name: "small trackpad deltas under 100 px in all", deltas: [8, 12, 20, 15, 9, 30], most: 0, least: 0 },
  { name: "one 120 px event", deltas: [120], most: 1, least: 1 },
  // At most one press in each 150 ms that the flick lasts.
  { name: "a flick of 60 events", deltas: Array.from({ length: 60 }, (_, i) => 60 - i), most: "per150", least: 1 },
];

for (const row of wheelTable) {
  test(`wheel: ${row.name}`, async () => {
    const tab = await suite.run.open("#example=fractal-plant&grow=2");
    const [x, y] = await tab.at(255, 480);
    await tab.tab.mouse.move(x, y);
    const started = Date.now();
    for (const deltaY of row.deltas) await tab.tab.mouse.wheel({ deltaY });
    const most = row.most === "per150" ? 1 + Math.floor((Date.now() - started) / 150) : row.most;
    await tab.settle();
    const count = await presses(tab);
    assert.ok(count >= row.least && count <= most, `${count} presses, at most ${most}`);
    await tab.tab.close();
  });
}

test("wheel: line-mode events press, at most once in 150 ms", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=2");
  const [x, y] = await tab.at(255, 480);
  await tab.tab.mouse.move(x, y);
  const lines = (n) =>
    tab.tab.evaluate(
      (n, x, y) => {
        for (let i = 0; i < n; ++i) {
          const event = new WheelEvent("wheel", { deltaY: 3, deltaMode: 1, clientX: x, clientY: y, cancelable: true });
          document.getElementById("sprout").dispatchEvent(event);
        }
      },
      n,
      x,
      y,
    );
  await lines(5);
  assert.equal(await presses(tab), 1, "five at once");
  await pause(200);
  await lines(1);
  assert.equal(await presses(tab), 2, "one more after a pause");
  await tab.tab.close();
});

async function phone(fragment) {
  return suite.run.open(fragment, (t) =>
    t.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true }),
  );
}

async function touch(tab, type, points) {
  tab.touchSession ??= await tab.tab.createCDPSession();
  await tab.touchSession.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
}

test("touch: a swipe and a pinch press nothing; a tap presses once, where it was", async () => {
  const tab = await phone("#example=fractal-plant&grow=2");
  const [x, y] = (await tab.at(255, 480)).map(Math.round);
  // A swipe: one finger, 60 px up.
  await touch(tab, "touchStart", [[x, y]]);
  for (let dy = 10; dy <= 60; dy += 10) await touch(tab, "touchMove", [[x, y - dy]]);
  await touch(tab, "touchEnd", []);
  // A pinch: two fingers apart.
  await touch(tab, "touchStart", [[x - 20, y], [x + 20, y]]);
  for (let d = 25; d <= 60; d += 5) await touch(tab, "touchMove", [[x - d, y], [x + d, y]]);
  await touch(tab, "touchEnd", []);
  await tab.settle();
  assert.equal(await presses(tab), 0, "swipe and pinch");
  const touchAction = await tab.tab.$eval("#sprout", (canvas) => getComputedStyle(canvas).touchAction);
  assert.equal(touchAction, "pan-y pinch-zoom");

  await tab.tab.evaluate(() => scrollTo(0, 0));
  const box = await tab.canvasBox();
  const [tx, ty] = [Math.round(box.left + (255.5 * box.width) / 512), Math.round(box.top + (480.5 * box.height) / 512)];
  await tab.tab.touchscreen.tap(tx, ty);
  await pause(300);
  await tab.settle();
  assert.equal(await presses(tab), 1, "one tap, one press, none from the mouse events after it");
  const spot = `${Math.floor(((tx - box.left) * 512) / box.width)},${Math.floor(((ty - box.top) * 512) / box.height)}`;
  const native = suite.run.render(join(examples, "fractal-plant.txt"), ["--grow", "2", "--click", spot, "--pointer", spot]);
  const text = await tab.status();
  assert.equal(firstDifference(await tab.indices(), native), null, `${spot}: ${text}`);
  await tab.tab.close();
});

test("keyboard: the canvas takes focus, arrows go from tip to tip in program order, Enter presses", async () => {
  // Two tips: the branch's end (the third segment) comes before the trunk's.
  const program = "{a:a[-a];}aa[+a]a";
  const file = suite.run.file("two-tips.txt", program);
  const linked = [...program].map((c) => (/[A-Za-z0-9]/.test(c) ? c : `%${c.charCodeAt(0).toString(16)}`)).join("");
  const tab = await suite.run.open(`#text=${linked}`);
  await tab.tab.focus("#sprout");
  assert.equal(await tab.tab.evaluate(() => document.activeElement.id), "sprout");
  const segment = async () => {
    await tab.settle();
    return (await tab.status()).match(/segment (\d+) of/)?.[1];
  };
  const path = [];
  for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowLeft"]) {
    await tab.tab.keyboard.press(key);
    path.push(await segment());
  }
  assert.deepEqual(path, ["3", "4", "3", "4"]);
  // Shift+arrows move a pixel; Enter presses where the pointer is.
  await tab.tab.keyboard.down("Shift");
  for (let i = 0; i < 2; ++i) await tab.tab.keyboard.press("ArrowUp");
  await tab.tab.keyboard.up("Shift");
  await tab.tab.keyboard.press("Enter");
  await tab.settle();
  const spot = (await tab.text("#share-command")).match(/--click (\d+,\d+)/)?.[1];
  assert.ok(spot, "Enter pressed at the pointer");
  assert.match(await tab.status(), /^2[0-9] symbols/, "the trunk's end grew");
  const native = suite.run.render(file, ["--click", spot, "--pointer", spot]);
  assert.equal(firstDifference(await tab.indices(), native), null, spot);
  await tab.tab.close();
});

// bush grown 8 is 45.5 million symbols; a click on the trunk's base makes
// 364 million, more than undo's budget and a few seconds' work.
const bigClick = { fragment: "#example=bush&grow=8", spot: [255, 501] };

test("a click past undo's budget leaves the page answering and can be undone", async () => {
  const tab = await suite.run.open(bigClick.fragment);
  const before = await tab.indices();
  const symbolsBefore = (await tab.status()).split(" ")[0];
  await tab.move(...bigClick.spot);
  await tab.settle();
  await tab.watchWaits();
  await tab.press(...bigClick.spot);
  await tab.tab.waitForSelector("#busy:not([hidden])", { timeout: 5000 });
  assert.match(await tab.text("#busy-text"), /growing/);
  await tab.settle(120000);
  const longest = await tab.longestWait();
  assert.ok(longest < 200, `the page's thread waited ${longest.toFixed(0)} ms`);
  assert.match(await tab.status(), /^364,/);
  assert.equal(await tab.tab.$eval("#undo", (b) => b.disabled), false);
  await tab.tab.click("#undo");
  await tab.move(...bigClick.spot);
  await tab.tab.mouse.move(2000, 2000);
  await tab.settle(60000);
  assert.equal((await tab.status()).split(" ")[0], symbolsBefore);
  const native = suite.run.render(join(examples, "bush.txt"), ["--grow", "8", "--pointer", bigClick.spot.join(",")]);
  assert.equal(firstDifference(await tab.indices(), native), null);
  assert.notEqual(firstDifference(before, native), null, "the pointer shows");
  await tab.tab.close();
});

test("Cancel of a long click leaves the plant as it was", async () => {
  const tab = await suite.run.open(bigClick.fragment);
  await tab.move(...bigClick.spot);
  await tab.settle();
  const before = await tab.indices();
  const status = await tab.status();
  await tab.press(...bigClick.spot);
  await tab.tab.waitForSelector("#busy:not([hidden])", { timeout: 5000 });
  await tab.tab.click("#cancel");
  await tab.settle(60000);
  assert.equal(firstDifference(await tab.indices(), suite.run.render(join(examples, "bush.txt"), ["--grow", "8"])), null);
  assert.notEqual(firstDifference(before, await tab.indices()), null, "the new worker has no pointer yet");
  assert.equal((await tab.status()).split(" ")[0], status.split(" ")[0]);
  assert.match(await tab.text("#message"), /Cancelled/);
  await tab.tab.close();
});

test("the address: a reload reopens the plant, a new fragment opens, Back goes back", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=2");
  await tab.press(255, 480);
  await tab.settle();
  const address = await tab.tab.evaluate(() => location.hash);
  assert.match(address, /^#text=.*&grow=2&clicks=255,480$/);
  const clicked = suite.run.render(join(examples, "fractal-plant.txt"), ["--grow", "2", "--click", "255,480"]);
  await tab.tab.reload();
  await tab.tab.waitForSelector("#sprout[data-ready]");
  assert.equal(firstDifference(await tab.indices(), clicked), null, "reload");

  await tab.tab.evaluate(() => (location.hash = "#example=palm&grow=1"));
  await pause(100);
  await tab.settle();
  assert.equal(firstDifference(await tab.indices(), suite.run.render(join(examples, "palm.txt"), ["--grow", "1"])), null, "new fragment");
  await tab.tab.evaluate(() => history.back());
  await pause(100);
  await tab.settle();
  assert.equal(firstDifference(await tab.indices(), clicked), null, "Back");
  await tab.tab.close();
});

test("the menu says (own text) for an edit, and choosing an example opens it", async () => {
  const tab = await suite.run.open();
  const menu = () => tab.tab.$eval("#examples", (m) => m.selectedOptions[0].textContent);
  await tab.tab.select("#examples", "weed");
  await tab.settle();
  assert.equal(await menu(), "weed");
  await tab.type("#editor", "{}a+a");
  await tab.tab.waitForFunction(() => document.getElementById("status").textContent.startsWith("5 symbols"));
  assert.equal(await menu(), "(own text)");
  await tab.tab.select("#examples", "weed");
  await tab.settle();
  assert.equal(await menu(), "weed");
  const level = JSON.parse(readFileSync(join(options.site, "examples.json"), "utf8")).grow.weed;
  assert.equal(firstDifference(await tab.indices(), suite.run.render(join(examples, "weed.txt"), ["--grow", String(level)])), null);
  await tab.tab.close();
});

test("a dropped picture is refused with a message and nothing replaced", async () => {
  const tab = await suite.run.open("#example=palm");
  const palm = await tab.indices();
  const editor = await tab.text("#editor");
  await tab.tab.evaluate(() => {
    const data = new DataTransfer();
    const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    data.items.add(new File([png], "photo.png", { type: "image/png" }));
    document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await tab.tab.waitForFunction(() => document.getElementById("message").textContent !== "");
  assert.match(await tab.text("#message"), /photo\.png is not a text file/);
  assert.equal(firstDifference(await tab.indices(), palm), null);
  assert.equal(await tab.text("#editor"), editor);
  assert.equal(await tab.tab.$eval("#undo", (b) => b.disabled), true);
  await tab.tab.close();
});

// A tab whose page has not opened its plant yet.
async function openNotReady(fragment) {
  const tab = await suite.run.browser.newPage();
  await tab.goto(`${suite.run.base}?slow=${Date.now()}${fragment}`);
  await tab.waitForSelector("#busy:not([hidden])", { timeout: 10000 });
  return tab;
}

test("a link that grows for long shows it, and Cancel opens the default example instead", async () => {
  // {a:ab;}a grown 100,000 times: each generation a pass over a text one longer.
  const tab = await openNotReady("#text=%7Ba%3Aab%3B%7Da&grow=100000");
  assert.match(await tab.$eval("#busy-text", (b) => b.textContent), /growing/);
  await tab.click("#cancel");
  await tab.waitForSelector("#sprout[data-ready]", { timeout: 20000 });
  await tab.waitForSelector("#sprout[data-idle]", { timeout: 20000 });
  assert.notEqual(await tab.$eval("#examples", (m) => m.value), "");
  assert.match(await tab.$eval("#message", (m) => m.textContent), /Cancelled: the link's plant was not opened/);
  await tab.close();
});

test("a 50 MB file opens with the page answering throughout, and its link is offered as a file", async () => {
  const line = `{a:a[+a];}${"[+a-a]".repeat(1000)}\n`;
  const big = suite.run.file("big.txt", line.repeat(Math.ceil((50 << 20) / line.length)));
  const tab = await suite.run.open("#example=palm");
  await tab.watchWaits();
  const [chooser] = await Promise.all([tab.tab.waitForFileChooser(), tab.tab.click("#open-file")]);
  await chooser.accept([big]);
  await tab.tab.waitForFunction(() => /too long to edit/.test(document.getElementById("editor-note").textContent), {
    timeout: 60000,
  });
  await tab.settle(60000);
  const longest = await tab.longestWait();
  assert.ok(longest < 300, `the page's thread waited ${longest.toFixed(0)} ms`);
  assert.match(await tab.status(), /^[\d,]{10} symbols/);
  assert.match(await tab.text("#share-link"), /characters: too long for an address/);
  assert.equal(await tab.tab.evaluate(() => location.hash), "");
  await tab.tab.waitForFunction(() => /too large to keep across a reload/.test(document.getElementById("share-note").textContent));
  await tab.tab.close();
});

test("a link that grows for long says which generation it has come to", async () => {
  const tab = await suite.run.open("#example=palm");
  const seen = tab.tab.waitForFunction(
    () => {
      const busy = document.getElementById("busy");
      return !busy.hidden && /^growing the plant of the link: generation [\d,]+ of 30,000…$/.test(busy.textContent.replace(/\s*Cancel$/, ""));
    },
    { timeout: 20000, polling: 20 },
  );
  await tab.tab.evaluate(() => (location.hash = "#text=%7Ba%3Aab%3B%7Da&grow=30000"));
  await seen;
  const linear = suite.run.file("linear.txt", "{a:ab;}a");
  assert.equal(firstDifference(await tab.indices(), suite.run.render(linear, ["--grow", "30000"])), null);
  assert.match(await tab.status(), /^30,008 symbols/);
  await tab.tab.close();
});

test("a plant whose link is too long for the address is kept across a reload of its tab", async () => {
  const line = `{a:a[+a];}${"[+a-a]".repeat(1000)}\n`;
  const long = suite.run.file("long.txt", `{a:a[+a]a;}a\n${line.repeat(12)}`);
  const tab = await suite.run.open("#example=palm");
  const [chooser] = await Promise.all([tab.tab.waitForFileChooser(), tab.tab.click("#open-file")]);
  await chooser.accept([long]);
  await tab.settle();
  await tab.press(255, 501);
  await tab.tab.click("#grow-all");
  await tab.settle();
  await tab.tab.waitForFunction(() => /opens the plant again/.test(document.getElementById("share-note").textContent));
  const printed = (await tab.text("#share-command")).split(" ").slice(3);
  const steps = ["--click", "255,501", "--grow", "1"];
  assert.deepEqual(printed.slice(0, steps.length), steps);
  assert.equal(firstDifference(await tab.indices(), suite.run.render(long, printed)), null);
  const native = suite.run.render(long, steps);

  await tab.tab.reload();
  await tab.tab.waitForSelector("#sprout[data-ready]");
  assert.equal(firstDifference(await tab.indices(), native), null, "after a reload");
  assert.equal(await tab.tab.evaluate(() => location.hash), "");
  const words = (await tab.text("#share-command")).split(" ");
  assert.equal(words[1], "long.txt", "named after the file");
  // A plant with a link of its own is opened by its address, not kept.
  await tab.tab.select("#examples", "bush");
  await tab.settle();
  await tab.tab.reload();
  await tab.tab.waitForSelector("#sprout[data-ready]");
  assert.match(await tab.tab.evaluate(() => location.hash), /^#text=/);
  await tab.tab.close();
});

test("Grow all is one generation, undoable, in the link and the command line, after clicks too", async () => {
  const tab = await suite.run.open("#example=bush&grow=2");
  const bush = join(examples, "bush.txt");
  await tab.tab.click("#grow-all");
  await tab.settle();
  assert.equal(firstDifference(await tab.indices(), suite.run.render(bush, ["--grow", "3"])), null);
  assert.match(await tab.tab.evaluate(() => location.hash), /&grow=3$/);
  assert.deepEqual((await tab.text("#share-command")).split(" ").slice(3), ["--grow", "3"]);
  await tab.tab.click("#undo");
  await tab.settle();
  assert.equal(firstDifference(await tab.indices(), suite.run.render(bush, ["--grow", "2"])), null);

  await tab.press(255, 501);
  await tab.settle();
  assert.equal(await tab.tab.$eval("#grow-all", (b) => b.disabled), false);
  await tab.tab.click("#grow-all");
  await tab.settle();
  const steps = ["--grow", "2", "--click", "255,501", "--grow", "1"];
  assert.match(await tab.tab.evaluate(() => location.hash), /&grow=2&clicks=255,501&grow=1$/);
  const printed = (await tab.text("#share-command")).split(" ").slice(3);
  assert.deepEqual(printed.slice(0, steps.length), steps);
  const link = await tab.tab.evaluate(() => location.hash);
  await tab.tab.close();

  // The link, opened afresh and after a reload, is what the command draws.
  const opened = await suite.run.open(link);
  const native = suite.run.render(bush, steps);
  assert.equal(firstDifference(await opened.indices(), native), null);
  await opened.tab.reload();
  assert.equal(firstDifference(await opened.indices(), native), null, "after a reload");
  await opened.tab.close();
});

test("Show tips marks tips above the canvas, never in its pixels; zoom 2x keeps the pointer exact", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=3");
  const plain = await tab.indices();
  await tab.tab.click("#show-tips");
  await tab.settle();
  const marks = await tab.tab.$eval("#tips", (overlay) => {
    const data = overlay.getContext("2d").getImageData(0, 0, 512, 512).data;
    let marked = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) ++marked;
    return marked;
  });
  assert.ok(marks > 100, `${marks} marked pixels`);
  assert.equal(firstDifference(await tab.indices(), plain), null);

  await tab.tab.select("#zoom", "2");
  const box = await tab.canvasBox();
  assert.equal(box.width, 1024);
  // A spot that stays inside the 1024 x 768 viewport at 2x.
  await tab.move(250, 300);
  await tab.settle();
  const native = suite.run.render(join(examples, "fractal-plant.txt"), ["--grow", "3", "--pointer", "250,300"]);
  assert.equal(firstDifference(await tab.indices(), native), null);
  await tab.tab.close();
});

test("Copy says Copied, or selects the text where there is no clipboard; the command line has its own", async () => {
  const tab = await suite.run.open("#example=palm");
  const context = suite.run.browser.defaultBrowserContext();
  await context.overridePermissions(suite.run.base.slice(0, -1), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  // The clipboard is only for the tab in front.
  await tab.tab.bringToFront();
  await tab.tab.click("#copy-command");
  await tab.tab.waitForFunction(() => document.getElementById("copy-command").textContent !== "Copy");
  assert.equal(await tab.tab.$eval("#copy-command", (b) => b.textContent), "Copied");
  assert.equal(await tab.tab.evaluate(() => navigator.clipboard.readText()), await tab.text("#share-command"));
  await tab.tab.close();

  const bare = await suite.run.open("#example=palm", (t) =>
    t.evaluateOnNewDocument(() => Object.defineProperty(navigator, "clipboard", { value: undefined })),
  );
  await bare.tab.click("#copy-link");
  await bare.tab.waitForFunction(() => document.getElementById("copy-link").textContent !== "Copy");
  assert.match(await bare.tab.$eval("#copy-link", (b) => b.textContent), /^Selected/);
  const selected = await bare.tab.$eval("#share-link", (box) => [box.selectionStart, box.selectionEnd, box.value.length]);
  assert.deepEqual(selected.slice(0, 2), [0, selected[2]]);
  await bare.tab.close();
});

// Links from strangers: each opens its exact plant within a few seconds.
const misses = Array.from({ length: 1000 }, (_, i) => `${i % 500},${600 + (i % 40)}`);
const longText = `{a:a[+a];}${"a".repeat(70000)}`;
const hostileLinks = [
  { name: "a fixed point grown 2^64 - 1 times", fragment: "#text=%7Ba%3Ab%3B%7Da&grow=18446744073709551615", file: "{a:b;}a", args: ["--grow", "3"] },
  { name: "a thousand clicks", fragment: `#example=bush&grow=3&clicks=${misses.join(";")}`, example: "bush", args: ["--grow", "3", ...misses.flatMap((spot) => ["--click", spot])] },
  { name: "a text over the link box's size", fragment: `#text=${encodeURIComponent(longText).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`)}`, file: longText, args: [], tooLong: true },
];

for (const row of hostileLinks) {
  test(`a hostile link: ${row.name}`, async () => {
    const started = Date.now();
    const tab = await suite.run.open(row.fragment);
    assert.ok(Date.now() - started < 10000, `${Date.now() - started} ms`);
    const file = row.example ? join(examples, `${row.example}.txt`) : suite.run.file("hostile.txt", row.file);
    assert.equal(firstDifference(await tab.indices(), suite.run.render(file, row.args)), null);
    if (row.tooLong) assert.match(await tab.text("#share-link"), /too long for an address/);
    await tab.tab.close();
  });
}

test("undo from the editor keeps its caret where it was", async () => {
  const tab = await suite.run.open("#example=palm");
  await tab.tab.focus("#editor");
  await tab.type("#editor", "{}a+a-a+a");
  await tab.tab.waitForFunction(() => document.getElementById("status").textContent.startsWith("9 symbols"));
  await tab.tab.$eval("#editor", (editor) => editor.setSelectionRange(4, 6));
  await tab.tab.keyboard.down("Control");
  await tab.tab.keyboard.press("z");
  await tab.tab.keyboard.up("Control");
  await tab.settle();
  await tab.tab.waitForFunction(() => !document.getElementById("editor").value.startsWith("{}a+a"));
  const caret = await tab.tab.$eval("#editor", (editor) => [editor.selectionStart, editor.selectionEnd]);
  assert.deepEqual(caret, [4, 6]);
  await tab.tab.close();
});
