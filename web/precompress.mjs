// Writes a Brotli (.br) and a gzip (.gz) copy beside each file of the page
// that compresses, for web servers that send a file's precompressed copy to
// a browser that takes it (nginx's gzip_static, a host that looks for .br):
// the copies are made once at their smallest, where a server compressing on
// the fly keeps to a quick level. A copy that would not be smaller is not
// written, and copies whose file is gone are removed.
//
//   node web/precompress.mjs PAGE_DIR
import { readFile, readdir, rm, stat, utimes, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// Text and the program; pictures, sounds and WOFF2 fonts are compressed already.
export const compressible = /\.(html|js|mjs|css|wasm|svg|webmanifest|json|txt)$/;
export const precompressed = /\.(br|gz)$/;

async function walk(dir) {
  const out = [];
  for (const e of await readdir(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...(await walk(p)));
    else out.push(p);
  }
  return out;
}

async function writeCopy(file, body, copy, time) {
  if (copy.length >= body.length) return void (await rm(file, { force: true }));
  await writeFile(file, copy);
  await utimes(file, time, time);  // the copy is as new as what it copies
}

export async function precompress(root) {
  const files = await walk(root);
  let raw = 0, br = 0, gz = 0;
  for (const f of files) {
    if (precompressed.test(f)) {
      const source = f.slice(0, -3);
      if (!files.includes(source) || !compressible.test(source)) await rm(f, { force: true });
      continue;
    }
    if (!compressible.test(f)) continue;
    const body = await readFile(f);
    const { mtime } = await stat(f);
    const copyTime = async (copy) => (await stat(copy).catch(() => null))?.mtimeMs;
    raw += body.length;
    // Copies carry their file's time: a file that did not change keeps them.
    const [brTime, gzTime] = [await copyTime(`${f}.br`), await copyTime(`${f}.gz`)];
    if (brTime === mtime.getTime() && gzTime === mtime.getTime()) {
      br += (await stat(`${f}.br`)).size;
      gz += (await stat(`${f}.gz`)).size;
      continue;
    }
    const text = !f.endsWith('.wasm');
    const b = brotliCompressSync(body, { params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_MODE]: text ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
      [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
    } });
    const g = gzipSync(body, { level: 9, memLevel: 9 });
    await writeCopy(`${f}.br`, body, b, mtime);
    await writeCopy(`${f}.gz`, body, g, mtime);
    br += Math.min(b.length, body.length);
    gz += Math.min(g.length, body.length);
  }
  return { raw, br, gz };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = path.resolve(process.argv[2] || 'build-web/page');
  precompress(root).then(({ raw, br, gz }) => {
    const kib = (n) => (n / 1024).toFixed(0);
    console.log(`precompressed: ${kib(raw)} KiB of text and program, ${kib(br)} KiB as .br, ${kib(gz)} KiB as .gz`);
  }, (e) => {
    console.error(e);
    process.exit(1);
  });
}
