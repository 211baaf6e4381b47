// A game moved between the command line and the page, played in Debian's
// chromium at a phone's size:
//
//   node tests/web/transfer_test.mjs [BUILD_DIR] [NATIVE_BINARY]
//
// A game exported by `pawfuse --export` opens in the page from its file and,
// after "Replace", the page plays exactly its values; "Undo" brings the page's
// own game back. A game saved from the page as a file imports on the command
// line with the same values. The page's clipboard carries the code both
// ways, and a damaged code changes nothing and says so. The panels are
// looked at in the canvas's pixels.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve } from './page_server.mjs';
import { chromium } from 'playwright-core';

// The web build's page/ folder is what the page ships.
const build = path.resolve(process.argv[2] || 'build-web');
const root = existsSync(path.join(build, 'page', 'index.html')) ? path.join(build, 'page') : build;
const native = path.resolve(process.argv[3] || 'build/pawfuse');

class Failure extends Error {}
const check = (ok, message) => { if (!ok) throw new Failure(message); };
const dump = (page) => page.evaluate(() => (window.pawfuseDump ? window.pawfuseDump() : null));

async function until(page, what, fn, timeout = 15000) {
  const start = Date.now();
  for (;;) {
    const d = await dump(page);
    if (d && fn(d)) return d;
    if (Date.now() - start > timeout) throw new Failure(`timed out waiting for ${what}: ${JSON.stringify(d && { scene: d.scene, active: d.active && d.active.Menu_transfer_confirm, status: d.texts && d.texts.Text_transfer_status, log: d.log })}`);
    await page.waitForTimeout(50);
  }
}

async function touch(page, selector) {
  const start = Date.now();
  for (;;) {
    const at = await page.evaluate((s) => window.pawfuseLocate(s), selector);
    if (at && at.active && at.reaches === 'itself') return page.touchscreen.tap(at.x, at.y);
    if (Date.now() - start > 10000) throw new Failure(`${selector} cannot be touched`);
    await page.waitForTimeout(50);
  }
}

async function start(page) {
  const card = page.locator('#start');
  await card.waitFor({ state: 'visible', timeout: 30000 });
  const box = await card.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await card.waitFor({ state: 'hidden', timeout: 5000 });
}

// The colour the canvas shows at the centre of a named object.
// The button's own colour: the most saturated of a few points within it,
// so that its label (white, antialiased) is not taken for it.
async function colourAt(page, selector) {
  return page.evaluate((s) => {
    const at = window.pawfuseLocate(s), c = document.getElementById('canvas'), r = c.getBoundingClientRect(), k = c.width / r.width;
    const ctx = c.getContext('2d');
    let best = null;
    for (const fx of [-0.3, -0.15, 0, 0.15, 0.3]) {
      for (const fy of [-0.25, 0, 0.25]) {
        const x = Math.round((at.x + fx * at.width - r.left) * k), y = Math.round((at.y + fy * at.height - r.top) * k);
        const p = ctx.getImageData(x, y, 1, 1).data;
        const saturation = Math.max(p[0], p[1], p[2]) - Math.min(p[0], p[1], p[2]);
        if (!best || saturation > best.saturation) best = { r: p[0], g: p[1], b: p[2], saturation };
      }
    }
    return { r: best.r, g: best.g, b: best.b };
  }, selector);
}

const stored = (page, key = 'pawfuse.store') =>
  page.evaluate((k) => { const t = localStorage.getItem(k); return t && JSON.parse(t).values; }, key);
const storeValues = async (file) => JSON.parse(await readFile(file, 'utf8')).values;
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// A young game of the page's own, put in place while no game runs.
const PAGE_GAME = JSON.stringify({ version: 1, values: {
  Language: { text: 'ENGLISH' }, first_start: { int: 1 }, look_intro: { int: 1 }, opened_cats: { int: 1 },
  Era: { int: 1 }, save_money: { float: 40 }, save_diamond: { float: 0 }, save_count_eggs01: { int: 1 } } });

async function openTransfer(page) {
  await touch(page, 'button_menu_configuratin_enter');
  await until(page, 'the settings', (d) => d.active.Menu_collection_panel_configuration === true);
  await touch(page, 'button_menu_transfer_enter');
  await until(page, 'the transfer panel', (d) => d.active.Menu_transfer === true);
}

async function main() {
  const work = await mkdtemp(path.join(tmpdir(), 'pawfuse-transfer-'));
  const { server } = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  let failed = false;
  try {
    // A game of the command line: six levels, two dogs of the sixth, coins and diamonds.
    const desk = path.join(work, 'desk.json');
    execFileSync(native, ['--headless', '--seed', '5', '--prefs', desk, '--script', '-'], {
      input: 'pref first_start int 1\npref look_intro int 1\npref opened_cats int 6\npref Era int 2\n' +
             'pref save_count_cats06 int 2\npref save_money float 4321.5\npref save_diamond float 7\nrestart\nwait 3\n' });
    const deskFile = path.join(work, 'desk.pawfuse');
    execFileSync(native, ['--prefs', desk, '--export', deskFile]);
    const deskValues = await storeValues(desk);
    const deskCode = (await readFile(deskFile, 'utf8')).trim();

    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
                                               acceptDownloads: true });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
    const page = await context.newPage();
    await page.goto(`${base}/page.css`);
    await page.evaluate((s) => localStorage.setItem('pawfuse.store', s), PAGE_GAME);
    await page.goto(`${base}/?seed=2`);
    await start(page);
    await until(page, 'the main screen', (d) => d.scene === 3 && d.frame > 3, 20000);
    await openTransfer(page);
    let d = await dump(page);
    check(d.active.Button_transfer_save_file && d.active.Button_transfer_open_file, 'the page offers the file buttons');
    check(!d.active.Button_transfer_undo, 'no undo before any import');

    // The command line's file, opened in the page.
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), touch(page, 'Button_transfer_open_file')]);
    await chooser.setFiles(deskFile);
    d = await until(page, 'both games side by side', (d) => d.active.Menu_transfer_confirm === true);
    check(d.texts.Text_transfer_new_levels === '6 / 15' && d.texts.Text_transfer_new_coins === '4.3K' &&
          d.texts.Text_transfer_new_diamonds === '7' && d.texts.Text_transfer_this_levels === '1 / 15',
          `the panel shows both games: ${JSON.stringify(d.texts)}`);
    // The panel fades and grows into place; its buttons settle in their colours.
    let red, green;
    for (const start = Date.now(); Date.now() - start < 10000; await page.waitForTimeout(100)) {
      red = await colourAt(page, 'button_transfer_replace');
      green = await colourAt(page, 'button_transfer_keep');
      if (red.r > red.g + 60 && green.g > green.r + 40) break;
    }
    check(red.r > red.g + 60 && green.g > green.r + 40, `the replace and keep buttons are drawn: ${JSON.stringify([red, green])}`);
    const before = await stored(page);
    await touch(page, 'button_transfer_replace');
    await until(page, 'the game starting over', (d) => d.scene === 0);
    check(same(await stored(page), deskValues), 'the page stores exactly the exported values');
    check((await stored(page, 'pawfuse.store.before-import')).opened_cats.int === 1, 'the page keeps its own game');
    // The main screen has restored its state once the field holds its dogs.
    d = await until(page, 'the imported game', (d) => d.scene === 3 && d.field.cat06 === 2, 20000);
    check(d.game.opened_cats === 6 && d.field.cat06 === 2 && d.game.money >= 4321, `the page plays the imported game: ${JSON.stringify(d.game)}`);
    check(before.opened_cats.int === 1, 'the page had its own game before');
    console.log('ok file to page: a game exported on the command line plays in the page with exactly its values');

    // The page's game as a file, imported on the command line.
    await openTransfer(page);
    d = await dump(page);
    check(d.active.Button_transfer_undo === true, 'the undo shows while a game is kept');
    const [download] = await Promise.all([page.waitForEvent('download'), touch(page, 'Button_transfer_save_file')]);
    const snapshot = await stored(page);
    check(/^pawfuse-progress-\d{4}-\d\d-\d\d\.pawfuse$/.test(download.suggestedFilename()), `file name ${download.suggestedFilename()}`);
    const pageFile = path.join(work, 'page.pawfuse');
    await download.saveAs(pageFile);
    d = await until(page, 'the page saying so', (d) => d.texts.Text_transfer_status === 'The progress file is saved.');
    const other = path.join(work, 'other.json');
    execFileSync(native, ['--prefs', other, '--import', pageFile]);
    const imported = await storeValues(other);
    const { save_wall_time: wa, ...restA } = imported, { save_wall_time: wb, ...restB } = snapshot;
    check(same(restA, restB), `the command line stores the page's values:\n${JSON.stringify(restA)}\n${JSON.stringify(restB)}`);
    check(Math.abs(Number(wa.text) - Number(wb.text)) <= 3, 'the same moment');
    console.log('ok page to file: a game saved from the page imports on the command line with the same values');

    // The clipboard: the page's code is there to paste elsewhere; a code
    // from elsewhere pastes in; a damaged one changes nothing.
    await touch(page, 'button_transfer_copy');
    await until(page, 'the copy said', (d) => d.texts.Text_transfer_status === 'The code is on the clipboard.');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check(copied.startsWith('PF1-') && copied.length <= 2000, `the clipboard holds the code: ${copied}`);
    const damaged = deskCode.slice(0, 20) + (deskCode[20] === 'A' ? 'B' : 'A') + deskCode.slice(21);
    await page.evaluate((t) => navigator.clipboard.writeText(t), damaged);
    await touch(page, 'button_transfer_paste');
    d = await until(page, 'the damage said', (d) => d.texts.Text_transfer_status === 'The code is damaged: copy it again.');
    check(d.active.Menu_transfer_confirm === false && d.game.opened_cats === 6, 'a damaged code changes nothing');
    await page.evaluate((t) => navigator.clipboard.writeText('my code: ' + t), deskCode);
    await touch(page, 'button_transfer_paste');
    await until(page, 'the pasted game side by side', (d) => d.active.Menu_transfer_confirm === true && d.texts.Text_transfer_new_levels === '6 / 15');
    await touch(page, 'button_transfer_keep');
    d = await until(page, 'the panel closed', (d) => d.active.Menu_transfer_confirm === false);
    check(d.game.opened_cats === 6, 'keep changes nothing');
    console.log('ok clipboard: copy and paste in the page, a damaged code refused and said');

    // Undo: the page's own game comes back.
    await touch(page, 'Button_transfer_undo');
    await until(page, 'the kept game side by side', (d) => d.active.Menu_transfer_confirm === true && d.texts.Text_transfer_new_levels === '1 / 15');
    await touch(page, 'button_transfer_replace');
    await until(page, 'the game starting over', (d) => d.scene === 0);
    d = await until(page, 'the game before the import', (d) => d.scene === 3 && d.field.egg_tag >= 1 && !d.field.cat06, 20000);
    check(d.game.opened_cats === 1 && d.game.money < 4000, `the page's own game is back: ${JSON.stringify(d.game)}`);
    check((await stored(page, 'pawfuse.store.before-import')).opened_cats.int === 6, 'the undone game is kept in its place');
    console.log('ok undo: the replaced game comes back, and the one it replaces is kept');
    await context.close();
  } catch (e) {
    failed = true;
    console.error(e instanceof Failure ? `FAIL: ${e.message}` : e);
  } finally {
    await browser.close();
    server.close();
    await rm(work, { recursive: true, force: true });
  }
  console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
  process.exit(failed ? 1 : 0);
}

main();
