// The picture of the page in the README: headless Chromium at 1024 x 768,
// the default example after a few clicks on its plant, the pointer on a tip.
//   node page_screenshot.mjs --site DIR --render FILE --out docs/web-page.png
import { parseArgs } from "node:util";

import { generator, spotOnPlant, startBrowser } from "./support.mjs";

const { values } = parseArgs({
  options: {
    site: { type: "string" },
    chromium: { type: "string", default: "/usr/lib/chromium/chromium" },
    out: { type: "string", default: "docs/web-page.png" },
    clicks: { type: "string", default: "16" },
  },
});
const run = await startBrowser(values);
try {
  const tab = await run.open();
  const random = generator(5);
  for (let i = 0; i < Number(values.clicks); ++i) {
    const [x, y] = spotOnPlant(await tab.indices(), random);
    await tab.press(x, y);
  }
  // A spot whose segment a click would rewrite, so that the status line
  // tells what it gives.
  let x;
  let y;
  do {
    [x, y] = spotOnPlant(await tab.indices(), random);
    await tab.move(x, y);
    await tab.settle();
  } while (!/the pointer is on/.test(await tab.status()));
  await tab.tab.waitForFunction(() => /grows it to [\d,]+ symbols/.test(document.getElementById("status").textContent));
  await tab.tab.screenshot({ path: values.out });
  console.log(`${values.out}: the page after ${values.clicks} clicks, pointer at ${x},${y}`);
} finally {
  await run.close();
}
