// Writes PAGE_DIR/sw.js from web/sw.js: the page's files, each with the hash
// of its content (so the worker can tell a copy it already has from a stale
// one), and a cache name made from all of them, so that any change to any of
// them is a new version for the phones that installed the game.
//
//   node web/make-service-worker.mjs PAGE_DIR     (build-web/page)
import { createHash } from 'node:crypto';
import { readFile, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The page's own files at the top of the page folder; every file under
// assets/ and icons/ belongs to it too.
const topFiles = ['index.html', 'page.js', 'page.css', 'pawfuse.js', 'pawfuse.wasm', 'manifest.webmanifest'];

async function walk(root, dir) {
  const out = [];
  for (const e of await readdir(path.join(root, dir), { withFileTypes: true })) {
    const rel = `${dir}/${e.name}`;
    if (e.isDirectory()) out.push(...(await walk(root, rel)));
    // A file's precompressed copies (.br, .gz) are the server's, not the page's.
    else if (!/\.(br|gz)$/.test(e.name)) out.push(rel);
  }
  return out;
}

export async function pageFiles(root) {
  const files = [...topFiles];
  for (const dir of ['assets', 'icons']) files.push(...(await walk(root, dir)));
  return files.sort();
}

export async function writeServiceWorker(root) {
  const files = await pageFiles(root);
  const hash = createHash('sha256');
  const contents = {};
  for (const f of files) {
    const digest = createHash('sha256').update(await readFile(path.join(root, f))).digest();
    hash.update(f + '\0');
    hash.update(digest);
    contents[f] = digest.toString('hex').slice(0, 32);
  }
  const version = hash.digest('hex').slice(0, 16);
  const template = await readFile(path.join(path.dirname(fileURLToPath(import.meta.url)), 'sw.js'), 'utf8');
  const body = template.replace('@HASH@', version).replace('@FILES@', JSON.stringify(contents, null, 1));
  await writeFile(path.join(root, 'sw.js'), body);
  return version;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = path.resolve(process.argv[2] || 'build-web/page');
  writeServiceWorker(root).then((v) => console.log(`sw.js: cache pawfuse-${v}`), (e) => {
    console.error(e);
    process.exit(1);
  });
}
