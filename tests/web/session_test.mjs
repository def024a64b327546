// What a user does with the page, each checked against sprout-render: the
// share link and command line, saving the text and the picture, undo and
// redo, a refused click, the editor, files and the examples menu, the status
// line and a huge file. Run: node session_test.mjs --site DIR --render FILE
import assert from "node:assert/strict";
import { test } from "node:test";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

import { browserSuite, firstDifference, generator, indicesOfRgba, spotOnPlant } from "./support.mjs";

const { GifReader } = createRequire(import.meta.url)("omggif");

const suite = browserSuite();
const { options, examples } = suite;
let folders = 0;

async function openSaving(fragment) {
  const tab = await suite.run.open(fragment);
  await tab.keepDownloadsIn(join(suite.run.scratch, `saved-${++folders}`));
  return tab;
}

// Presses at spots on the plant as it stands; gives sprout-render's --click
// arguments for them.
async function pressOnPlant(tab, count, seed) {
  const random = generator(seed);
  const args = [];
  for (let i = 0; i < count; ++i) {
    const [x, y] = spotOnPlant(await tab.indices(), random);
    await tab.press(x, y);
    args.push("--click", `${x},${y}`);
  }
  return args;
}

async function waitForStatus(tab, pattern) {
  await tab.tab.waitForFunction((source) => new RegExp(source).test(document.getElementById("status").textContent), {
    timeout: 20000,
  }, pattern.source);
  return tab.status();
}

test("the share link reopens the plant, and its command line renders the canvas natively", async () => {
  const tab = await openSaving("#example=fractal-plant&grow=2");
  const clicks = await pressOnPlant(tab, 3, 7);
  await tab.move(250, 420);
  const canvas = await tab.indices();

  const link = await tab.text("#share-link");
  const fragment = link.slice(link.indexOf("#"));
  assert.match(fragment, /^#text=/);
  const words = (await tab.text("#share-command")).split(" ");
  const original = suite.run.file("original.txt", await tab.saveBy("#save-original", "fractal-plant.txt"));
  // A tab in the background draws no frames: the shared one comes last.
  const shared = await suite.run.open(fragment);
  assert.equal(firstDifference(await shared.indices(), suite.run.render(original, ["--grow", "2", ...clicks])), null);
  await shared.move(250, 420);
  assert.equal(firstDifference(await shared.indices(), canvas), null);

  assert.deepEqual(words.slice(0, 3), ["sprout-render", "fractal-plant.txt", "fractal-plant.png"]);
  assert.deepEqual(words.slice(3), ["--grow", "2", ...clicks, "--pointer", "250,420"]);
  assert.equal(firstDifference(suite.run.render(original, words.slice(3)), canvas), null);
  await shared.tab.close();
  await tab.tab.close();
});

test("the saved text opens in sprout-render as the canvas shows it; the saved PNG is sprout-render's, byte for byte", async () => {
  const tab = await openSaving("#example=bush&grow=2");
  const clicks = await pressOnPlant(tab, 2, 3);
  await tab.move(255, 470);
  const canvas = await tab.indices();
  const text = suite.run.file("saved.txt", await tab.saveBy("#save-text", "bush-grown.txt"));
  assert.equal(firstDifference(suite.run.render(text, ["--pointer", "255,470"]), canvas), null);

  // Without the pointer, as sprout-render writes the same steps.
  const saved = await tab.saveBy("#save-png", "bush.png");
  const native = join(suite.run.scratch, "native-bush.png");
  execFileSync(options.render, [join(examples, "bush.txt"), native, "--grow", "2", ...clicks]);
  assert.ok(Buffer.compare(saved, readFileSync(native)) === 0, "the same bytes");
  assert.equal(firstDifference(await tab.indices(), canvas), null, "the canvas keeps its pointer");
  await tab.tab.close();
});

test("a saved PNG of many IDAT chunks is sprout-render's too", async () => {
  const tab = await openSaving("#example=bush&grow=5");
  const saved = await tab.saveBy("#save-png", "bush.png");
  const native = join(suite.run.scratch, "native-fractal.png");
  execFileSync(options.render, [join(examples, "bush.txt"), native, "--grow", "5"]);
  assert.ok(saved.length > 2 * 8192, `${saved.length} bytes`);
  assert.ok(Buffer.compare(saved, readFileSync(native)) === 0, "the same bytes");
  await tab.tab.close();
});

// Every frame of a GIF as palette indices, with its delay.
function gifFrames(bytes) {
  const reader = new GifReader(new Uint8Array(bytes));
  const frames = [];
  for (let i = 0; i < reader.numFrames(); ++i) {
    const info = reader.frameInfo(i);
    const rgba = new Uint8Array(reader.width * reader.height * 4);
    reader.decodeAndBlitFrameRGBA(i, rgba);
    // The window palette is one to one, so the colours give back the indices.
    frames.push({ delay: info.delay, indices: indicesOfRgba(rgba) });
  }
  return { frames, loops: reader.loopCount() };
}

// Presses, and Grow all between them, as the page and sprout-render take them.
const gifTable = [
  { name: "two clicks", steps: ["press", "press"], frames: 5 },
  { name: "a click, Grow all, a click", steps: ["press", "grow all", "press"], frames: 6 },
];

for (const row of gifTable) {
  test(`Save GIF gives sprout-render's frames for the same steps: ${row.name}`, async () => {
    const tab = await openSaving("#example=bush&grow=2");
    const args = [];
    for (const [i, step] of row.steps.entries()) {
      if (step === "grow all") {
        await tab.tab.click("#grow-all");
        args.push("--grow", "1");
      } else {
        args.push(...(await pressOnPlant(tab, 1, 5 + i)));
      }
    }
    const saved = await tab.saveBy("#save-gif", "bush.gif");
    const native = join(suite.run.scratch, "native-bush.gif");
    execFileSync(options.render, [join(examples, "bush.txt"), native, "--grow", "2", ...args]);
    const [page, render] = [gifFrames(saved), gifFrames(readFileSync(native))];
    assert.equal(page.frames.length, row.frames, "opened, each generation, each click");
    assert.equal(page.frames.length, render.frames.length);
    assert.equal(page.loops, render.loops);
    for (const [i, frame] of page.frames.entries()) {
      assert.equal(frame.delay, render.frames[i].delay, `frame ${i}`);
      assert.equal(firstDifference(frame.indices, render.frames[i].indices), null, `frame ${i}`);
    }
    await tab.tab.close();
  });
}

test("undo and redo walk the clicks and edits, by buttons and by keys", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=2");
  const plant = join(examples, "fractal-plant.txt");
  assert.equal(await tab.tab.$eval("#undo", (b) => b.disabled), true, "nothing to undo after the first open");
  const clicks = await pressOnPlant(tab, 2, 11);
  await tab.move(255, 300);
  const pictureAfter = (n) => suite.run.render(plant, ["--grow", "2", ...clicks.slice(0, 2 * n), "--pointer", "255,300"]);
  const expect = async (n, how) => assert.equal(firstDifference(await tab.indices(), pictureAfter(n)), null, how);

  await tab.tab.click("#undo");
  await tab.move(255, 300);
  await expect(1, "undo button");
  await tab.tab.keyboard.down("Control");
  await tab.tab.keyboard.press("z");
  await expect(0, "Ctrl+Z");
  assert.equal(await tab.tab.$eval("#undo", (b) => b.disabled), true);
  await tab.tab.keyboard.down("Shift");
  await tab.tab.keyboard.press("Z");
  await tab.tab.keyboard.up("Shift");
  await expect(1, "Ctrl+Shift+Z");
  await tab.tab.keyboard.press("y");
  await tab.tab.keyboard.up("Control");
  await expect(2, "Ctrl+Y");
  assert.equal(await tab.tab.$eval("#redo", (b) => b.disabled), true);

  // An edit is a step too, and undoing it brings back the clicked plant.
  await tab.type("#editor", "{}a+a");
  await waitForStatus(tab, /^5 symbols/);
  await tab.tab.click("#undo");
  await expect(2, "undo of an edit");
  assert.equal(await tab.tab.$eval("#history", (note) => note.hidden), true, "nothing dropped, nothing said");
  await tab.tab.close();
});

test("a click past the limit keeps the text and says so; the status line does not work it out ahead", async () => {
  // The press on the first segment would write 600 million symbols.
  const program = `{a:${"a".repeat(1000)};}${"a".repeat(600000)}`;
  const tab = await suite.run.open("#example=bush");
  await tab.type("#editor", program);
  await waitForStatus(tab, /^601,005 symbols/);
  await tab.move(255, 501);
  // Working it out would hold the 600 million symbols it is refused for.
  await waitForStatus(tab, /a click here may grow it too much to work out ahead/);
  const before = await tab.indices();
  await tab.press(255, 501);
  await tab.settle();
  assert.match(await tab.text("#message"), /^sprout: the rewrite would need 600,001,005 symbols, more than the limit of [\d,]+: the text stays as it was$/);
  assert.match(await tab.status(), /^601,005 symbols/);
  assert.equal(firstDifference(await tab.indices(), before), null);
  assert.equal(await tab.text("#editor"), program);
  await tab.tab.close();
});

test("the status line tells exactly what a click gives", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=3");
  await tab.move(255, 480);
  const status = await waitForStatus(tab, /a click here grows it to \d/);
  assert.match(status, /^[\d,]+ symbols · the pointer is on segment [\d,]+ of [\d,]+ · /);
  const promised = status.match(/grows it to ([\d,]+) symbols/)[1];
  await tab.press(255, 480);
  // The press is drawn on the next frame; until then the status tells the old text.
  await tab.settle();
  assert.equal((await tab.status()).split(" ")[0], promised);
  await tab.tab.close();
});

test("an edit is drawn once typing pauses, with what sprout-render --check says of it", async () => {
  const tab = await suite.run.open("#example=bush");
  await tab.type("#editor", "{a->a[+a]a;}\na");
  await waitForStatus(tab, /^13 symbols/);
  assert.match(await tab.text("#check"), /^1:2: rule "a->a\[\+a\]a" has no ":"/);
  await tab.type("#editor", "{a:a[+a]a;}\na[-a]a");
  await waitForStatus(tab, /^17 symbols/);
  const native = suite.run.render(suite.run.file("typed.txt", "{a:a[+a]a;}\na[-a]a\n"), []);
  assert.equal(firstDifference(await tab.indices(), native), null);
  assert.equal(await tab.tab.$eval("#check", (check) => check.hidden), true);
  await tab.tab.close();
});

test("a file opens by the picker, by dropping it, and an example by the menu", async () => {
  const tab = await suite.run.open();
  const file = suite.run.file("dropped.txt", "{x:a[+x]-x;}\r\nx\r\n");
  const [chooser] = await Promise.all([tab.tab.waitForFileChooser(), tab.tab.click("#open-file")]);
  await chooser.accept([join(examples, "weed.txt")]);
  await waitForStatus(tab, /symbols/);
  await tab.tab.waitForFunction(() => document.getElementById("editor").value.length > 0);
  assert.equal(firstDifference(await tab.indices(), suite.run.render(join(examples, "weed.txt"), [])), null, "picker");

  await tab.tab.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], "dropped.txt"));
    document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
  }, [...Buffer.from("{x:a[+x]-x;}\r\nx\r\n")]);
  await waitForStatus(tab, /^13 symbols/);
  assert.equal(firstDifference(await tab.indices(), suite.run.render(file, [])), null, "drop");

  await tab.tab.select("#examples", "palm");
  await tab.tab.waitForFunction(() => document.getElementById("editor").value.startsWith("{"));
  await tab.settle();
  assert.equal(firstDifference(await tab.indices(), suite.run.render(join(examples, "palm.txt"), [])), null, "menu");
  await tab.tab.close();
});

test("a huge file leaves the page able to undo it", async () => {
  const huge = suite.run.file("huge.txt", `{a:a;}${"[+a]".repeat(4000000)}\n`);
  const tab = await suite.run.open("#example=palm");
  const palm = await tab.indices();
  const [chooser] = await Promise.all([tab.tab.waitForFileChooser(), tab.tab.click("#open-file")]);
  await chooser.accept([huge]);
  await waitForStatus(tab, /^16,000,006 symbols/);
  assert.match(await tab.text("#editor-note"), /too long to edit/);
  const started = Date.now();
  await tab.tab.click("#undo");
  assert.equal(firstDifference(await tab.indices(), palm), null);
  assert.ok(Date.now() - started < 5000, `undo took ${Date.now() - started} ms`);
  await tab.tab.close();
});
