// The browser build driven in Debian's headless Chromium: a page with the game's canvas, its
// clicks and keys given in game pixels, pictures of the canvas and the save kept in the
// browser's IndexedDB. Shared by the end-to-end test and the benchmark.
'use strict';
const cdp = require('./cdp');
const { spawnSync } = require('child_process');
const path = require('path');

const GAME_WIDTH = 1280;
const GAME_HEIGHT = 800;
const SAVE_DB = '/save';
const SAVE_KEY = '/save/savegame.vlm';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launch(profileDir) {
  return cdp.launch({
    executable: process.env.CHROMIUM || '/usr/bin/chromium',
    profileDir,
    width: GAME_WIDTH,
    height: GAME_HEIGHT,
    args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', `--window-size=${GAME_WIDTH},${GAME_HEIGHT}`],
  });
}

// One page of the game, with the folder its pictures go to.
class GamePage {
  constructor(page, shotDir, log = []) {
    this.page = page;
    this.shotDir = shotDir;
    this.log = log;
    page.on('console', (m) => this.log.push(`${m.type}: ${m.text}`));
    page.on('pageerror', (e) => this.log.push(`page error: ${e.message}${process.env.WEB_STACKS ? '\n' + e.stack : ''}`));
  }

  async open(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }

  async canvasBox() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      if (!c) return null;
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
  }

  // Game pixels to page pixels, through the canvas' scaling.
  async toPage(x, y) {
    const box = await this.canvasBox();
    if (!box) throw new Error('the page has no game canvas');
    return [box.x + (x * box.width) / GAME_WIDTH, box.y + (y * box.height) / GAME_HEIGHT];
  }

  async move(x, y) {
    const [px, py] = await this.toPage(x, y);
    await this.page.mouse.move(px, py);
    await sleep(100);
  }

  async click(x, y) {
    await this.move(x, y);
    await this.page.mouse.down();
    await sleep(150);
    await this.page.mouse.up();
    await sleep(200);
  }

  async key(name) {
    await this.page.keyboard.down(name);
    await sleep(60);
    await this.page.keyboard.up(name);
    await sleep(200);
  }

  // The canvas as a PNG in the shot folder; returns its path.
  async shot(name) {
    const file = path.join(this.shotDir, `${name}.png`);
    const box = await this.canvasBox();
    await this.page.screenshot({ path: file, clip: box || undefined });
    return file;
  }

  async text() { return this.page.evaluate(() => document.body.innerText); }

  // The save file's bytes as the browser keeps them in IndexedDB, or null.
  async storedSave() {
    const bytes = await this.page.evaluate((dbName, key) => new Promise((resolve) => {
      const request = indexedDB.open(dbName);
      request.onerror = () => resolve(null);
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
        const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(key);
        get.onsuccess = () => { db.close(); resolve(get.result ? Array.from(get.result.contents) : null); };
        get.onerror = () => { db.close(); resolve(null); };
      };
    }), SAVE_DB, SAVE_KEY);
    return bytes ? Buffer.from(bytes) : null;
  }
}

// The records of a save file: "VLM_", then 0xFF key 0xFE length (4 bytes, little-endian) value.
function parseSave(bytes) {
  const values = {};
  if (!bytes || bytes.subarray(0, 4).toString('latin1') !== 'VLM_') return values;
  let at = 4;
  while (at < bytes.length && bytes[at] === 0xff) {
    const mark = bytes.indexOf(0xfe, at + 1);
    if (mark < 0 || mark + 5 > bytes.length) break;
    const key = bytes.subarray(at + 1, mark).toString('latin1');
    const length = bytes.readUInt32LE(mark + 1);
    values[key] = bytes.subarray(mark + 5, mark + 5 + length).toString('latin1');
    at = mark + 5 + length;
  }
  return values;
}

// How far two pictures are apart: ImageMagick's root mean square error, 0 (same) to 1.
function difference(a, b) {
  const run = spawnSync('compare', ['-metric', 'RMSE', a, b, 'null:'], { encoding: 'utf8' });
  const match = /\(([0-9.e+-]+)\)/.exec(run.stderr || '');
  if (!match) throw new Error(`cannot compare ${a} with ${b}: ${run.stderr}`);
  return parseFloat(match[1]);
}

// The mean brightness (0 to 1) of a part of a picture.
function brightness(file, x, y, width, height) {
  const run = spawnSync('convert', [file, '-crop', `${width}x${height}+${x}+${y}`, '+repage',
                                    '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:'],
                        { encoding: 'utf8' });
  return parseFloat(run.stdout);
}

// The share (0 to 1) of a part of a picture in the game's text yellow.
function yellowShare(file, x, y, width, height) {
  const run = spawnSync('convert', [file, '-crop', `${width}x${height}+${x}+${y}`, '+repage', '-fuzz', '10%',
                                    '-fill', 'black', '+opaque', 'rgb(253,249,0)', '-fill', 'white',
                                    '-opaque', 'rgb(253,249,0)', '-colorspace', 'Gray', '-format', '%[fx:mean]',
                                    'info:'],
                        { encoding: 'utf8' });
  return parseFloat(run.stdout);
}

module.exports = { launch, GamePage, parseSave, difference, brightness, yellowShare, sleep, GAME_WIDTH, GAME_HEIGHT };
