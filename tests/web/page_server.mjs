// The page served as a web server serves it: the right types (the program as
// application/wasm, so that it compiles while it downloads), and compressed:
// a file's precompressed copy (.br, else .gz) when the browser takes it and
// the copy is there, else gzipped on the fly. Content-named files would be
// immutable on a host; these answers say no-cache, as a test needs.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

export const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.woff2': 'font/woff2',
  '.ogg': 'audio/ogg', '.m4a': 'audio/mp4', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};
export const compressible = /\.(html|js|css|wasm|svg|ttf|webmanifest|json|txt)$/;

// The body and encoding a server sends for `file` to a browser that accepts
// `accepted` (its Accept-Encoding).
export async function encoded(file, accepted = '') {
  if (compressible.test(file)) {
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!new RegExp(`\\b${encoding}\\b`).test(accepted)) continue;
      try {
        return { body: await readFile(file + suffix), encoding };
      } catch {}
    }
  }
  const body = await readFile(file);
  if (compressible.test(file) && /\bgzip\b/.test(accepted)) return { body: gzipSync(body, { level: 6 }), encoding: 'gzip' };
  return { body, encoding: null };
}

// Serves `dir` on 127.0.0.1 at a free port; site.root can be swapped, and
// site.requests lists every path asked for.
export function serve(dir) {
  const site = { root: dir, requests: [], sent: 0 };
  site.server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    site.requests.push(rel);
    const file = path.join(site.root, path.normalize(rel));
    if (!file.startsWith(site.root + path.sep)) return void res.writeHead(403).end();
    try {
      const { body, encoding } = await encoded(file, req.headers['accept-encoding'] || '');
      const headers = { 'content-type': types[path.extname(file)] || 'application/octet-stream',
                        'cache-control': 'no-cache', vary: 'accept-encoding' };
      if (encoding) headers['content-encoding'] = encoding;
      site.sent += body.length;
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => site.server.listen(0, '127.0.0.1', () => resolve(site)));
}
