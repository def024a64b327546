// The canvas against sprout-render, pixel for pixel: bundled examples grown
// by the link's grow=N, then moves, presses of every button, wheel steps at
// spots on the plant and Grow all, and the command line the page prints. Run: node pixels_test.mjs --site DIR --render FILE
import assert from "node:assert/strict";
import { test } from "node:test";
import { join } from "node:path";

import { browserSuite, firstDifference, generator, spotOnPlant } from "./support.mjs";

const suite = browserSuite();
const { options, examples } = suite;

const table = [
  { example: "fractal-plant", grow: 0, presses: ["left", "wheel", "right"] },
  { example: "fractal-plant", grow: 3, presses: ["wheel", "middle", "left", "wheel"] },
  { example: "bush", grow: 1, presses: ["left", "left", "wheel"] },
  { example: "bush", grow: 3, presses: ["right", "wheel"] },
  { example: "binary-tree", grow: 4, presses: ["left", "wheel", "left"] },
  { example: "weed", grow: 2, presses: ["wheel", "left"] },
  { example: "palm", grow: 2, presses: ["middle", "left"] },
  { example: "flowering-tree", grow: 2, presses: ["left", "wheel"] },
  { example: "frond", grow: 3, presses: ["left"] },
  { example: "budding-plant", grow: 3, presses: ["wheel", "left"] },
  { example: "shrinking-tree", grow: 3, presses: ["left", "right"] },
  // Grow all between presses: the command line says the steps in order.
  { example: "bush", grow: 1, presses: ["left", "grow all", "left"] },
  { example: "fractal-plant", grow: 2, presses: ["wheel", "grow all", "grow all", "left"] },
  { example: "binary-tree", grow: 3, presses: ["grow all", "left", "grow all"] },
];

test("before the pointer enters, the canvas is sprout-render without --pointer", async () => {
  const tab = await suite.run.open("#example=fractal-plant&grow=5");
  const native = suite.run.render(join(examples, "fractal-plant.txt"), ["--grow", "5"]);
  assert.equal(firstDifference(await tab.indices(), native), null);
  await tab.tab.close();
});

for (const [number, row] of table.entries()) {
  test(`${row.example} grown ${row.grow}, then ${row.presses.join(", ")}`, async () => {
    const random = generator(number + 1);
    const tab = await suite.run.open(`#example=${row.example}&grow=${row.grow}`);
    const args = ["--grow", String(row.grow)];
    const before = await tab.status();
    for (const press of row.presses) {
      if (press === "grow all") {
        await tab.tab.click("#grow-all");
        args.push("--grow", "1");
        continue;
      }
      const [x, y] = spotOnPlant(await tab.indices(), random);
      if (press === "wheel") await tab.wheel(x, y);
      else await tab.press(x, y, press);
      args.push("--click", `${x},${y}`);
    }
    const [x, y] = spotOnPlant(await tab.indices(), random);
    await tab.move(x, y);
    args.push("--pointer", `${x},${y}`);
    const native = suite.run.render(join(examples, `${row.example}.txt`), args);
    assert.equal(firstDifference(await tab.indices(), native), null, args.join(" "));
    // The printed command draws the canvas too, growths in a row added up.
    const printed = (await tab.text("#share-command")).split(" ").slice(3);
    assert.equal(firstDifference(suite.run.render(join(examples, `${row.example}.txt`), printed), native), null, printed.join(" "));
    row.grew = (await tab.status()) !== before;
    await tab.tab.close();
  });
}

test("the table presses grow the plants, not only empty spots", () => {
  const grew = table.filter((row) => row.grew).length;
  assert.ok(grew >= table.length / 2, `only ${grew} of ${table.length} grew`);
});
