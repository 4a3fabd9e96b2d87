// The browser half of the web end-to-end test: node e2e.js URL WORK_DIR DESKTOP_TITLE_PNG
// Plays the same steps as the desktop half in headless Chromium and writes the save as the
// browser keeps it to WORK_DIR/web-save.vlm. Every step names itself; a failing one says
// what it saw and leaves its picture in WORK_DIR.
'use strict';
const path = require('path');
const fs = require('fs');
const { launch, GamePage, parseSave, difference, brightness, yellowShare, sleep } = require('./page');

const [url, work, desktopTitle] = process.argv.slice(2);

// Where things are, in game pixels (the same table as the desktop test's).
const YES = [308, 620];
const NO = [448, 620];
const QUESTION_CAPTION = [248, 80, 400, 40];
const UNDER_THE_BUTTONS = [0, 700, 1280, 100];
const PLAY = [60, 180];
const MAP_ICON = [52, 732];
const TO_CASINO = [994, 210];
const POINTER_REST = [640, 760];
const WORK = 1;
const CASINO = 6;
// Scaling and filtering differ between the browser and the desktop renderer, and the pictures
// are compared whole: a differing screen (the question, the intro, a black canvas) is far above.
const SAME_PICTURE = 0.06;
const QUESTION_SECONDS = 60;
const TITLE_SECONDS = 30;
const INTRO_SECONDS = 90;

let step = 'start';
let game = null;
const logs = [];  // every page's console, for the last step

function fail(message) {
  console.log(`FAIL [${step}]: ${message}`);
  if (game && game.log.length) console.log('   the page said:\n     ' + game.log.slice(-15).join('\n     '));
  process.exit(1);
}

function begin(name) {
  step = name;
  console.log(`-- ${name}`);
}

async function waitFor(seconds, what, check) {
  const until = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < until) {
    last = await check();
    if (last && last.ok) return last;
    await sleep(400);
  }
  fail(`${what} within ${seconds} s${last && last.seen ? ` (${last.seen})` : ''}`);
}

// The question: its yellow caption on black, nothing but black under the buttons.
function questionShows(file) {
  return yellowShare(file, ...QUESTION_CAPTION) > 0.05 && brightness(file, ...UNDER_THE_BUTTONS) < 0.01;
}

async function waitForQuestion(name) {
  await waitFor(QUESTION_SECONDS, 'no first-run question in the page', async () => {
    const file = await game.shot(name);
    return { ok: questionShows(file), seen: `see ${file}` };
  });
}

async function waitForTitle(name) {
  return waitFor(TITLE_SECONDS, "the title screen did not match the desktop's", async () => {
    const file = await game.shot(name);
    const apart = difference(file, desktopTitle);
    return { ok: apart <= SAME_PICTURE, seen: `difference ${apart.toFixed(4)} > ${SAME_PICTURE}, see ${file}`, apart };
  });
}

// F2, then the save as the browser keeps it, once it holds what is wanted.
async function saveUntil(seconds, what, wanted) {
  return waitFor(seconds, what, async () => {
    await game.key('F2');
    const bytes = await game.storedSave();
    const values = parseSave(bytes);
    return { ok: wanted(values), seen: `the stored save holds ${JSON.stringify(values)}`, bytes, values };
  });
}

(async () => {
  const browser = await launch(path.join(work, 'profile'));
  try {
    game = new GamePage(await browser.newPage(), work, logs);

    begin('first-run question, Yes');
    await game.open(url);
    const title = await game.page.title();
    if (title !== 'In Debt') fail(`the page's title is "${title}"`);
    await waitForQuestion('web-question');
    await game.click(...YES);

    begin("title screen against the desktop's");
    await game.move(...POINTER_REST);
    const seen = await waitForTitle('web-title');
    console.log(`   difference from the desktop: ${seen.apart.toFixed(4)}`);

    begin('Play, the intro skipped with Space once its text shows');
    await game.click(...PLAY);
    await game.shot('web-intro');
    await waitFor(INTRO_SECONDS, 'Space never left the intro for work', async () => {
      await game.key('Space');
      await game.key('F2');
      const values = parseSave(await game.storedSave());
      return { ok: values.currentlocation === String(WORK), seen: `currentlocation=${values.currentlocation}` };
    });
    await game.shot('web-work');

    begin('the map to the casino, F2');
    await game.click(...MAP_ICON);
    await game.click(...TO_CASINO);
    const before = await saveUntil(10, 'the save never said casino', (v) => v.currentlocation === String(CASINO));
    const casinoShot = await game.shot('web-casino');
    console.log(`   at the casino with cash ${before.values.cash}, debt ${before.values.debt}`);

    begin('a reload: no question, the title screen, the same save');
    await game.reload();
    await sleep(1500);
    if (questionShows(await game.shot('web-after-reload'))) fail('the question came back after a reload');
    await waitForTitle('web-title-after-reload');
    const stored = await game.storedSave();
    if (!stored) fail('no save kept in the browser after the reload');
    fs.writeFileSync(path.join(work, 'web-save.vlm'), stored);

    begin('Play: back at the casino with the same money');
    await game.click(...PLAY);
    await sleep(1000);
    const back = await game.shot('web-casino-after-reload');
    const apart = difference(back, casinoShot);
    if (apart > SAME_PICTURE) fail(`the screen after Play is not the casino (difference ${apart.toFixed(4)}, see ${back})`);
    const after = await saveUntil(10, 'the save after the reload lost the casino or the money',
                                  (v) => v.currentlocation === String(CASINO) && v.cash === before.values.cash);
    console.log(`   back at the casino with cash ${after.values.cash}`);

    begin('No in a fresh profile ends the game; a reload asks again');
    const context = await browser.createBrowserContext();
    game = new GamePage(await context.newPage(), work, logs);
    await game.open(url);
    await waitForQuestion('web-question-again');
    await game.click(...NO);
    await waitFor(10, 'no ended page after No', async () => {
      const text = await game.text();
      return { ok: /has ended/.test(text), seen: `the page says "${text.trim()}"` };
    });
    await game.page.screenshot({ path: path.join(work, 'web-ended.png') });
    await game.reload();
    await waitForQuestion('web-question-after-no');
    await context.close();
    begin('no errors in the pages');
    const errors = logs.filter((line) => line.startsWith('page error'));
    if (errors.length) fail(`the pages reported errors:\n     ${errors.slice(0, 10).join('\n     ')}`);
  } finally {
    await browser.close();
  }
  console.log('web steps passed');
})().catch((e) => fail(e.stack || String(e)));
