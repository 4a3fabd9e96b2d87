// The browser build's frame rate and CPU on the title screen in headless Chromium:
// node bench.js URL WORK_DIR SECONDS. Prints frames per second (the game's own loop, counted by
// emscripten), the page's main-thread busy share, and the CPU of every Chromium process.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, GamePage, yellowShare, sleep } = require('./page');

const [url, work, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 20);
const YES = [308, 620];
const SETTLE_MS = 3000;
const TICKS_PER_SECOND = 100;  // the kernel's clock ticks in /proc/PID/stat

function descendants(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch (e) { /* gone meanwhile */ }
  }
  const all = [root];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}

// utime + stime of the browser and all its processes, in seconds.
function cpuSeconds(root) {
  let ticks = 0;
  for (const pid of descendants(root)) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (e) { /* gone meanwhile */ }
  }
  return ticks / TICKS_PER_SECOND;
}

(async () => {
  const browser = await launch(path.join(work, 'profile'));
  const game = new GamePage(await browser.newPage(), work);
  await game.open(url);
  for (let i = 0; i < 100; ++i) {
    if (yellowShare(await game.shot('bench-question'), 248, 80, 400, 40) > 0.05) break;
    await sleep(300);
  }
  await game.click(...YES);
  await game.move(640, 760);
  await sleep(SETTLE_MS);
  const client = game.page;  // its DevTools session
  await client.send('Performance.enable');
  const metric = async (name) =>
    (await client.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const frames = () => game.page.evaluate(() => Browser.mainLoop.currentFrameNumber);

  const pid = browser.process().pid;
  const frame0 = await frames();
  const busy0 = await metric('TaskDuration');
  const cpu0 = cpuSeconds(pid);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const wall = (Date.now() - t0) / 1000;
  const frame1 = await frames();
  const busy1 = await metric('TaskDuration');
  const cpu1 = cpuSeconds(pid);
  await game.shot('bench-title');
  await browser.close();

  console.log(`title screen, ${wall.toFixed(1)} s in headless Chromium (swiftshader):`);
  console.log(`  frames per second      ${((frame1 - frame0) / wall).toFixed(1)}`);
  console.log(`  page main thread busy  ${((100 * (busy1 - busy0)) / wall).toFixed(1)} %`);
  console.log(`  all Chromium processes ${((100 * (cpu1 - cpu0)) / wall).toFixed(1)} % of one core`);
})().catch((e) => {
  console.error(`benchmark failed: ${e.stack || e}`);
  process.exit(1);
});
